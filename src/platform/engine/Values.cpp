/*
 * Turns loosely typed values into numbers, ids, dates and display text. At the centre is
 * readNumber: its Variant form goes by the type and passes strings to the text form, which strips
 * blanks, a sign and a currency symbol before parsing. toNumber turns a failed read into 0, and
 * toId and the rounding getValue build on it, so unreadable input gives 0 there instead of an
 * error. The remaining functions stand mostly alone: padding, splitting serial numbers, month
 * lengths and currency text.
 */
#include "platform/engine/Values.h"

#include <cmath>

#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace engine {

namespace {

// Byte length of the blank that starts at i (space, tab, line breaks, no-break and thin
// spaces), 0 when none does.
std::size_t blankAt(std::string_view s, std::size_t i) {
    // Needs i inside the text. The longer blanks are matched by their UTF-8 bytes, with the length
    // tested first, so a sequence cut off at the end is not a blank.
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return 1;
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xA0) return 2;
    if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
        const unsigned char d = static_cast<unsigned char>(s[i + 2]);
        if (d == 0x89 || d == 0xAF) return 3;  // thin space, narrow no-break space
    }
    return 0;
}

std::string withoutBlanks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        if (std::size_t n = blankAt(s, i)) {
            i += n;
            continue;
        }
        out.push_back(s[i++]);
    }
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNumberChar(char c) { return isDigit(c) || c == '.' || c == ',' || c == '-' || c == '+'; }

