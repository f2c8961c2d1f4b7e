#include "platform/engine/TextCollation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include <sqlite3.h>
#include <unicode/ucol.h>

namespace engine {
namespace {

class Collator {
public:
    Collator() {
        UErrorCode status = U_ZERO_ERROR;
        coll_ = ucol_open("es", &status);
        if (U_FAILURE(status) || !coll_) {
            status = U_ZERO_ERROR;
            coll_ = ucol_open("", &status);
        }
        if (coll_) ucol_setStrength(coll_, UCOL_SECONDARY);
        buildAsciiRanks();
    }
    ~Collator() {
        if (coll_) ucol_close(coll_);
    }
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    // ASCII characters carry one weight each at these strengths (no contractions, case only at
    // the third level), so their ranks in the collator's own order, ignorable characters skipped,
    // give the collator's result; a difference found before any other character decides. Text
    // with other characters goes to the collator.
    int compare(std::string_view a, std::string_view b) const noexcept {
        // The same ASCII byte on both sides has the same rank: a common start (keys of one
        // pattern, digits) is passed eight bytes at a time, then byte by byte.
        std::size_t i = 0;
        const std::size_t common = std::min(a.size(), b.size());
        for (; i + 8 <= common; i += 8) {
            std::uint64_t wa, wb;
            std::memcpy(&wa, a.data() + i, 8);
            std::memcpy(&wb, b.data() + i, 8);
            if (wa != wb || (wa & 0x8080808080808080ULL) != 0) break;
        }
        std::size_t j = i;
        while (i < a.size() && j < b.size()) {
            unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
            if (ca == cb && ca < 0x80) {
                ++i;
                ++j;
                continue;
            }
            if ((ca | cb) >= 0x80) return compareFull(a, b);
            std::uint8_t ra = rank_[ca], rb = rank_[cb];
            if (ra == rb && ra != 0) {
                ++i;
                ++j;
            } else if (ra == 0) {
                ++i;
            } else if (rb == 0) {
                ++j;
            } else {
                return ra < rb ? -1 : 1;
            }
        }
        for (; i < a.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(a[i]);
            if (c >= 0x80) return compareFull(a, b);
            if (rank_[c]) return 1;
        }
        for (; j < b.size(); ++j) {
            unsigned char c = static_cast<unsigned char>(b[j]);
            if (c >= 0x80) return compareFull(a, b);
            if (rank_[c]) return -1;
        }
        return 0;
    }

private:
    int compareFull(std::string_view a, std::string_view b) const noexcept {
        if (!coll_) return a.compare(b);
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult r = ucol_strcollUTF8(coll_, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                              static_cast<int32_t>(b.size()), &status);
        if (U_FAILURE(status)) return a.compare(b);  // not valid UTF-8: byte order
        return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
    }

    void buildAsciiRanks() {
        std::array<char, 128> chars{};
        for (int c = 0; c < 128; ++c) chars[static_cast<std::size_t>(c)] = static_cast<char>(c);
        auto one = [](const char& c) { return std::string_view(&c, 1); };
        std::stable_sort(chars.begin(), chars.end(),
                         [&](const char& x, const char& y) { return compareFull(one(x), one(y)) < 0; });
        std::uint8_t next = 0;
        const char* previous = nullptr;
        for (const char& c : chars) {
            if (compareFull(one(c), {}) == 0) continue;  // ignorable: rank 0
            if (!previous || compareFull(one(*previous), one(c)) != 0) ++next;
            rank_[static_cast<unsigned char>(c)] = next;
            previous = &c;
        }
    }

    UCollator* coll_ = nullptr;
    std::array<std::uint8_t, 128> rank_{};
};

const Collator& collator() {
    static const Collator instance;
    return instance;
}

// The connections that hold the collation. Registering it again would expire every statement the
// connection has prepared, so one that holds it is left alone; SQLite forgets a registration when
// its connection closes or another collation of the name replaces it.
struct Registered {
    std::mutex mutex;
    std::unordered_set<void*> connections;
};

// Never destroyed: a connection may close while the program exits, after this file's statics.
Registered& registered() {
    static auto* instance = new Registered;
    return *instance;
}

// A registration's argument is its connection.
void forget(void* connection) {
    Registered& all = registered();
    const std::lock_guard lock(all.mutex);
    all.connections.erase(connection);
}

int collate(void*, int na, const void* a, int nb, const void* b) {
    return collator().compare(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(na)),
                              std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(nb)));
}

}  // namespace

int compareText(std::string_view a, std::string_view b) noexcept { return collator().compare(a, b); }

bool registerTextCollation(sqlite3* db) {
    Registered& all = registered();
    {
        const std::lock_guard lock(all.mutex);
        if (all.connections.count(db)) return true;
    }
    if (sqlite3_create_collation_v2(db, kTextCollationName, SQLITE_UTF8, db, collate, forget) != SQLITE_OK)
        return false;
    const std::lock_guard lock(all.mutex);
    all.connections.insert(db);
    return true;
}

}  // namespace engine
