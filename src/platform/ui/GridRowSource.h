// Where an unbound grid's item rows live when the grid keeps no copy of them: a cell shows what
// the source holds and an edit is stored into the source at once. The new-row line is not a row
// of the source until it is added (the grid's UnboundAdd). Qt-free, so that logic can implement
// it.
#pragma once

#include <string>

#include "runtime/Variant.h"

namespace ui {

class GridRowSource {
public:
    virtual ~GridRowSource() = default;
    // The value of the column (Index colIndex, key `key`) of item row `row` (both 1-based).
    virtual rt::Variant cellValue(int row, int colIndex, const std::string& key) const = 0;
    // Stores a value into that cell. False when the row refused it: it keeps its value, and the
    // source has told the user why.
    virtual bool setCellValue(int row, int colIndex, const std::string& key, const rt::Variant& value) = 0;
};

}  // namespace ui
