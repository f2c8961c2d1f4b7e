// The values of a recordset's rows, one row after another, kept in blocks of a bounded size: a
// large result grows without moving what it already holds and without one huge buffer that
// would be allocated, copied as it doubles and faulted in again at every load.
#pragma once

#include <cstddef>
#include <vector>

#include "runtime/Variant.h"

namespace engine {

class RowCells {
public:
    // Empties the rows and sets how many values a row has; the first block is kept for reuse.
    void reset(std::size_t width);
    // Appends one value; `width` values make a row.
    void push(rt::Variant&& v) {
        if (blocks_.empty() || blocks_.back().size() == blockCells_) addBlock();
        blocks_.back().push_back(std::move(v));
    }
    // The values of a row (0-based).
    rt::Variant* row(std::size_t r) noexcept {
        return blocks_[r / rowsPerBlock_].data() + (r % rowsPerBlock_) * width_;
    }
    // Drops every value and every block but the first.
    void clear() noexcept;

private:
    void addBlock();
    std::vector<std::vector<rt::Variant>> blocks_;  // all full but the last
    std::size_t width_ = 0;
    std::size_t rowsPerBlock_ = 1;
    std::size_t blockCells_ = 0;  // rowsPerBlock_ * width_
};

}  // namespace engine
