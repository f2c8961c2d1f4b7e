/*
 * Lays out the receipt form, fills its lists, shows the card controls just for the payment methods
 * that use them, and gathers the widgets into a ReceiptAnswer on OK. Checking and storing belong
 * to GastosPorResponsableReciboForm. validateOk keeps a fixed order of gathering, refusing, asking
 * about a new supplier and saving, so nothing is stored before the checks have passed and the user
 * has agreed. Method, supplier and card entries carry their codes as item data, which is what the
 * form class receives for the method and the card.
 */
#include "accounting/ui/frmGastosPorResponsableRecibo.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "accounting/ExpensePaymentMethods.h"
#include "accounting/GastosPorResponsableReciboForm.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"

namespace accounting {

namespace {

constexpr const char* kReciboTitle = "Recibo sin XML";

QLabel* reciboLabel(QWidget* owner, const char* name, const char* caption) {
    auto* label = new QLabel(QString::fromUtf8(caption), owner);
    label->setObjectName(QString::fromUtf8(name));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QString reciboText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

frmGastosPorResponsableRecibo::frmGastosPorResponsableRecibo(QWidget* owner) : DialogBase(owner) {
    setObjectName(QStringLiteral("frmGastosPorResponsableRecibo"));
    setWindowTitle(QString::fromUtf8(kReciboTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow();
    setFixedSizeTwips(6435, 3345);
    useWhiteBackground();

    // Created before the other widgets because Qt stacks later siblings on top, and the buttons at
    // 2790 lie inside this band. It covers 2610 to 3345, the bottom of the dialog, and runs from
    // -30 to 6465, so its side borders fall outside the 6435 width.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: rgb(176, 215, 240); border: 1px solid rgb(153, 153, 153); }"));
    placeTwips(Shape1, -30, 2610, 6495, 735);

    lblFecha = reciboLabel(this, "lblFecha", "Fecha");
    placeTwips(lblFecha, 180, 240, 1440, 255);
    dtpFecha = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, false);
    dtpFecha->setObjectName(QStringLiteral("dtpFecha"));
    placeTwips(dtpFecha, 1680, 180, 1815, 315);

    lblAcreedor = reciboLabel(this, "lblAcreedor", "Proveedor");
    placeTwips(lblAcreedor, 180, 600, 1440, 255);
    cboAcreedor = new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable);
    cboAcreedor->setObjectName(QStringLiteral("cboAcreedor"));
    // supplierListed() depends on this: if Enter added the typed name to the list, the name would
    // be found there and the question about creating the supplier would not be asked.
    cboAcreedor->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(cboAcreedor, 1680, 540, 4575, 315);

    lblMonto = reciboLabel(this, "lblMonto", "Monto");
    placeTwips(lblMonto, 180, 960, 1440, 255);
    txtMonto = new QLineEdit(this);
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setAlignment(Qt::AlignRight);
    placeTwips(txtMonto, 1680, 900, 1455, 315);
    chkExtranjero = new QCheckBox(QStringLiteral("Proveedor extranjero"), this);
    chkExtranjero->setObjectName(QStringLiteral("chkExtranjero"));
    placeTwips(chkExtranjero, 3360, 930, 2895, 255);

    lblMetodoDePago = reciboLabel(this, "lblMetodoDePago", "Método de pago");
    placeTwips(lblMetodoDePago, 180, 1320, 1440, 255);
    cboMetodoDePago = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboMetodoDePago->setObjectName(QStringLiteral("cboMetodoDePago"));
    placeTwips(cboMetodoDePago, 1680, 1260, 2775, 315);

    lblFinancialEntity = reciboLabel(this, "lblFinancialEntity", "Tarjeta");
    placeTwips(lblFinancialEntity, 180, 1680, 1440, 255);
    cboFinancialEntity = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboFinancialEntity->setObjectName(QStringLiteral("cboFinancialEntity"));
    placeTwips(cboFinancialEntity, 1680, 1620, 4575, 315);

    lblReferencia = reciboLabel(this, "lblReferencia", "Referencia");
    placeTwips(lblReferencia, 180, 2040, 1440, 255);
    txtReferencia = new QLineEdit(this);
    txtReferencia->setObjectName(QStringLiteral("txtReferencia"));
    placeTwips(txtReferencia, 1680, 1980, 4575, 315);

    // These four start hidden and methodChosen() decides about them later. The list type is
    // spelled out because the pointers have different classes, from which a bare braced list could
    // not be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblFinancialEntity, cboFinancialEntity, lblReferencia, txtReferencia})
        w->setVisible(false);

    const ui::ButtonBand band =
        addButtonBand({.okLeft = 3930, .cancelLeft = 5130, .top = 2790, .width = 1110, .height = 360});
    cmdOK = band.ok;
    cmdCancel = band.cancel;
    connect(cboMetodoDePago, &ui::ItemDataCombo::Click, this, [this] { methodChosen(); });
}

void frmGastosPorResponsableRecibo::onLoad() {
    centerOnOwner();
    dtpFecha->setValue(QDateTime::currentDateTime());
    for (const ExpensePaymentMethod& m : expensePaymentMethods())
        cboMetodoDePago->AddItem(QString::fromUtf8(m.text), m.code, -1);
    cboMetodoDePago->setListIndex(0);
    // Suppliers and cards share one try block: a failure while reading the suppliers also leaves
    // the card list empty, and whatever was added before it stays.
    try {
        for (const SupplierChoice& supplier : GastosPorResponsableReciboForm::suppliers())
            cboAcreedor->AddItem(reciboText(supplier.BusinessEntity), supplier.BusinessEntityID, -1);
        // Leaves the supplier blank, so the first one in the list is not taken by accident.
        cboAcreedor->setListIndex(-1);
        cboAcreedor->setText({});
        for (const ExpenseCard& card : expenseCards())
            cboFinancialEntity->AddItem(reciboText(card.FinancialEntityName), card.FinancialEntityID, -1);
    } catch (const std::exception& e) {
        model::showFailure(kReciboTitle, e);
    }
    Cancelled = true;
}

std::int32_t frmGastosPorResponsableRecibo::method() const {
    const int index = cboMetodoDePago->ListIndex();
    return index >= 0 ? cboMetodoDePago->ItemData(index) : 0;
}

void frmGastosPorResponsableRecibo::methodChosen() {
    // Just the visibility changes. A card or reference entered earlier stays in its control and is
    // there again when the user returns to a card method.
    const bool card = showsCardBoxes(method());
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblFinancialEntity, cboFinancialEntity, lblReferencia, txtReferencia})
        w->setVisible(card);
}

bool frmGastosPorResponsableRecibo::supplierListed() const {
    const QString text = cboAcreedor->Text();
    // The comparison is exact and case-sensitive, so with "Luz" in the list a typed "luz" counts
    // as unlisted and leads to the question about creating it. An empty text is never listed.
    return !text.isEmpty() && cboAcreedor->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

bool frmGastosPorResponsableRecibo::validateOk() {
    ReceiptAnswer answer;
    answer.fecha = ui::dateVariant(dtpFecha->value());
    answer.supplier = cboAcreedor->Text().toStdString();
    // The amount travels as typed text; reading it as a number is left to the form class, which
    // can then refuse it with a message.
    answer.amountText = txtMonto->text().toStdString();
    answer.foreign = chkExtranjero->isChecked();
    answer.method = method();
    const int card = cboFinancialEntity->ListIndex();
    // Without a chosen card the answer keeps its initial card value.
    if (card >= 0) answer.card = cboFinancialEntity->ItemData(card);
    answer.referencia = txtReferencia->text().toStdString();

    GastosPorResponsableReciboForm::Field field = GastosPorResponsableReciboForm::Field::None;
    // An empty refusal means the answer passed. Otherwise field names the control that gets the
    // focus, and a value with no line below leaves the focus where it is.
    const std::string refusal = GastosPorResponsableReciboForm::refusal(answer, field);
    if (!refusal.empty()) {
        ui::showInfo(refusal, "Validación");
        if (field == GastosPorResponsableReciboForm::Field::Supplier) cboAcreedor->setFocus();
        if (field == GastosPorResponsableReciboForm::Field::Amount) txtMonto->setFocus();
        if (field == GastosPorResponsableReciboForm::Field::Card) cboFinancialEntity->setFocus();
        return false;
    }
    // Asked after the refusal check, so the user is not questioned about a supplier for a receipt
    // that would be turned down anyway. A No returns before anything is saved.
    const bool create = !supplierListed();
    if (create && !ui::askYesNo(GastosPorResponsableReciboForm::kCreateSupplierQuestion, "")) return false;
    try {
        // BusinessEntityID is handed over for save() to fill in. If save() throws, DocSATID is not
        // assigned and false is returned.
        DocSATID = GastosPorResponsableReciboForm::save(answer, create, BusinessEntityID);
    } catch (const std::exception& e) {
        model::showFailure(kReciboTitle, e);
        return false;
    }
    return true;
}

}  // namespace accounting
