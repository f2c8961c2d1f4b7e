// The values of a recordset's rows, one row after another, kept in blocks of a bounded size: a
// large result grows without moving what it already holds and without one huge buffer that
// would be allocated, copied as it doubles and faulted in again at every load.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "runtime/Variant.h"

namespace engine {

class RowCells {
public:
    RowCells() = default;
    ~RowCells();
    RowCells(const RowCells&) = delete;
    RowCells& operator=(const RowCells&) = delete;

    // Empties the rows and sets how many values a row has; the first block is kept for reuse and
    // taken at once, so that the first row needs no call for it.
    [[gnu::always_inline]] void reset(std::size_t width) {
        clear();
        if (width == width_ && blockCells_ != 0 && !blocks_.empty() && blocks_[0].capacity >= blockCells_) {
            next_ = blocks_[0].cells;
            end_ = next_ + blockCells_;
            used_ = 1;
        } else {
            resize(width);
        }
    }
    // Appends one value; `width` values make a row.
    void push(rt::Variant&& v) {
        if (next_ == end_) nextBlock();
        if (next_ < kept_)
            *next_ = std::move(v);
        else
            ::new (static_cast<void*>(next_)) rt::Variant(std::move(v));
        ++next_;
    }
    // Appends the value `make()` returns, made in its place (no value moved).
    template <class Make>
    void emplace(Make&& make) {
        if (next_ == end_) nextBlock();
        if (next_ < kept_)
            *next_ = make();
        else
            ::new (static_cast<void*>(next_)) rt::Variant(make());
        ++next_;
    }
    // The same, but where a value of the last rows is kept (see clear) `into(value)` replaces it,
    // free to reuse what it holds.
    template <class Make, class Into>
    void emplace(Make&& make, Into&& into) {
        if (next_ == end_) nextBlock();
        if (next_ < kept_)
            into(*next_);
        else
            ::new (static_cast<void*>(next_)) rt::Variant(make());
        ++next_;
    }
    // Appends a whole row, copied from `values` (as many as a row has), when the rows held so far
    // are whole.
    void appendRow(const rt::Variant* values) {
        if (next_ == end_) nextBlock();
        const rt::Variant* const last = values + width_;
        for (; next_ < kept_ && values != last; ++next_, ++values) *next_ = *values;
        next_ = std::uninitialized_copy(values, last, next_);
    }
    std::size_t width() const noexcept { return width_; }
    // The values of a row (0-based).
    rt::Variant* row(std::size_t r) noexcept { return blocks_[r / rowsPerBlock_].cells + (r % rowsPerBlock_) * width_; }
    // Drops every value and every block but the first. The first row's values stay in their
    // places, and the next rows put theirs over them: a text no other value shares keeps its
    // storage for the next text (see rt::Variant::refillText), instead of one made anew per cell.
    [[gnu::always_inline]] void clear() noexcept {
        if (used_ == 1 && blocks_.size() == 1) {  // one block: its values go, the block stays
            rt::Variant* row = blocks_[0].cells + width_;
            if (next_ > kept_) kept_ = next_;
            if (kept_ > row) {
                std::destroy(row, kept_);
                kept_ = row;
            }
            keepSmall(blocks_[0].cells);
            used_ = 0;
            next_ = end_ = nullptr;
        } else if (used_ != 0 || blocks_.size() > 1) {
            drop();
        }
    }

private:
    struct Block {
        rt::Variant* cells;    // raw storage; the values up to next_ (or a full block) are live
        std::size_t capacity;  // in values
    };
    void nextBlock();
    void resize(std::size_t width);
    void drop() noexcept;
    // Lets go of the values kept, and of large texts among those from `first` on.
    void dropKept() noexcept;
    [[gnu::always_inline]] void keepSmall(rt::Variant* first) noexcept {
        for (rt::Variant* v = first; v < kept_; ++v)
            if (v->textCapacity() > kKeptText) *v = rt::Variant();
    }
    static constexpr std::size_t kKeptText = 1024;  // bytes; a larger text is freed at clear
    std::vector<Block> blocks_;
    std::size_t used_ = 0;         // blocks holding values
    rt::Variant* next_ = nullptr;  // where the next value goes in the last used block
    rt::Variant* end_ = nullptr;   // the end of that block's rows
    std::size_t width_ = 0;
    std::size_t rowsPerBlock_ = 1;
    std::size_t blockCells_ = 0;  // rowsPerBlock_ * width_
    // The values from the first block's start up to here stay made (live below next_, kept from
    // the last rows above it); none when null. At most a row's width, and only while the first
    // block is the last one in use (next_ is then in it, or null).
    rt::Variant* kept_ = nullptr;
};

}  // namespace engine
