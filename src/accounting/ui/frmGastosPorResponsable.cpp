/*
 * Shows the current user's pending expenses, lets rows be removed or receipts added, and generates
 * the settlement documents from what is left. The stored list is the source: LoadPendingList
 * copies it to rows_ and to the list view, and the total and the generation work from rows_, not
 * from the view. Both copies must therefore change together. Removals reload everything, while a
 * new receipt is appended to both.
 */
#include "accounting/ui/frmGastosPorResponsable.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "accounting/ExpenseSettlementGeneration.h"
#include "accounting/GastosPorResponsableReciboForm.h"
#include "accounting/ui/frmGastosPorResponsableInfo.h"
#include "accounting/ui/frmGastosPorResponsableRecibo.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/ReportListView.h"

namespace accounting {

namespace {

constexpr const char* kGastosTitle = "Comprobación de gastos";

QPushButton* gastosButton(QWidget* owner, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner);
    button->setObjectName(QString::fromUtf8(name));
    // In a dialog, Qt lets Enter press an auto-default button. Switched off here, so Enter does
    // not start a removal or a generation by accident.
    button->setAutoDefault(false);
    return button;
}

QLabel* gastosTotalLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromUtf8(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPointSizeF(14.25);
    font.setBold(true);
    label->setFont(font);
    return label;
}

}  // namespace

