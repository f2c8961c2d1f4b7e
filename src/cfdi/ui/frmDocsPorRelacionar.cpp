/*
 * Searches for the documents a CFDi may be related to and lets the user select one row. The caller
 * fills the public inputs first, since onLoad reads them to build the type list and run the first
 * search. Search gathers the inputs and the values on screen into a query, passes it to
 * SearchDocumentsToRelate and refills the list; the find button and a change of document type run
 * it again. The two free functions that define the columns and rows also serve the panel of
 * related documents, so both lists share one layout.
 */
#include "cfdi/ui/frmDocsPorRelacionar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "cfdi/DocumentsToRelate.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ReportListView.h"
#include "runtime/DateTime.h"

namespace cfdi {

namespace {

const QColor kCancelledColour(255, 0, 0);

// Turns a picker's value into a date number without its time, so 14:30 on 5 March counts as 5
// March. An empty picker gives nullopt, which leaves that end of the range unset in the query.
std::optional<double> dayOf(const ui::NullableDateTimeEdit& picker) {
    const std::optional<QDateTime> v = picker.value();
    if (!v) return std::nullopt;
    const QDate d = v->date();
    return rt::DateSerial(d.year(), d.month(), d.day());
}

}  // namespace

// The order here must match what folioText and subItems deliver: the first column takes the
// former, columns 1 to 7 the latter. The widths add up to 13110, which fits the 13200 the picker
// gives its list.
void addRelatedDocumentColumns(ui::ReportListView& list) {
    using A = ui::ReportListView::Alignment;
    list.addColumn(QStringLiteral("Documento"), 1305);
    list.addColumn(QStringLiteral("Tipo documento"), 1485);
    list.addColumn(QStringLiteral("Estatus"), 1200);
    list.addColumn(QStringLiteral("Fecha"), 990);
    list.addColumn(QStringLiteral("Serie"), 690);
    list.addColumn(QStringLiteral("Folio"), 795);
    list.addColumn(QStringLiteral("Total"), 1005, A::Right);
    list.addColumn(QStringLiteral("UUID"), 5640);
}

void addRelatedDocumentRow(ui::ReportListView& list, const RelatedDocumentRow& row) {
    // Keyed by the id; the clerk reads the document's series and folio.
    QTreeWidgetItem* item =
        list.addItem(QStringLiteral("ID") + QString::number(row.DocumentID), QString::fromStdString(row.folioText()));
    const std::vector<std::string> texts = row.subItems();
    for (std::size_t i = 0; i < texts.size(); ++i)
        ui::ReportListView::setSubItem(item, static_cast<int>(i) + 1, QString::fromStdString(texts[i]));
    // The colour is set for live documents too, and the panel copies it from the first column when
    // it takes over a chosen row.
    list.setItemForeColor(item, row.Cancelled ? kCancelledColour : QColor(0, 0, 0));
}

frmDocsPorRelacionar::frmDocsPorRelacionar(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmDocsPorRelacionar"));
    setWindowTitle(QStringLiteral("Documentos por relacionar"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    useWhiteBackground();
    setFixedSizeTwips(13500, 6600);

    const auto label = [this](const char* text, int x, int y) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        placeTwips(l, x, y, 1000, 255);
    };
    label("Tipo Documento", 150, 150);
    cboDocumentType = new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList);
    cboDocumentType->setObjectName(QStringLiteral("cboDocumentType"));
    placeTwips(cboDocumentType, 1200, 100, 2800, 315);
    label("Fecha de", 4150, 150);
    dtpDateFrom = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpDateFrom->setObjectName(QStringLiteral("dtpDateFrom"));
    placeTwips(dtpDateFrom, 4950, 100, 1700, 315);
    label("Fecha a", 6800, 150);
    dtpDateTo = new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true);
    dtpDateTo->setObjectName(QStringLiteral("dtpDateTo"));
    placeTwips(dtpDateTo, 7500, 100, 1700, 315);
    chkCancelado = new QCheckBox(QStringLiteral("Cancelado"), this);
    chkCancelado->setObjectName(QStringLiteral("chkCancelado"));
    placeTwips(chkCancelado, 9400, 130, 1300, 255);
    label("Serie", 150, 560);
    txtSerie = new QLineEdit(this);
    txtSerie->setObjectName(QStringLiteral("txtSerie"));
    placeTwips(txtSerie, 1200, 510, 1000, 315);
    label("Folio", 2400, 560);
    txtFolio = new QLineEdit(this);
    txtFolio->setObjectName(QStringLiteral("txtFolio"));
    placeTwips(txtFolio, 2900, 510, 1100, 315);
    label("UUID", 4150, 560);
    txtUUID = new QLineEdit(this);
    txtUUID->setObjectName(QStringLiteral("txtUUID"));
    placeTwips(txtUUID, 4950, 510, 5750, 315);
    cmdFind = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    placeTwips(cmdFind, 11000, 300, 1110, 360);
    lv = new ui::ReportListView(this);
    lv->setObjectName(QStringLiteral("lv"));
    placeTwips(lv, 150, 1000, 13200, 4800);
    lblNoResults = new QLabel(QStringLiteral("Busqueda sin resultados"), this);
    lblNoResults->setObjectName(QStringLiteral("lblNoResults"));
    lblNoResults->setAlignment(Qt::AlignCenter);
    // Lies over the middle of the list: its centre is 4500 + 2250 = 6750, the same as the list's
    // 150 + 6600.
    placeTwips(lblNoResults, 4500, 3000, 4500, 300);
    lblNoResults->hide();
    cmdRelacionar = new QPushButton(QStringLiteral("&Relacionar"), this);
    cmdRelacionar->setObjectName(QStringLiteral("cmdRelacionar"));
    placeTwips(cmdRelacionar, 11000, 6000, 1110, 360);
    cmdCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeTwips(cmdCancel, 12240, 6000, 1110, 360);

