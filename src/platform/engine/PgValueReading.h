// How a server's answer is read, value by value: each column's reading chosen once from its type
// (not per value), each value made as the language's value or read straight into a typed place.
// Made inline where each value is read: a call a value cost more than its reading.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/engine/LibPq.h"
#include "platform/engine/RowValues.h"
#include "platform/engine/ServerNumbers.h"
#include "runtime/Variant.h"

namespace engine {

DOCUMENTS_USE_LIBPQ

// How a column's values are read, from its type.
enum class PgRead : unsigned char { Flag, Whole, Wide, Number, Text };

inline PgRead pgReadOf(Oid type) {
    // Type numbers of the server's built-in types read back as numbers or Booleans.
    constexpr Oid kPgBool = 16;
    constexpr Oid kPgInt8 = 20;
    constexpr Oid kPgInt2 = 21;
    constexpr Oid kPgInt4 = 23;
    constexpr Oid kPgFloat4 = 700;
    constexpr Oid kPgFloat8 = 701;
    constexpr Oid kPgNumeric = 1700;
    switch (type) {
        case kPgBool:
            return PgRead::Flag;
        case kPgInt2:
        case kPgInt4:
            return PgRead::Whole;
        case kPgInt8:
            return PgRead::Wide;
        case kPgFloat4:
        case kPgFloat8:
        case kPgNumeric:
            return PgRead::Number;
        default:
            return PgRead::Text;
    }
}

// The value at a row and column as the language's value (see PgRows).
[[gnu::always_inline]] inline rt::Variant pgValue(const PGresult* res, int row, int col, PgRead read) {
    const char* text = PQgetvalue(res, row, col);
    std::size_t length = 0;
    if (read == PgRead::Text) {
        length = static_cast<std::size_t>(PQgetlength(res, row, col));
        // A NULL reads as an empty text: only an empty one needs asking.
        if (length == 0 && PQgetisnull(res, row, col)) return rt::Variant::null();
    } else {
        // A number or a flag is never an empty text: an empty one is a NULL.
        if (text[0] == '\0') return rt::Variant::null();
        length = std::strlen(text);
    }
    switch (read) {
        case PgRead::Flag:
            return rt::Variant(text[0] == 't');
        case PgRead::Whole:
            return rt::Variant(static_cast<std::int32_t>(readServerWhole(text, length)));
        case PgRead::Wide: {
            const long long n = readServerWhole(text, length);
            if (n >= INT32_MIN && n <= INT32_MAX) return rt::Variant(static_cast<std::int32_t>(n));
            return rt::Variant(static_cast<double>(n));
        }
        case PgRead::Number:
            return rt::Variant(readServerDouble(text, length));
        case PgRead::Text:
            break;
    }
    return rt::Variant(std::string_view(text, length));
}

// The typed reads give what pgValue would, told by the column's reading: a number or a flag is
// never an empty text (an empty one is a NULL); a text is NULL only when libpq says so.

inline RowValues::Found pgNullOrOther(const PGresult* res, int row, int col) {
    return PQgetisnull(res, row, col) ? RowValues::Found::Null : RowValues::Found::Other;
}

[[gnu::always_inline]] inline RowValues::Found pgWholeNumber(const PGresult* res, int row, int col, PgRead read,
                                                             std::int32_t& out) {
    using Found = RowValues::Found;
    if (read != PgRead::Whole && read != PgRead::Wide) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    if (text[0] == '\0') return Found::Null;
    const long long n = readServerWhole(text);
    if (n < INT32_MIN || n > INT32_MAX) return Found::Other;
    out = static_cast<std::int32_t>(n);
    return Found::Value;
}

[[gnu::always_inline]] inline RowValues::Found pgNumber(const PGresult* res, int row, int col, PgRead read,
                                                        double& out) {
    using Found = RowValues::Found;
    if (read == PgRead::Text || read == PgRead::Flag) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    if (text[0] == '\0') return Found::Null;
    if (read == PgRead::Number)
        out = readServerDouble(text);
    else if (read == PgRead::Whole)
        out = static_cast<std::int32_t>(readServerWhole(text));
    else
        out = static_cast<double>(readServerWhole(text));
    return Found::Value;
}

[[gnu::always_inline]] inline RowValues::Found pgText(const PGresult* res, int row, int col, PgRead read,
                                                      std::string_view& out) {
    using Found = RowValues::Found;
    if (read != PgRead::Text) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    // A NULL reads as an empty text: only an empty one needs asking.
    if (text[0] == '\0') {
        if (PQgetisnull(res, row, col)) return Found::Null;
        out = std::string_view();
        return Found::Value;
    }
    out = std::string_view(text, static_cast<std::size_t>(PQgetlength(res, row, col)));
    return Found::Value;
}

// A flag: the server's own, or a number in a column declared as a flag (-1/0), which reads as
// whether it is not 0.
[[gnu::always_inline]] inline RowValues::Found pgFlag(const PGresult* res, int row, int col, PgRead read,
                                                      bool declaredFlag, bool& out) {
    using Found = RowValues::Found;
    const bool number = read == PgRead::Whole || read == PgRead::Wide || read == PgRead::Number;
    if (read != PgRead::Flag && !(declaredFlag && number)) return pgNullOrOther(res, row, col);
    const char* text = PQgetvalue(res, row, col);
    if (text[0] == '\0') return Found::Null;
    if (read == PgRead::Flag)
        out = text[0] == 't';
    else
        out = readServerDouble(text, std::strlen(text)) != 0;
    return Found::Value;
}

}  // namespace engine
