#include "runtime/Decimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace rt::decimal {

namespace {

// Reads to_chars scientific output "-d.ddde+XX".
Digits parseScientific(const char* first, const char* last) {
    Digits d;
    const char* p = first;
    if (p != last && *p == '-') {
        d.negative = true;
        ++p;
    }
    int exponent = 0;
    for (; p != last; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digits.push_back(*p);
        } else if (*p == 'e') {
            std::from_chars(p[1] == '+' ? p + 2 : p + 1, last, exponent);
            break;
        }
    }
    d.point = exponent + 1;
    const auto lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return d;
    }
    const auto trail = d.digits.find_last_not_of('0');
    d.digits = d.digits.substr(lead, trail - lead + 1);
    d.point -= static_cast<int>(lead);
    return d;
}

}  // namespace

bool roundHalfAwayBinary(double x, int decimals, double& out) {
    if (decimals > kLargestExactPower || decimals < -kLargestExactPower) return false;
    const bool scaleUp = decimals >= 0;
    const double power = kExactPowersOfTen[scaleUp ? decimals : -decimals];
    const double ax = std::fabs(x);
    // y is ax in units of the rounding place, off by at most an ulp of y; below 2^47 that is
    // under 1/32, and the shortest digits of ax lie within the same distance.
    const double y = scaleUp ? ax * power : ax / power;
    if (!(y < 0x1p47)) return false;
    // 0 <= y < 2^47: its whole part through a whole number is exact (and no call to floor).
    const double whole = static_cast<double>(static_cast<std::int64_t>(y));
    const double fraction = y - whole;  // exact
    bool up = fraction > 0.5;
    if (fraction > 0.375 && fraction < 0.625) {
        // Near the half H = (whole + 1/2) places the digits decide. The double nearest H is
        // exact arithmetic on exact operands rounded once. When it is ax, H reads back as ax and
        // no shorter decimal lies that close (decimals one place finer are 1/10 apart, ax's
        // rounding interval is under 1/32 wide): the shortest digits are H itself, rounded up.
        // Otherwise H lies outside ax's interval and the digits are on ax's side of it.
        const double twiceHalf = 2.0 * whole + 1.0;
        const double half = scaleUp ? twiceHalf / (2.0 * power) : twiceHalf * power * 0.5;
        up = ax >= half;
    }
    const double units = whole + (up ? 1.0 : 0.0);
    if (units == 0.0) {
        out = 0.0;  // no digits left: zero without a sign, as toDouble gives
        return true;
    }
    // units and power are exact, so one division (product) rounds the decimal to its nearest
    // double, as reading the digits back does.
    const double value = scaleUp ? units / power : units * power;
    out = x < 0 ? -value : value;
    return true;
}

Digits fromDouble(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    return parseScientific(buf, r.ptr);
}

void round(Digits& d, int decimals, bool halfEven) {
    const long keepLong = static_cast<long>(d.point) + decimals;
    if (d.digits.empty() || keepLong >= static_cast<long>(d.digits.size())) return;
    if (keepLong < 0) {  // the first digit lies beyond the rounding place: less than half
        d.digits.clear();
        d.point = 0;
        return;
    }
    const auto keep = static_cast<std::size_t>(keepLong);
    const char next = d.digits[keep];
    bool up;
    if (next != '5') {
        up = next > '5';
    } else if (keep + 1 < d.digits.size()) {
        up = true;  // digits keep no trailing zeros, so more digits means above half
    } else if (halfEven) {
        up = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
    } else {
        up = true;
    }
    d.digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    const auto trail = d.digits.find_last_not_of('0');
    if (trail == std::string::npos) {
        d.digits.clear();
        d.point = 0;
    } else {
        d.digits.resize(trail + 1);
    }
}

double toDouble(const Digits& d) {
    if (d.digits.empty()) return 0.0;
    std::string text = d.digits;
    text += 'e';
    text += std::to_string(d.point - static_cast<int>(d.digits.size()));
    double value = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range) value = d.point > 0 ? HUGE_VAL : 0.0;
    return d.negative ? -value : value;
}

std::string integerDigits(const Digits& d) {
    if (d.point <= 0 || d.digits.empty()) return {};
    const auto point = static_cast<std::size_t>(d.point);
    if (point >= d.digits.size()) return d.digits + std::string(point - d.digits.size(), '0');
    return d.digits.substr(0, point);
}

std::string fractionDigits(const Digits& d, int decimals) {
    std::string out;
    if (decimals <= 0) return out;
    if (!d.digits.empty()) {
        if (d.point < 0) out.assign(static_cast<std::size_t>(-d.point), '0');
        if (d.point < static_cast<int>(d.digits.size()))
            out += d.digits.substr(static_cast<std::size_t>(d.point > 0 ? d.point : 0));
    }
    out.resize(static_cast<std::size_t>(decimals), '0');
    return out;
}

}  // namespace rt::decimal
