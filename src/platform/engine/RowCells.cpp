#include "platform/engine/RowCells.h"

#include <algorithm>

namespace engine {

namespace {
// About 32 KB of values per block: served from the heap's free lists, never a mapping of its own.
constexpr std::size_t kBlockValues = 1024;

void release(rt::Variant* cells) noexcept { ::operator delete(static_cast<void*>(cells)); }
}  // namespace

RowCells::~RowCells() {
    clear();
    dropKept();
    for (const Block& b : blocks_) release(b.cells);
}

void RowCells::dropKept() noexcept {
    if (!kept_) return;
    rt::Variant* first = blocks_[0].cells;
    rt::Variant* live = used_ == 0 ? first : used_ == 1 ? next_ : first + blockCells_;
    if (kept_ > live) std::destroy(live, kept_);
    kept_ = nullptr;
}

void RowCells::resize(std::size_t width) {
    dropKept();  // block 0 may be given up for a larger one
    width_ = width;
    rowsPerBlock_ = std::max<std::size_t>(1, kBlockValues / std::max<std::size_t>(1, width));
    blockCells_ = rowsPerBlock_ * width_;
    if (!blocks_.empty() && blocks_[0].capacity >= blockCells_) {
        next_ = blocks_[0].cells;
        end_ = next_ + blockCells_;
        used_ = 1;
    }
}

void RowCells::drop() noexcept {
    dropKept();
    for (std::size_t b = 0; b < used_; ++b) {
        rt::Variant* first = blocks_[b].cells;
        rt::Variant* last = b + 1 == used_ ? next_ : first + blockCells_;
        std::destroy(first, last);
    }
    used_ = 0;
    next_ = end_ = nullptr;
    while (blocks_.size() > 1) {
        release(blocks_.back().cells);
        blocks_.pop_back();
    }
}

void RowCells::nextBlock() {
    // The first block is full: its live values cover the ones kept, and the next value goes to
    // another block, which holds no kept value (its place is not to be compared with kept_).
    if (used_ != 0) kept_ = nullptr;
    if (used_ == blocks_.size() || blocks_[used_].capacity < blockCells_) {
        const std::size_t capacity = std::max(kBlockValues, blockCells_);
        auto* cells = static_cast<rt::Variant*>(::operator new(capacity * sizeof(rt::Variant)));
        if (used_ == blocks_.size()) {
            try {
                blocks_.push_back({cells, capacity});
            } catch (...) {
                release(cells);
                throw;
            }
        } else {
            release(blocks_[used_].cells);
            blocks_[used_] = {cells, capacity};
        }
    }
    next_ = blocks_[used_].cells;
    end_ = next_ + blockCells_;
    ++used_;
}

}  // namespace engine
