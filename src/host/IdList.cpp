/*
 * Converts comma-separated text to 32-bit ids and back; text from JoinIds reads back through
 * ParseIdList as the same ids in the same order.
 */
#include "host/IdList.h"

#include <cmath>

#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace document {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::int32_t parseId(std::string_view entry) {
    double d = 0;
    // The range test must precede the cast, which is undefined for a double outside int32; 2.5
    // fails the floor test and 2147483648 the range test, so both raise.
    if (rt::parseNumber(entry, d) && std::isfinite(d) && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
        return static_cast<std::int32_t>(d);
    rt::raise(rt::err::TypeMismatch, "El identificador \"" + std::string(entry) + "\" de la lista no es un número.");
}

}  // namespace

std::vector<std::int32_t> ParseIdList(std::string_view text) {
    std::vector<std::int32_t> ids;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = trim(text.substr(0, comma));
        // Blank entries are skipped: "3,, 7," gives 3 and 7, and blank text gives an empty list.
        if (!entry.empty()) ids.push_back(parseId(entry));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return ids;
}

std::string JoinIds(const std::vector<std::int32_t>& ids) {
    if (ids.empty()) rt::raise(rt::err::InvalidProcedureCall, "La lista de identificadores está vacía.");
    std::string out;
    for (std::int32_t id : ids) {
        // Each id adds at least one digit, so out is empty only before the first.
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

}  // namespace document
