// A double-click on a line of the item grid, in three steps the editor runs in this order: the
// line's source document opened in a window of its own, the line's comments edited in the comments
// dialog, and the line handed to the document-item module, whose edited pairs come back into the
// row. The row is the grid's current row; `keys` are the grid's column keys in column order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "editor/ProductLineRow.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
}

namespace editor {

struct ItemDoubleClickContext {
    engine::Engine* eng = nullptr;
    rt::Variant engineObject;   // handed to the other modules as BaltrumLib
    std::int32_t ModuleID = 0;  // the window's module
    std::int32_t CallDocumentItemOnDblClick = 0;
    // The comments dialog: shows the text, true with the edited text unless the user cancelled.
    // Without a dialog the comments stay as they are.
    std::function<bool(std::string& comments)> editComments;
    // The grid read and painted again, its current column kept.
    std::function<void()> refreshGrid;
};

// A SourceDocumentID above 0 opens that document through "Document.clsMain" (its module looked up
// in docDocument), OpenForm(id, 1); the editor waits for nothing. Raises what the calls raise.
void openSourceDocument(const ProductLineRow& row, const ItemDoubleClickContext& ctx);

// On the Comments column: the dialog over the row's comments; the cell takes the edited text unless
// cancelled, and the grid is refreshed.
void editLineComments(ProductLineRow& row, const std::string& currentKey, const ItemDoubleClickContext& ctx);

// With CallDocumentItemOnDblClick 1: the row's pairs to "Varnok.clsMain", EditItem, and each pair
// read back whose value differs from the cell (as text) into the cell. Every failing statement is
// passed over; a module that cannot be created changes nothing.
void exchangeWithDocumentItemModule(ProductLineRow& row, const std::vector<std::string>& keys,
                                    const ItemDoubleClickContext& ctx);

}  // namespace editor
