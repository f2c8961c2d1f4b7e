/*
 * Splits a comma-separated answer into 32-bit ids in one pass, all or nothing: a bad entry drops
 * the ids gathered before it.
 */
#include "editor/ProductIdList.h"

#include <charconv>

#include "runtime/Text.h"

namespace editor {

ProductIdList parseProductIds(std::string_view answer) {
    ProductIdList list;
    const std::string whole = rt::Trim(std::string(answer));
    if (whole.empty() || whole == "-1") return list;
    std::size_t start = 0;
    // After a trailing comma start equals the size; substr still accepts that and yields an empty
    // entry.
    while (start <= whole.size()) {
        const std::size_t comma = whole.find(',', start);
        const std::size_t end = comma == std::string::npos ? whole.size() : comma;
        const std::string entry = rt::Trim(whole.substr(start, end - start));
        if (!entry.empty()) {
            std::int32_t id = 0;
            const auto [ptr, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), id);
            // from_chars stops at the first unusable character, so "12a" parses as 12 but leaves
            // ptr short of the end; a value beyond 32 bits sets ec.
            if (ec != std::errc() || ptr != entry.data() + entry.size()) {
                list.ids.clear();
                list.refused = entry;
                return list;
            }
            list.ids.push_back(id);
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return list;
}

}  // namespace editor