    connect(cmdFind, &QPushButton::clicked, this, &frmDocsPorRelacionar::Search);
    connect(cboDocumentType, &ui::ItemDataCombo::Click, this, [this] {
        // Selections made while the dialog is still loading must not search, since the other
        // inputs may not be ready; onLoad runs the first search itself.
        if (!loaded()) return;
        lv->clearItems();
        Search();
    });
    // A double click takes the same route as the button, so both are subject to the same check of
    // the selection.
    connect(lv, &ui::ReportListView::DblClick, this, [this](QTreeWidgetItem*) { confirm(); });
    connect(cmdRelacionar, &QPushButton::clicked, this, &frmDocsPorRelacionar::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDocsPorRelacionar::cancel);
}

void frmDocsPorRelacionar::onLoad() {
    Cancelled = true;
    addRelatedDocumentColumns(*lv);
    {
        // Keeps the combo's signals quiet while it is filled and its first entry selected; the
        // block ends with this scope, before the first search.
        const QSignalBlocker quiet(cboDocumentType);
        for (const auto& [id, name] : DocumentTypeEntries(model::dataLayer(), DocumentTypeID))
            cboDocumentType->AddItem(QString::fromStdString(name), id, -1);
        // The list is by name; the first type offered (the invoice, where the panel offers it)
        // is the one selected at first.
        const std::vector<std::int32_t> offered = document::ParseIdList(DocumentTypeID);
        // With "5,7,8,12,13" type 5 is looked up by its id, wherever its name sorts. If it is not
        // in the list, the first entry by name is selected instead.
        const int first = offered.empty() ? -1 : cboDocumentType->findItemData(offered.front());
        if (cboDocumentType->ListCount() > 0) cboDocumentType->setListIndex(first >= 0 ? first : 0);
    }
    dtpDateFrom->setValue(QDateTime::currentDateTime());
    dtpDateFrom->setValue(std::nullopt);
    dtpDateTo->setValue(QDateTime::currentDateTime());
    // Both pickers end up empty, so the first search has no date limits.
    dtpDateTo->setValue(std::nullopt);
    Search();
}

void frmDocsPorRelacionar::Search() {
    DocumentsToRelateQuery q;
    q.BusinessEntityID = BusinessEntityID;
    const int type = cboDocumentType->ListIndex();
    // No selected type is passed on as 0.
    q.DocumentTypeID = type < 0 ? 0 : cboDocumentType->ItemData(type);
    q.DateFrom = dayOf(*dtpDateFrom);
    q.DateTo = dayOf(*dtpDateTo);
    q.Serie = txtSerie->text().toStdString();
    q.Folio = txtFolio->text().toStdString();
    q.UUID = txtUUID->text().toStdString();
    q.TipoRelacionID = TipoRelacionID;
    q.Total = Total;
    // The relation type decides who controls the box, and this has to be settled before
    // q.Cancelado is read below. Cleared forces it off at each search, Substitution resets it once
    // and then respects the user's tick, and User leaves it alone.
    switch (canceladoRule(TipoRelacionID)) {
        case CanceladoRule::Cleared:
            chkCancelado->setChecked(false);
            chkCancelado->setEnabled(false);
            break;
        case CanceladoRule::Substitution:
            // Opens on the live CFDi a substitute replaces; ticked, the cancelled ones.
            if (!cancelRuleApplied_) chkCancelado->setChecked(false);
            chkCancelado->setEnabled(true);
            break;
        case CanceladoRule::User:
            break;
    }
    // Set after the first search under whichever rule applied. As onLoad makes that search, a
    // later tick by the user is not undone under Substitution.
    cancelRuleApplied_ = true;
    q.Cancelado = chkCancelado->isChecked();
    lv->clearItems();
    std::vector<RelatedDocumentRow> rows;
    try {
        // Parsing sits inside the try so that a malformed id list is reported like a failed query.
        // Either failure leaves rows empty, and the dialog then shows the no-results label over
        // the cleared list.
        q.AllreadyLoadedIDs = document::ParseIdList(AllreadyLoadedIDs);
        rows = SearchDocumentsToRelate(model::dataLayer(), q);
    } catch (const std::exception& e) {
        model::showFailure("Documentos por relacionar", e);
    }
    lblNoResults->setVisible(rows.empty());
    if (rows.empty()) {
        lblNoResults->raise();
        return;
    }
    QApplication::processEvents();
    for (const RelatedDocumentRow& r : rows) addRelatedDocumentRow(*lv, r);
}

bool frmDocsPorRelacionar::validateOk() {
    // Callers take the chosen document from lv->selectedItem() once the dialog closes, so
    // confirming without a selected row is refused with a message.
    if (!lv->selectedItem()) {
        ui::showInfo("Tiene que seleccionar un documento en la lista", "Validación");
        return false;
    }
    return true;
}

}  // namespace cfdi
