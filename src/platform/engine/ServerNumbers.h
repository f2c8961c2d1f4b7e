// The numbers a PostgreSQL server writes as text (int2/int4/int8, float4/float8, numeric), read
// exactly as strtod and strtoll read them: plain texts of a few digits (most of a document's
// amounts, rates and ids) on a short path, anything else (exponents, long digit strings, NaN,
// Infinity, out of range) by the standard library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/Decimal.h"

namespace engine {

// The standard library's reading, for any text.
double readServerDoubleAnyway(const char* text, std::size_t length);

// Inline, for it is asked of every number a server's row holds.
inline double readServerDouble(const char* text, std::size_t length) {
    // [-]digits[.digits] with at most 15 digits in all (leading zeros counted too): the digits as
    // a whole number and the count of decimals, both exact in a double, so one division rounds
    // as strtod does.
    const char* p = text;
    const char* end = text + length;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    std::uint64_t whole = 0;
    const char* first = p;
    for (; p != end && digit(*p); ++p) whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    const auto integral = p - first;
    decltype(p - first) decimals = 0;
    if (p != end && *p == '.') {
        const char* fraction = ++p;
        for (; p != end && digit(*p); ++p) whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
        decimals = p - fraction;
    }
    constexpr int kExactDigits = 15;  // their whole below 2^53, held exactly by a double
    if (p == end && integral + decimals > 0 && integral + decimals <= kExactDigits &&
        decimals <= rt::decimal::kLargestExactPower) {
        const double d = static_cast<double>(whole) / rt::decimal::kExactPowersOfTen[decimals];
        return negative ? -d : d;
    }
    return readServerDoubleAnyway(text, length);
}
long long readServerWhole(const char* text, std::size_t length);

}  // namespace engine
