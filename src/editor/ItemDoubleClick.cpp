/*
 * Carries out what a double-click on an item line does, one function for each step. Each function
 * tests its own condition first and returns without touching the row when it does not hold; they
 * share only the row and the context. Errors leave the first two functions, while the last passes
 * over its failing statements one by one.
 */
#include "editor/ItemDoubleClick.h"

#include "editor/PassOver.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/modules/DocumentItemModule.h"
#include "platform/modules/ItemPairText.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace editor {

namespace {

std::string rowCellText(const ProductLineRow& row, const std::string& key) { return engine::textOf(row.cell(key)); }

}  // namespace

void openSourceDocument(const ProductLineRow& row, const ItemDoubleClickContext& ctx) {
    // An id of 0 or less means the line has no source document, so no object is created for it.
    const std::int32_t id = rt::CLng(engine::getValue(row.cell("SourceDocumentID")));
    if (id <= 0) return;
    rt::Variant main(rt::CreateObject("Document.clsMain"));
    rt::setProperty(main, "BaltrumLib", ctx.engineObject);
    // The module comes from the source document's own record, not from ctx.ModuleID, because that
    // document may belong to another module than this window's.
    const rt::Variant moduleID = ctx.eng->Dlookupvalue("ModuleID", "docDocument", "DocumentID=" + std::to_string(id));
    rt::letProperty(main, "ModuleID", moduleID);
    rt::callMethod(main, "OpenForm", {rt::Variant(id), rt::Variant(std::int32_t{1})});
}

void editLineComments(ProductLineRow& row, const std::string& currentKey, const ItemDoubleClickContext& ctx) {
    if (!rt::iequals(currentKey, "Comments") || !ctx.editComments) return;
    std::string comments = rowCellText(row, "Comments");
    // The dialog works on a local copy, so a cancelled edit leaves the cell as it was and skips
    // the refresh.
    if (!ctx.editComments(comments)) return;
    row.setCell("Comments", rt::Variant(comments));
    if (ctx.refreshGrid) ctx.refreshGrid();
}

void exchangeWithDocumentItemModule(ProductLineRow& row, const std::vector<std::string>& keys,
                                    const ItemDoubleClickContext& ctx) {
    if (ctx.CallDocumentItemOnDblClick != 1) return;
    rt::Variant module;
    // Each statement has its own passOver, so one that fails does not keep the later ones from
    // running.
    passOver([&] { module = rt::Variant(rt::CreateObject(modules::kDocumentItemProgId)); });
    passOver([&] { rt::setProperty(module, "BaltrumLib", ctx.engineObject); });
    passOver([&] { rt::letProperty(module, "ModuleID", rt::Variant(ctx.ModuleID)); });
    std::vector<modules::ItemPair> pairs;
    for (const std::string& key : keys) pairs.emplace_back(key, rowCellText(row, key));
    std::string text = modules::composeItemPairs(pairs);
    passOver([&] { rt::letProperty(module, "Value", rt::Variant(text)); });
    passOver([&] { rt::callMethod(module, "ExecuteFunction", {rt::Variant(std::string("EditItem"))}); });
    // If this read fails, text still holds the pairs composed from the row, and the loop below
    // then finds nothing different to write.
    passOver([&] { text = rt::CStr(rt::getProperty(module, "Value")); });
    // The bindings are captured by name: clang before 16 (the tidy run's) cannot capture them.
    for (const auto& [key, value] : modules::parseItemPairs(text))
        passOver([&, &key = key, &value = value] {
            // Keys the row does not have are skipped. An unchanged cell is not written, since
            // writing would replace its typed value with text.
            if (row.hasColumn(key) && rowCellText(row, key) != value) row.setCell(key, rt::Variant(value));
        });
}

}  // namespace editor
