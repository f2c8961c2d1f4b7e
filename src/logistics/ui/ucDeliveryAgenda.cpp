/*
 * Shows a document's delivery agenda as an editable grid over schedule_ and keeps its rows in step
 * with the items the editor can deliver. Once LoadData has read the stored rows, showing the tab,
 * updating a column and saving all run synchronize, which takes the editor's current items and
 * date. SaveData writes inside the window's save, and SaveCommitted or SaveRolledBack must follow
 * to settle schedule_ and unresolved_. A text snapshot tells the user's edits from rows made by
 * synchronising.
 */
#include "logistics/ui/ucDeliveryAgenda.h"

#include <QLabel>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "host/ui/StagedGridRows.h"
#include "logistics/ui/DeliveryTabMembers.h"
#include "model/EngineAccess.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace logistics {

namespace {

constexpr const char* kAgendaPanel = "ucDeliveryAgenda";
constexpr const char* kSyncTitle = "SynchronizeItemsToDeliver";

// The grid's columns by Index, keyed by the agenda column each shows.
enum AgendaColumn { kColID = 1, kColDocument, kColItem, kColDescription, kColQuantity, kColDate };

}  // namespace

ucDeliveryAgenda::ucDeliveryAgenda(QWidget* parent)
    : ui::PanelBase(QString::fromLatin1(kAgendaPanel), QStringLiteral("4"), parent) {
    picTitle = deliveryTabTitle(this, QStringLiteral("Agenda de Entregas"));
    jgdItems = new ui::UnboundGrid(this);
    jgdItems->setObjectName(QStringLiteral("jgdItems"));
    // Columns are added in the order of AgendaColumn, the three hidden ids first, so that the
    // enum's values 1 to 6 match the Index of each.
    for (const char* hidden : {"DocumentDeliveryAgendaID", "DocumentID", "DocumentItemID"})
        jgdItems->addColumn(QString::fromLatin1(hidden), QString::fromLatin1(hidden)).setVisible(false);
    jgdItems->addColumn(QString::fromUtf8("Descripción"), QStringLiteral("Description"), ui::GridEditType::ValueList);
    ui::GridColumn& quantity = jgdItems->addColumn(QStringLiteral("Cantidad"), QStringLiteral("Quantity"));
    quantity.DataType = ui::GridDataType::Number;
    quantity.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    ui::GridColumn& date =
        jgdItems->addColumn(QStringLiteral("Fecha"), QStringLiteral("DateDelivery"), ui::GridEditType::Date);
    date.DataType = ui::GridDataType::Date;
    date.Format = "Medium Date";
    // On screen the order becomes quantity, date, description; the code goes on addressing the
    // columns by the enum's values.
    jgdItems->setColumnPosition(kColQuantity, 4);
    jgdItems->setColumnPosition(kColDate, 5);
    jgdItems->setColumnPosition(kColDescription, 6);
    jgdItems->setRowSource(&schedule_);
    jgdItems->setAllowAddNew(true);
    jgdItems->setAllowDelete(true);
    jgdItems->setAllowEdit(true);
    jgdItems->setMultiSelect(true);
    jgdItems->setRowHeaders(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picTitle);
    layout->addWidget(jgdItems, 1);

    connect(jgdItems, &ui::UnboundGrid::ColumnUpdated, this, [this](int) { SynchronizeItemsToDeliver(); });
    connect(jgdItems, &ui::UnboundGrid::ListValueChosen, this, [this](int col, const rt::Variant& value) {
        // The list offers descriptions, but a row belongs to an item id, so the choice is turned
        // into the id of the first item with that description.
        if (col != kColDescription) return;
        const std::string chosen = value.isNull() || value.isEmpty() ? std::string() : rt::CStr(value);
        for (const DeliverableItem& i : items_)
            if (i.Description == chosen) {
                jgdItems->setValue(kColItem, rt::Variant(i.DocumentItemID));
                return;
            }
    });
    document::stageGridRowEdits(jgdItems, schedule_, "Agenda de Entregas");
}

