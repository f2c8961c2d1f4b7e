// The room of the vectors of the PgRows gone on a thread, cleared, for the next ones: a look-up
// in a loop then allocates no names, origins or rows again.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {

struct PgSpareRows {
    static constexpr std::size_t kKept = 8;      // of each kind
    static constexpr std::size_t kLargest = 64;  // elements: larger ones are let go
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<std::vector<rt::Variant>>> rows;
    std::vector<std::vector<rt::Variant>> row;
    std::vector<std::vector<unsigned>> tables;
    std::vector<std::vector<int>> tableColumns;
    PgSpareRows();
    ~PgSpareRows();
    PgSpareRows(const PgSpareRows&) = delete;
    PgSpareRows& operator=(const PgSpareRows&) = delete;

    // This thread's spares; null once they are gone (the thread is ending: rows destroyed later
    // keep nothing).
    static PgSpareRows* mine();
    template <class V>
    static void keep(std::vector<V>& kept, V& v) {
        if (v.capacity() == 0 || v.capacity() > kLargest || kept.size() >= kKept) return;
        v.clear();
        kept.push_back(std::move(v));  // within the room reserved: no allocation
    }
    template <class V>
    static void take(std::vector<V>& kept, V& into) {
        if (kept.empty()) return;
        into = std::move(kept.back());
        kept.pop_back();
    }
};

}  // namespace engine