// A currency symbol: letters and money signs with at least one money sign ("$", "US$", "€",
// "£", "¥"), or a three-letter ISO code in capitals ("MXN").
bool isCurrencySymbol(std::string_view sym) {
    static constexpr std::string_view signs[] = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"};
    bool hasSign = false;
    for (std::size_t i = 0; i < sym.size();) {
        bool matched = false;
        for (auto sign : signs) {
            // substr stops at the end of the text, so a sign with missing bytes does not match.
            if (sym.substr(i, sign.size()) == sign) {
                hasSign = matched = true;
                i += sign.size();
                break;
            }
        }
        if (matched) continue;
        const char c = sym[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
        ++i;
    }
    if (hasSign) return true;
    // Without a money sign only three capitals will do: "MXN" passes, "MX" and "mxn" do not.
    return sym.size() == 3 && std::all_of(sym.begin(), sym.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool isBlankText(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = blankAt(s, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

}  // namespace

bool readNumber(std::string_view text, double& out) {
    const std::string s = withoutBlanks(text);
    // Blank text is a successful read of 0, not a failure.
    if (s.empty()) {
        out = 0;
        return true;
    }
    std::size_t p = 0;
    const std::size_t n = s.size();
    bool negative = false;
    bool signTaken = false;
    // Reads one sign at most and records it, so that a second one can be refused further down.
    auto takeSign = [&] {
        if (p < n && (s[p] == '-' || s[p] == '+')) {
            negative = s[p] == '-';
            ++p;
            signTaken = true;
        }
    };
    takeSign();
    // A symbol in front of the digits, possibly followed by the sign ("$-12").
    std::size_t q = p;
    while (q < n && !isNumberChar(s[q])) ++q;
    const bool leadingSymbol = q > p;
    if (leadingSymbol) {
        if (!isCurrencySymbol(std::string_view(s).substr(p, q - p))) return false;
        p = q;
        // "-$12" and "$-12" both give -12. In "-$-12" the second sign is left in place and the
        // check on the body refuses it.
        if (!signTaken) takeSign();
    }
    // A symbol after the digits ("1,234.56 US$").
    std::size_t e = n;
    while (e > p && !isDigit(s[e - 1]) && s[e - 1] != '.') --e;
    // Whatever follows the last digit or point has to be a symbol, and only one side may have one:
    // "12MXN" reads, while "$12MXN" and "12-" do not.
    if (e < n) {
        if (leadingSymbol || !isCurrencySymbol(std::string_view(s).substr(e))) return false;
    }
    std::string body;
    body.reserve(e - p);
    // Commas are dropped wherever they stand and never act as a decimal mark: "1,234.56" becomes
    // 1234.56 and "12,5" becomes 125.
    for (std::size_t i = p; i < e; ++i)
        if (s[i] != ',') body.push_back(s[i]);
    if (body.empty() || (signTaken && (body[0] == '-' || body[0] == '+'))) return false;
    double v = 0;
    // The output is written only after this last test, so a failed read leaves the caller's value
    // as it was.
    if (!rt::parseNumber(body, v) || !std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

bool readNumber(const rt::Variant& value, double& out) {
    switch (value.type()) {
        case rt::VarType::Empty:
        case rt::VarType::Null:
            out = 0;
            return true;
        case rt::VarType::Boolean:
            // True counts as -1, the Visual Basic convention.
            out = value.boolValue() ? -1.0 : 0.0;
            return true;
        case rt::VarType::Integer:
            out = value.intValue();
            return true;
        case rt::VarType::Long:
            out = value.longValue();
            return true;
        case rt::VarType::Double:
            out = value.doubleValue();
            return true;
        case rt::VarType::Currency:
            // The scaled integer counts ten-thousandths: 12345 is 1.2345.
            out = static_cast<double>(value.currencyScaled()) / 10000.0;
            return true;
        case rt::VarType::Date:
            out = value.dateValue();
            return true;
        case rt::VarType::String:
            return readNumber(std::string_view(value.str()), out);
        default:
            return false;
    }
}

// A result of 0 may mean zero, blank or unreadable; use readNumber where the difference matters.
double toNumber(const rt::Variant& value) {
    double v = 0;
    return readNumber(value, v) ? v : 0.0;
}

std::int32_t toId(const rt::Variant& value) {
    const double d = toNumber(value);
    // Tested before the cast, which is undefined for a double outside the integer's range. The
    // limit is the same on both sides, so -2147483648 gives 0 as well.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0) return 0;
    return static_cast<std::int32_t>(std::llround(d));
}

// Only Null, Empty and blank text become a Long 0; other values come back unchanged, including
// text that is not a number.
rt::Variant getValue(const rt::Variant& x) {
    if (x.isNull() || x.isEmpty()) return rt::Variant(std::int32_t{0});
    if (x.isString() && isBlankText(x.str())) return rt::Variant(std::int32_t{0});
    return x;
}

std::string textOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

double getValue(const rt::Variant& x, int decimals) {
    return rt::roundHalfAway(toNumber(x), decimals < 0 ? 0 : decimals);
}

// Values that hold no date, blank text among them, give Null; the rest go through CDate and come
// back as ISO text.
rt::Variant GetFormatedDateValue(const rt::Variant& x) {
    if (x.isNull() || x.isEmpty() || x.isNothing() || x.isMissing()) return rt::Variant::null();
    if (x.isString() && isBlankText(x.str())) return rt::Variant::null();
    return rt::Variant(rt::isoDateTime(rt::CDate(x)));
}

// Pads up to width and never cuts a longer text. Only the first character of fill is used, or a
// space when it is empty. Side "L" keeps the text on the left: "7" to width 3 with "0" gives
// "700", and with another side "007".
std::string Pad(const rt::Variant& value, std::int32_t width, std::string_view fill, std::string_view side) {
    std::string text = (value.isNull() || value.isEmpty()) ? std::string() : rt::CStr(value);
    const std::int64_t have = static_cast<std::int64_t>(rt::Len(text));
    if (width <= have) return text;
    const std::string unit = fill.empty() ? std::string(" ") : rt::Left(fill, 1);
    std::string padding;
    for (std::int64_t i = have; i < width; ++i) padding += unit;
    if (rt::iequals(rt::Trim(side), "L")) return text + padding;
    return padding + text;
}

// Splits before the run of digits at the end: "A1-0012" gives "A1-". A serial of digits alone has
// an empty prefix.
std::string GetSerialNumberPrefix(std::string_view serial) {
    std::size_t end = serial.size();
    while (end > 0 && isDigit(serial[end - 1])) --end;
    return std::string(serial.substr(0, end));
}

// The other half of the same split, kept as text so that leading zeros survive: "A1-0012" gives
// "0012". Joined to the prefix it gives the serial back.
std::string GetSerialNumberNumValue(std::string_view serial) {
    std::size_t end = serial.size();
    while (end > 0 && isDigit(serial[end - 1])) --end;
    return std::string(serial.substr(end));
}

std::int32_t GetLastDayMonth(const rt::Variant& date) {
    const double d = rt::CDate(date);
    const int year = rt::Year(d);
    const int month = rt::Month(d);
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Centuries are leap years only when divisible by 400: 2000 has a 29 February, 1900 does not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

std::string formatCurrencyText(double amount, std::string_view symbol, bool symbolRight) {
    const double v = rt::roundHalfAway(amount, 2);
    // The limit keeps the cents below 9 * 10^17, within a long long.
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e15) rt::raise(rt::err::Overflow);
    const long long cents = std::llround(std::fabs(v) * 100.0);
    const bool negative = v < 0 && cents != 0;
    const std::string whole = std::to_string(cents / 100);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes wherever the digits still to come are a multiple of three: "1234567" gets
        // one at 6 and at 3 left, giving "1,234,567".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
        grouped.push_back(whole[i]);
    }
    const int fraction = static_cast<int>(cents % 100);
    grouped.push_back('.');
    grouped.push_back(static_cast<char>('0' + fraction / 10));
    grouped.push_back(static_cast<char>('0' + fraction % 10));
    std::string out = negative ? "-" : "";
    // The minus leads in both layouts: -1234.5 with "$" gives "-$1,234.50" or, with the symbol on
    // the right, "-1,234.50 $".
    if (symbolRight) {
        out += grouped;
        if (!symbol.empty()) {
            out.push_back(' ');
            out += symbol;
        }
    } else {
        out += symbol;
        out += grouped;
    }
    return out;
}

}  // namespace engine
