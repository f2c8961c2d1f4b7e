// The editor following the addenda definition of the document's customer: the window's flags,
// the Addenda button column and the definition's line fields as grid columns.
#include "editor/AddendaColumns.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/GridColumnCodes.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "WindowMembers.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// Each entry point returns early without an engine or a window. Otherwise it gathers the window's
// ids into an AddendaContext, lets the namespace function of the same name decide, and writes the
// answer to the window or the grid. CustomerHasHeaderAddenda links two of them:
// SetShowAddendaByModuleType stores it and SetShowAddenda passes it on, so the first has to run
// earlier for the second to work with the current value.
std::int32_t windowNumber(const rt::ObjectRef& frm, const char* name) {
    return rt::CLng(engine::toNumber(engine::getValue(windowMember(frm, name))));
}

// The context borrows the engine's database by plain pointer, so it must not outlive the engine;
// callers hold their shared_ptr throughout the call.
AddendaContext addendaContext(engine::Engine& eng, const rt::ObjectRef& frm, std::int32_t gridWidth) {
    AddendaContext ctx;
    ctx.db = &eng.db();
    ctx.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    ctx.BusinessEntityID = windowNumber(frm, "BusinessEntityID");
    ctx.DocumentTypeID = windowNumber(frm, "DocumentTypeID");
    ctx.DocRecipient = windowNumber(frm, "DocRecipient");
    ctx.GridWidth = gridWidth;
    return ctx;
}

}  // namespace

void ucGeneral::SetShowAddendaByModuleType() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return;
    // The editor:: prefix is needed because the member hides the function of the same name. An
    // empty result leaves the flag, the window and the grid as they were.
    const auto found = editor::SetShowAddendaByModuleType(items_, addendaContext(*eng, Frm, controls_.at("jgdItems").Width));
    if (!found) return;
    CustomerHasHeaderAddenda = found->CustomerHasHeaderAddenda;
    setWindowMember(Frm, "ShowAddenda", rt::Variant(CustomerHasHeaderAddenda));
    pushItemColumns();
}

void ucGeneral::SetShowAddenda() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return;
    const bool show = editor::SetShowAddenda(addendaContext(*eng, Frm, 0), CustomerHasHeaderAddenda);
    setWindowMember(Frm, "ShowAddenda", rt::Variant(show));
}

void ucGeneral::SetShowAddendaPreview() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return;
    // Empty differs from false here: empty keeps the window's present flag, false overwrites it.
    if (const auto show = editor::SetShowAddendaPreview(addendaContext(*eng, Frm, 0)))
        setWindowMember(Frm, "ShowAddendaPreview", rt::Variant(*show));
}

void ucGeneral::SetAddendaItemColumns() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return;
    ui::UnboundGrid& g = grid();
    g.setRedraw(false);
    // The destructor turns painting back on at the early return below and when an exception leaves
    // the method.
    struct RedrawOn {
        ui::UnboundGrid& g;
        ~RedrawOn() { g.setRedraw(true); }
    } redrawOn{g};
    const auto shown = editor::SetAddendaItemColumns(items_, addendaContext(*eng, Frm, controls_.at("jgdItems").Width));
    if (!shown) return;
    // This has to precede the loop, which finds by key only columns the grid already has.
    pushItemColumns();
    // The editor kind and the value list of every field's column follow the definition (the
    // columns' first copy to the grid set them only once).
    for (const std::string& key : *shown) {
        const ItemGridColumn& c = items_.at(key);
        ui::GridColumn* column = g.columnByKey(QString::fromStdString(c.Key));
        if (!column) continue;
        const ui::GridCellKind kind = ui::gridCellKind(c.ColType, c.ColEditType);
        column->DataType = kind.data;
        column->setEditType(c.HasValueList ? ui::GridEditType::ValueList : kind.edit);
        // Clearing first keeps a repeated run from appending to the previous definition's values.
        column->clearValueList();
        for (const auto& [value, text] : c.ValueList) column->addValueListItem(value, QString::fromStdString(text));
    }
}

}  // namespace editor
