// One row of the items grid as the line steps see it: cells read and written by column key, and
// whether the grid has a column at all. The editor hands its grid's current row; the product
// finder, the search list and the tests may hand any other row.
#pragma once

#include <string_view>

#include "runtime/Variant.h"

namespace editor {

class ProductLineRow {
public:
    virtual ~ProductLineRow() = default;
    // The cell's value (Empty when the grid has no such column).
    virtual rt::Variant cell(std::string_view key) const = 0;
    // A code write: it lands even in a column the user cannot edit, and raises no editing event.
    // Nothing when the grid has no such column.
    virtual void setCell(std::string_view key, const rt::Variant& value) = 0;
    virtual bool hasColumn(std::string_view key) const = 0;
};

}  // namespace editor
