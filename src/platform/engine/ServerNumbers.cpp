#include "platform/engine/ServerNumbers.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

#include "runtime/Decimal.h"

namespace engine {

namespace {

// At most 15 digits: the whole of them below 2^53, held exactly by a double.
constexpr int kExactDigits = 15;

}  // namespace

double readServerDouble(const char* text, std::size_t length) {
    // [-]digits[.digits] with at most 15 significant digits: the digits as a whole number and the
    // count of decimals, both exact in a double, so one division rounds as strtod does.
    const char* p = text;
    const char* end = text + length;
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t whole = 0;
    int digits = 0;
    int decimals = 0;
    bool anyDigit = false;
    bool point = false;
    for (; p != end; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (whole != 0 || c != '0') ++digits;
            whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (p == end && anyDigit && digits <= kExactDigits && decimals <= rt::decimal::kLargestExactPower) {
        const double d = static_cast<double>(whole) / rt::decimal::kExactPowersOfTen[decimals];
        return negative ? -d : d;
    }
    double d = 0;
    const auto read = std::from_chars(text, end, d);
    return read.ec == std::errc() && read.ptr == end ? d : std::strtod(text, nullptr);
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
        if (q == end) return negative ? -n : n;
    }
    long long n = 0;
    const auto read = std::from_chars(text, end, n);
    return read.ec == std::errc() && read.ptr == end ? n : std::strtoll(text, nullptr, 10);
}

}  // namespace engine
