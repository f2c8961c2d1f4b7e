// The columns of the editor's item grid jgdItems by key, in the order they were added. Keys are
// compared without regard to case, as the grid does. A key the grid does not have raises 9
// (subscript out of range) through at(); find() gives nullptr instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/ItemGridColumn.h"

namespace editor {

class ItemGridColumns {
public:
    // Adds a column; a key added twice raises 457.
    ItemGridColumn& add(ItemGridColumn column);
    ItemGridColumn* find(std::string_view key);
    const ItemGridColumn* find(std::string_view key) const;
    ItemGridColumn& at(std::string_view key);
    const ItemGridColumn& at(std::string_view key) const;
    bool visible(std::string_view key) const { return at(key).Visible; }
    void show(std::string_view key, bool visible) { at(key).Visible = visible; }
    const std::vector<ItemGridColumn>& all() const noexcept { return columns_; }
    std::size_t size() const noexcept { return columns_.size(); }

private:
    std::vector<ItemGridColumn> columns_;
};

// The 74 designed columns of the grid, with their captions, places, visibility, widths, edit
// kinds and formats.
ItemGridColumns itemGridColumns();

// Whether a clerk types the line's "Quantity" in documents of this kind. In an inventory count the
// counted figure goes into "QuantityInventory" and the save works the quantity out as the
// difference from the stock present; a figure typed there would be overwritten.
bool lineQuantityTyped(std::int32_t documentTypeID);

}  // namespace editor
