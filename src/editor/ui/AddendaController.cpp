/*
 * Carries the answers of the addenda rules, free functions of the same names in namespace editor,
 * to the window, the item columns and the grid. Each method needs an engine in use and an open
 * form and otherwise returns without a change. The ids the rules ask for are read from the window
 * into a context on every call. SetShowAddendaByModuleType stores CustomerHasHeaderAddenda, which
 * SetShowAddenda passes on, so the first has to run before the second whenever the customer
 * changes.
 */
#include "editor/ui/AddendaController.h"

#include "editor/AddendaColumns.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/WindowMembers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/GridColumnCodes.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"

namespace editor {

AddendaController::AddendaController(EditorPanel& panel) : p_(panel) {}

namespace {

AddendaContext addendaContext(engine::Engine& eng, const rt::ObjectRef& frm, std::int32_t gridWidth) {
    AddendaContext ctx;
    // The context borrows the data layer by address; callers hold the engine's shared_ptr for the
    // whole call, which keeps that address valid.
    ctx.db = &eng.db();
    ctx.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    ctx.BusinessEntityID = windowId(frm, "BusinessEntityID");
    ctx.DocumentTypeID = windowId(frm, "DocumentTypeID");
    ctx.DocRecipient = windowId(frm, "DocRecipient");
    ctx.GridWidth = gridWidth;
    return ctx;
}

}  // namespace

void AddendaController::SetShowAddendaByModuleType() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    const auto found = editor::SetShowAddendaByModuleType(
        p_.itemColumns(), addendaContext(*eng, p_.form(), p_.controls().at("jgdItems").Width));
    // Without an answer the flag, the window and the columns all stay as they were.
    if (!found) return;
    CustomerHasHeaderAddenda = found->CustomerHasHeaderAddenda;
    setWindowMember(p_.form(), "ShowAddenda", rt::Variant(CustomerHasHeaderAddenda));
    p_.pushItemColumns();
}

void AddendaController::SetShowAddenda() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    const bool show = editor::SetShowAddenda(addendaContext(*eng, p_.form(), 0), CustomerHasHeaderAddenda);
    setWindowMember(p_.form(), "ShowAddenda", rt::Variant(show));
}

void AddendaController::SetShowAddendaPreview() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    if (const auto show = editor::SetShowAddendaPreview(addendaContext(*eng, p_.form(), 0)))
        setWindowMember(p_.form(), "ShowAddendaPreview", rt::Variant(*show));
}

void AddendaController::SetAddendaItemColumns() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    ui::UnboundGrid& g = p_.grid();
    g.setRedraw(false);
    // The destructor turns redraw back on, so neither the early return below nor an exception can
    // leave the grid frozen.
    struct RedrawOn {
        ui::UnboundGrid& g;
        ~RedrawOn() { g.setRedraw(true); }
    } redrawOn{g};
    const auto shown = editor::SetAddendaItemColumns(
        p_.itemColumns(), addendaContext(*eng, p_.form(), p_.controls().at("jgdItems").Width));
    if (!shown) return;
    p_.pushItemColumns();
    // The editor kind and the value list of every field's column follow the definition (the
    // columns' first copy to the grid set them only once).
    for (const std::string& key : *shown) {
        const ItemGridColumn& c = p_.itemColumns().at(key);
        ui::GridColumn* column = g.columnByKey(QString::fromStdString(c.Key));
        if (!column) continue;
        const ui::GridCellKind kind = ui::gridCellKind(c.ColType, c.ColEditType);
        column->DataType = kind.data;
        column->setEditType(c.HasValueList ? ui::GridEditType::ValueList : kind.edit);
        // This can run again for another definition, so the earlier entries go before the new ones
        // are added; a field without a value list ends up with none.
        column->clearValueList();
        for (const auto& [value, text] : c.ValueList) column->addValueListItem(value, QString::fromStdString(text));
    }
}

}  // namespace editor