frmGastosPorResponsable::frmGastosPorResponsable(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmGastosPorResponsable"));
    setWindowTitle(QString::fromUtf8(kGastosTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSizeTwips(10425, 4380);
    useWhiteBackground();

    // Created first so that the lower buttons are stacked above it. It spans -30 to 10455 in a
    // window 10425 wide, which leaves its side borders out of view.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 3480, 10485, 900);

    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    placeTwips(lv, 120, 120, 10185, 2655);

    cmdRemove = gastosButton(this, "cmdRemove", "&Quitar Documento");
    placeTwips(cmdRemove, 120, 2880, 1695, 360);
    cmdRemoveAll = gastosButton(this, "cmdRemoveAll", "&Quitar Todos");
    placeTwips(cmdRemoveAll, 1920, 2880, 1455, 360);
    Label1 = gastosTotalLabel(this, "Label1", "Total");
    placeTwips(Label1, 5880, 2850, 1000, 420);
    lblTotal = gastosTotalLabel(this, "lblTotal", "$0.00");
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lblTotal, 6900, 2850, 3405, 420);

    cmdGenerate = gastosButton(this, "cmdGenerate", "&Generar Comprobación de gastos");
    placeTwips(cmdGenerate, 120, 3690, 2895, 420);
    cmdReciboSinXML = gastosButton(this, "cmdReciboSinXML", "&Recibo sin XML");
    placeTwips(cmdReciboSinXML, 3120, 3690, 1695, 420);
    cmdClose = gastosButton(this, "cmdClose", "&Cerrar");
    placeTwips(cmdClose, 9000, 3690, 1305, 420);

    connect(cmdRemove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(cmdRemoveAll, &QPushButton::clicked, this, [this] { removeAll(); });
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { generate(); });
    connect(cmdReciboSinXML, &QPushButton::clicked, this, [this] { addReceipt(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmGastosPorResponsable::onLoad() {
    using A = ui::ReportListView;
    centerOnOwner();
    lv->clearColumns();
    // The column order must match the order of PendingListRow::texts, because addRow places each
    // text by its index. generate also relies on it when it reads index 4, the payment method.
    lv->addColumn(QStringLiteral("Fecha"), 915);
    lv->addColumn(QStringLiteral("Proveedor"), 4050);
    lv->addColumn(QStringLiteral("Total"), 1200, A::Right);
    lv->addColumn(QStringLiteral("Divisa"), 800);
    lv->addColumn(QStringLiteral("Pagado con"), 1200);
    lv->addColumn(QStringLiteral("T.C."), 800, A::Right);
    lv->addColumn(QStringLiteral("Monto M.N."), 1200, A::Right);
    lv->setAllColumnsShowFocus(true);  // the selection spans the whole row
    LoadPendingList();
}

// Needs at least one text, as the first becomes the item itself and the others its sub-items from
// column 1 on. The key is stored with the item, and removeSelected later gets the id back from it.
void frmGastosPorResponsable::addRow(const PendingListRow& row) {
    QTreeWidgetItem* item = lv->addItem(QString::fromStdString(row.key()), QString::fromStdString(row.texts.front()));
    for (std::size_t i = 1; i < row.texts.size(); ++i)
        ui::ReportListView::setSubItem(item, static_cast<int>(i), QString::fromStdString(row.texts[i]));
}

// Computed from rows_, so rows_ has to be up to date before this is called.
void frmGastosPorResponsable::showTotal() {
    lblTotal->setText(
        QString::fromStdString(GastosPorResponsableList::totalText(GastosPorResponsableList::total(rows_))));
}

void frmGastosPorResponsable::LoadPendingList() {
    // View and rows are emptied before loading, so a failed load shows an empty list and the total
    // of no rows rather than old data.
    lv->clearItems();
    rows_.clear();
    try {
        rows_ = GastosPorResponsableList::load(model::engineUserID());
    } catch (const std::exception& e) {
        model::showFailure(kGastosTitle, e);
    }
    for (const PendingListRow& row : rows_) addRow(row);
    showTotal();
}

// Does nothing without a selected row. The id comes from the item's key, not from its position, so
// it does not depend on the view and rows_ having the same order.
void frmGastosPorResponsable::removeSelected() {
    QTreeWidgetItem* item = lv->selectedItem();
    if (!item) return;
    const std::int32_t id = GastosPorResponsableList::idOfKey(lv->key(item).toStdString());
    if (!ui::askYesNo("¿Está seguro de querer quitar este documento de la lista?", "")) return;
    try {
        GastosPorResponsableList::remove(id, model::engineUserID());
    } catch (const std::exception& e) {
        model::showFailure(kGastosTitle, e);
    }
    // Runs after a failure too, so the window shows what is really stored.
    LoadPendingList();
}

void frmGastosPorResponsable::removeAll() {
    if (!ui::askYesNo("¿Está seguro de querer quitar todos los documentos de la lista?", "")) return;
    try {
        GastosPorResponsableList::removeAll(model::engineUserID());
    } catch (const std::exception& e) {
        model::showFailure(kGastosTitle, e);
        // After a failure the window stays open with the list read again, since the user still has
        // rows to deal with. After success there is nothing left to show and the window closes.
        LoadPendingList();
        return;
    }
    LoadPendingList();
    reject();
}

void frmGastosPorResponsable::addReceipt() {
    try {
        frmGastosPorResponsableRecibo dialog(this);  // loaded afresh for each receipt
        dialog.init();
        dialog.exec();
        if (!dialog.Cancelled) {
            // The new row is built from the dialog's fields instead of a reload, so the dialog
            // object must still exist here. DocSATID ties the row to the receipt's register entry.
            const PendingListRow row = GastosPorResponsableList::receiptRow(
                dialog.DocSATID, ui::dateVariant(dialog.dtpFecha->value()), dialog.cboAcreedor->Text().toStdString(),
                GastosPorResponsableReciboForm::amountOf(dialog.txtMonto->text().toStdString()), dialog.method());
            // The row goes to the view and to rows_. With only the first, the total and the
            // generation would miss it.
            addRow(row);
            rows_.push_back(row);
        }
    } catch (const std::exception& e) {
        model::showFailure(kGastosTitle, e);
    }
    // Also reached after a cancel or a failure, where it shows the total of the rows present.
    showTotal();
}

void frmGastosPorResponsable::generate() {
    constexpr const char* kGenerateTitle = "Gasto por responsable";
    if (rows_.empty()) {
        ui::showInfo("Tiene que haber documentos para generar un gasto por responsable", kGenerateTitle);
        return;
    }
    std::vector<SettlementRow> rows;
    // Takes the register id, the payment method and the rate of each row. Index 4 is the column
    // "Pagado con", counted from 0, and a row with fewer than five texts gets an empty method.
    for (const PendingListRow& r : rows_)
        rows.push_back({r.DocSATID, r.texts.size() > 4 ? r.texts[4] : std::string(), r.rate});
    try {
        SettlementAnswer answer;
        {
            // The inner block destroys the dialog before the generation starts. Its values are
            // copied to answer first, and a cancel leaves without changing anything.
            frmGastosPorResponsableInfo dialog(this);
            dialog.init();
            dialog.exec();
            if (dialog.Cancelled) return;
            // std::stol throws on an empty or non-numeric text. The handler below then reports it,
            // and nothing has been generated yet.
            answer = {dialog.AcreedorFinancialEntityID, dialog.DeudorFinancialEntityID, dialog.Referencia,
                      static_cast<std::int32_t>(std::stol(dialog.CostCenterID))};
        }
        const SettlementResult result = ExpenseSettlementGeneration::generate(rows, answer);
        // A stopped run ends here with the window open and its rows unchanged, so the user can
        // start again.
        if (result.stopped) return;
        // Rows left out do not make the run fail. They are listed one per line, and this happens
        // while the window is still visible behind the message.
        if (!result.skipped.empty()) {
            std::string text = "Los siguientes registros no se incluyeron y siguen en la lista:";
            for (const std::string& s : result.skipped) text += "\r\n" + s;
            ui::showInfo(text, ExpenseSettlementGeneration::kTitle);
        }
        // Hidden before the documents open so that it does not cover them. The dialog itself is
        // ended by reject further down.
        hide();
        // cashPaid looks at all rows handed in, including those that were skipped.
        ExpenseSettlementGeneration::openDocuments(result, ExpenseSettlementGeneration::cashPaid(rows));
        // Set only once the documents have been opened, so a failure before this point does not
        // request a refresh of the host's list.
        document::moduleState().MustRefreshList = -1;
        reject();
    } catch (const std::exception& e) {
        model::showFailure(kGenerateTitle, e);
        // The stored list may differ from the one on screen after a failed run, so it is read
        // again.
        LoadPendingList();
    }
}

}  // namespace accounting
