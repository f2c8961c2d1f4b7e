#include "RowCells.h"

#include <algorithm>

namespace engine {

namespace {
// About 32 KB of values per block: served from the heap's free lists, never a mapping of its own.
constexpr std::size_t kBlockValues = 1024;
}  // namespace

void RowCells::reset(std::size_t width) {
    clear();
    width_ = width;
    rowsPerBlock_ = std::max<std::size_t>(1, kBlockValues / std::max<std::size_t>(1, width));
    blockCells_ = rowsPerBlock_ * width_;
}

void RowCells::clear() noexcept {
    if (blocks_.size() > 1) blocks_.resize(1);
    if (!blocks_.empty()) blocks_.front().clear();
}

void RowCells::addBlock() {
    // The first block grows as rows come (most results are a few rows); later ones are full size.
    if (blocks_.size() == 1 && blocks_.front().empty()) return;
    blocks_.emplace_back();
    if (blocks_.size() > 1) blocks_.back().reserve(blockCells_);
}

}  // namespace engine