// schedule_ is a member and is destroyed before the base class deletes the child grid, so the grid
// must let go of it first.
ucDeliveryAgenda::~ucDeliveryAgenda() { jgdItems->setRowSource(nullptr); }

void ucDeliveryAgenda::showRows() {
    jgdItems->setItemCount(schedule_.rows().Count());
    jgdItems->refetch();
}

void ucDeliveryAgenda::LoadData() {
    lockWhenReadOnly(*this);
    schedule_.load(windowNumber(Frm, "ID"));
    showRows();
    DataLoaded = true;
    setSnapshot(cadena());
}

void ucDeliveryAgenda::FillDescriptionList() {
    ui::GridColumn& column = jgdItems->column(kColDescription);
    column.clearValueList();
    for (const DeliverableItem& i : items_) {
        const QString text = QString::fromStdString(i.Description);
        column.addValueListItem(rt::Variant(i.Description), text);
    }
}

// Returns false, with items_ and the rows untouched, when there are no deliverable items to take.
// An editor without a delivery date passes an empty string on, while 5 March 2024 becomes
// "2024-03-05".
bool ucDeliveryAgenda::synchronize() {
    const rt::Variant editor = windowEditor(Frm);
    auto items = refreshedDeliverItems(editor);
    if (!items) return false;
    items_ = std::move(*items);
    FillDescriptionList();
    const rt::Variant when = rt::getProperty(editor, "DateDelivery");
    const bool dated = !(when.isNull() || when.isEmpty() || rt::CStr(when).empty());
    jgdItems->refetch();
    schedule_.synchronize(items_, dated ? rt::Format(when, "YYYY-MM-DD") : std::string(), model::engineUserID());
    showRows();
    return true;
}

// Used by the grid and on showing the tab, where a failure is reported at once; SaveData calls
// synchronize itself so that exceptions reach the window's save.
void ucDeliveryAgenda::SynchronizeItemsToDeliver() {
    try {
        synchronize();
    } catch (const std::exception& e) {
        model::showFailure(kSyncTitle, e);
    }
}

void ucDeliveryAgenda::showEvent(QShowEvent* e) {
    PanelBase::showEvent(e);
    if (!DataLoaded) return;
    // The rows the synchronisation makes on showing are no edit of the user's.
    const bool changed = cadena() != snapshot();
    SynchronizeItemsToDeliver();
    // If the user had already made changes, the old snapshot stays, or those changes would be
    // taken for the saved state.
    if (!changed) setSnapshot(cadena());
    noteLastTab(Frm, kAgendaPanel);
}

void ucDeliveryAgenda::SaveData() {
    // Inside the window's save: every failure goes back to it. A tab never loaded, or an editor
    // without deliverable items, has no schedule to keep.
    if (!DataLoaded) return;
    jgdItems->Update();
    if (!synchronize()) return;
    const rt::Variant editor = windowEditor(Frm);
    unresolved_ = schedule_.save(windowNumber(Frm, "ID"), [&editor](const std::string& key) {
        return rt::CLng(engine::getValue(rt::callMethod(editor, "GetDocumentItemID", {rt::Variant(key)})));
    });
}

void ucDeliveryAgenda::SaveCommitted() {
    schedule_.committed();
    setSnapshot(cadena());
    // The warnings wait for the commit, since after a rollback no row was saved and SaveRolledBack
    // drops them.
    for (const std::string& description : unresolved_)
        ui::showExclamation(
            "La fila de la agenda \"" + description + "\" no se guardó: su renglón ya no está en el documento.",
            "Agenda de Entregas");
    unresolved_.clear();
}

void ucDeliveryAgenda::SaveRolledBack() {
    schedule_.rolledBack();
    unresolved_.clear();
}

// The separator keeps the two texts apart: without it "ab" with "c" would equal "a" with "bc", and
// a change could go unnoticed.
std::string ucDeliveryAgenda::cadena() { return PanelBase::cadena() + "\x1f" + schedule_.snapshot(); }

}  // namespace logistics
