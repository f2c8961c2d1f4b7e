// The numbers a PostgreSQL server writes as text (int2/int4/int8, float4/float8, numeric), read
// exactly as strtod and strtoll read them: plain texts of a few digits (most of a document's
// amounts, rates and ids) on a short path, anything else (exponents, long digit strings, NaN,
// Infinity, out of range) by the standard library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/Decimal.h"

namespace engine {

// The standard library's reading, for any text.
double readServerDoubleAnyway(const char* text, std::size_t length);

// The short reading of readServerDouble: [-]digits[.digits] with at most 15 digits in all (leading
// zeros counted too): the digits as a whole number and the count of decimals, both exact in a
// double, so one division rounds as strtod does. `atEnd` tells the text's end. False for any
// other text.
template <class AtEnd>
[[gnu::always_inline]] inline bool readShortServerDouble(const char* text, AtEnd atEnd, double& out) {
    const char* p = text;
    const bool negative = !atEnd(p) && *p == '-';
    if (negative) ++p;
    auto digit = [](char c) { return static_cast<unsigned char>(c - '0') < 10; };
    std::uint64_t whole = 0;
    const char* first = p;
    for (; !atEnd(p) && digit(*p); ++p) whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    const auto integral = p - first;
    decltype(p - first) decimals = 0;
    if (!atEnd(p) && *p == '.') {
        const char* fraction = ++p;
        for (; !atEnd(p) && digit(*p); ++p) whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
        decimals = p - fraction;
    }
    constexpr int kExactDigits = 15;  // their whole below 2^53, held exactly by a double
    if (!atEnd(p) || integral + decimals == 0 || integral + decimals > kExactDigits ||
        decimals > rt::decimal::kLargestExactPower)
        return false;
    const double d = static_cast<double>(whole) / rt::decimal::kExactPowersOfTen[decimals];
    out = negative ? -d : d;
    return true;
}

// Inline, for it is asked of every number a server's row holds.
inline double readServerDouble(const char* text, std::size_t length) {
    const char* end = text + length;
    double d = 0;
    if (readShortServerDouble(
            text, [end](const char* p) { return p == end; }, d))
        return d;
    return readServerDoubleAnyway(text, length);
}
// The same of a text that ends with a NUL (as libpq hands each value), without measuring it first.
[[gnu::always_inline]] inline double readServerDouble(const char* text) {
    double d = 0;
    if (readShortServerDouble(
            text, [](const char* p) { return *p == '\0'; }, d))
        return d;
    return readServerDoubleAnyway(text, std::strlen(text));
}

long long readServerWhole(const char* text, std::size_t length);
// The same of a text that ends with a NUL: up to 18 digits without measuring it first.
[[gnu::always_inline]] inline long long readServerWhole(const char* text) {
    const char* p = text + (*text == '-' ? 1 : 0);
    long long n = 0;
    const char* q = p;
    for (; static_cast<unsigned char>(*q - '0') < 10 && q - p < 18; ++q) n = n * 10 + (*q - '0');
    if (*q == '\0' && q != p) return *text == '-' ? -n : n;
    return readServerWhole(text, std::strlen(text));
}

}  // namespace engine
