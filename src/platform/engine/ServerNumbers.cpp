/*
 * Reads number texts in full, trying a strict parse first and falling back to the C library's
 * reading.
 */
#include "platform/engine/ServerNumbers.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace engine {

double readServerDoubleAnyway(const char* text, std::size_t length) {
    double d = 0;
    const auto read = std::from_chars(text, text + length, d);
    // The fallback ignores `length`, so the text must end with a NUL; "1e400" is out of range for
    // from_chars and becomes infinity here.
    return read.ec == std::errc() && read.ptr == text + length ? d : std::strtod(text, nullptr);
}

long long readServerWhole(const char* text, std::size_t length) {
    // Up to 18 digits cannot overflow.
    const char* p = text;
    const char* end = text + length;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    if (p != end && end - p <= 18) {
        long long n = 0;
        const char* q = p;
        for (; q != end && *q >= '0' && *q <= '9'; ++q) n = n * 10 + (*q - '0');
        // "-42" returns here; "12.5" stops at the point and ends up in strtoll, giving 12.
        if (q == end) return negative ? -n : n;
    }
    long long n = 0;
    const auto read = std::from_chars(text, end, n);
    return read.ec == std::errc() && read.ptr == end ? n : std::strtoll(text, nullptr, 10);
}

}  // namespace engine
