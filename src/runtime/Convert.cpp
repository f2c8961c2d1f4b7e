/*
 * Converts, compares and calculates with Variant values by the language's rules. Most numeric
 * conversions go through numberOf, which reads text with parseNumber; the typed conversions then
 * add their own rounding and range checks. In the other direction CStr writes values as text, with
 * numberToChars producing the digits of a Double. The operators choose a result kind from both
 * operands and widen or raise when the result does not fit. Null raises in the plain conversions
 * but passes through the operators as Null. The functions keep no state, so they can be called in
 * any order.
 */
#include "runtime/Convert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

#include "runtime/DateTime.h"
#include "runtime/Decimal.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace rt {

namespace {

constexpr std::int32_t kInvalidUseOfNull = 94;
// A Currency is a 64-bit integer counting ten-thousandths, so the limit is 9223372036854775807 /
// 10000.
constexpr double kMaxCurrency = 922337203685477.5807;
constexpr double kMinDateSerial = -657434.0;
constexpr double kMaxDateSerial = 2958465.99999999;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Returns -1 for a character that is no hex digit, which isRadixDigit relies on to reject it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "&H..." / "&O..." literal digits (after the prefix). As the language does, up to four hex
// digits (six octal) make a 16-bit Integer and up to eight hex (eleven octal) a 32-bit Long,
// so "&HFFFF" is -1. Returns false when there are too many digits.
bool radixValue(std::string_view digits, int radix, double& out) {
    // The digits must already have passed isRadixDigit, since the -1 of an invalid one would be
    // added as a huge unsigned number. The digit count matters as well as the value: "FFFF" gives
    // -1, but "0FFFF" has five digits, skips the 16-bit case and gives 65535.
    std::uint64_t v = 0;
    for (char c : digits) v = v * static_cast<unsigned>(radix) + static_cast<unsigned>(hexDigit(c));
    if (v <= 0xFFFF && digits.size() <= (radix == 16 ? 4u : 6u)) {
        out = static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        return true;
    }
    if (v <= 0xFFFFFFFFu) {
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return true;
    }
    return false;
}

bool isRadixDigit(char c, int radix) {
    const int d = hexDigit(c);
    return d >= 0 && d < radix;
}

// Succeeds only if the whole text is consumed and the value is in range for a double. from_chars
// ignores the locale, so the point is the decimal sign on every machine; it also refuses a leading
// '+', which is why callers leave that sign out.
double parseClean(const std::string& clean, bool& ok) {
    double value = 0.0;
    const auto r = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    ok = r.ec == std::errc() && r.ptr == clean.data() + clean.size();
    return value;
}

double currencyValue(const Variant& v) { return static_cast<double>(v.currencyScaled()) / 10000.0; }

// The value of a number-like Variant; raises for Null (94) and for what is not a number (13).
double numberOf(const Variant& v) {
    // Empty counts as 0 and True as -1. Text has to be a complete number for parseNumber:
    // "1,234.5" gives 1234.5, while "abc" and "" raise a type mismatch.
    switch (v.type()) {
        case VarType::Empty:
            return 0.0;
        case VarType::Null:
            raise(kInvalidUseOfNull);
        case VarType::Boolean:
            return v.boolValue() ? -1.0 : 0.0;
        case VarType::Integer:
            return v.intValue();
        case VarType::Long:
            return v.longValue();
        case VarType::Double:
            return v.doubleValue();
        case VarType::Currency:
            return currencyValue(v);
        case VarType::Date:
            return v.dateValue();
        case VarType::String: {
            double d = 0.0;
            if (!parseNumber(v.str(), d)) raise(err::TypeMismatch);
            return d;
        }
        default:
            raise(err::TypeMismatch);
    }
}

std::string currencyToString(std::int64_t scaled) {
    const bool negative = scaled < 0;
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
    // counterpart does not fit a signed integer.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    std::string out = negative ? "-" : "";
    out += std::to_string(magnitude / 10000);
    // Adding 10000 and dropping the first digit keeps the leading zeros of the fraction. For 10500
    // the remainder 500 becomes "10500", then "0500", and without trailing zeros "05", so the
    // result is "1.05".
    std::string fraction = std::to_string(magnitude % 10000 + 10000).substr(1);
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

double checkDate(double serial) {
    // Written as a negated range test so that NaN, which fails every comparison, raises as well.
    if (!(serial >= kMinDateSerial && serial <= kMaxDateSerial)) raise(err::Overflow);
    return serial;
}

// Numeric kinds of the arithmetic operators, in promotion order.
enum class NumKind { Integer, Long, Currency, Double, Date };

// Empty and Boolean take part as Integer, so True + True is the Integer -2. Null, objects and
// arrays have no kind and raise; the operators deal with Null before calling this.
NumKind kindOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Boolean:
        case VarType::Integer:
            return NumKind::Integer;
        case VarType::Long:
            return NumKind::Long;
        case VarType::Currency:
            return NumKind::Currency;
        case VarType::Date:
            return NumKind::Date;
        case VarType::Double:
        case VarType::String:
            return NumKind::Double;  // numeric text counts as a Double
        default:
            raise(err::TypeMismatch);
    }
}

// An integer result in the narrowest of Integer, Long or Double that holds it, starting at
// `kind` (the language widens on overflow instead of failing).
Variant integerResult(std::int64_t r, NumKind kind) {
    // Integer 200 * 200 = 40000 does not fit 16 bits and comes back as a Long. A result never
    // narrows below the starting kind: Long 1 + 1 stays a Long.
    if (kind == NumKind::Integer && r >= INT16_MIN && r <= INT16_MAX) return Variant(static_cast<std::int16_t>(r));
    if (r >= INT32_MIN && r <= INT32_MAX) return Variant(static_cast<std::int32_t>(r));
    return Variant(static_cast<double>(r));
}

Variant currencyResult(double amount) {
    // The limit is tested before rounding, and the negated form makes NaN raise too.
    if (!(std::fabs(amount) <= kMaxCurrency)) raise(err::Overflow);
    return Variant::currency(roundHalfEven(amount, 4));
}

Variant doubleResult(double d) {
    // An infinite or NaN result becomes an overflow error instead of being stored in a Variant.
    if (!std::isfinite(d)) raise(err::Overflow);
    return Variant(d);
}

// The exact integer behind an operand of kind Integer or Long. The default covers Empty, which
// counts as 0.
std::int64_t integerOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean:
            return v.boolValue() ? -1 : 0;
        case VarType::Integer:
            return v.intValue();
        case VarType::Long:
            return v.longValue();
        default:
            return 0;
    }
}

enum class Op { Add, Subtract, Multiply };

// The result kind is the later of the two kinds in NumKind, so Integer with Currency gives
// Currency, and Currency with Double gives Double. Dates are handled separately before that
// choice.
Variant arithmetic(const Variant& a, const Variant& b, Op op) {
    if (a.isNull() || b.isNull()) return Variant::null();
    NumKind ka = kindOf(a);
    NumKind kb = kindOf(b);
    const double x = numberOf(a);
    const double y = numberOf(b);
    const double r = op == Op::Add ? x + y : (op == Op::Subtract ? x - y : x * y);
    if (ka == NumKind::Date || kb == NumKind::Date) {
        // The difference of two dates is a plain number of days, and a product with a date is a
        // plain Double too. Other sums and differences stay a Date and must lie in the date range:
        // a date plus 1 is the next day.
        if (op == Op::Multiply || (op == Op::Subtract && ka == NumKind::Date && kb == NumKind::Date))
            return doubleResult(r);
        return Variant::date(checkDate(r));
    }
    const NumKind k = std::max(ka, kb);
    switch (k) {
        case NumKind::Integer:
        case NumKind::Long: {
            // Integers are recalculated in 64 bits, which hold the product of any two Longs
            // exactly; the double in r would lose low digits beyond 2^53.
            const std::int64_t i = integerOf(a), j = integerOf(b);
            return integerResult(op == Op::Add ? i + j : (op == Op::Subtract ? i - j : i * j), k);
        }
        case NumKind::Currency:
            return currencyResult(r);
        default:
            return doubleResult(r);
    }
}

int sign(double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

}  // namespace

// Accepts the text only if all of it, apart from outer blanks, is one number. out is written only
// on success, so a caller's value survives a failure.
bool parseNumber(std::string_view text, double& out) {
    std::string_view s = trimBlanks(text);
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = s[1];
        const int radix = (kind == 'H' || kind == 'h') ? 16 : ((kind == 'O' || kind == 'o') ? 8 : 0);
        const std::string_view digits = s.substr(2);
        // A prefix needs a known letter and at least one digit. "&H10" is 16; "&H1G" is refused
        // here, while Val reads it as 1.
        if (radix == 0 || digits.empty()) return false;
        for (char c : digits)
            if (!isRadixDigit(c, radix)) return false;
        return radixValue(digits, radix, out);
    }
    std::string clean;
    clean.reserve(s.size());
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') clean.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    const auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    for (; i < s.size(); ++i) {
        if (isDigit(i)) {
            clean.push_back(s[i]);
            // The comma is skipped only after a digit and in front of one, so "1,234" reads as
            // 1234, while ",5" and "1,,2" end the loop early and are refused. Group lengths are
            // not checked.
            anyDigit = true;
        } else if (s[i] == ',' && anyDigit && isDigit(i + 1)) {
            // a thousands separator between digits
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        clean.push_back('.');
        for (++i; isDigit(i); ++i) {
            clean.push_back(s[i]);
            anyDigit = true;
        }
    }
    // Refuses a sign or a point standing alone; ".5" and "5." both have a digit and go on.
    if (!anyDigit) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        // Both E and D mark an exponent and are written as 'e' for from_chars: "1D3" becomes
        // "1e3", which is 1000. A mark without digits after it fails the whole text.
        clean.push_back('e');
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean.push_back(s[i++]);
        if (!isDigit(i)) return false;
        for (; isDigit(i); ++i) clean.push_back(s[i]);
    }
    // Anything left over, as in "12 kg", means the text is not a number.
    if (i != s.size()) return false;
    bool ok = false;
    const double value = parseClean(clean, ok);
    if (!ok) return false;
    out = value;
    return true;
}

// Writes the number with at most 15 significant digits and returns the length; no terminator is
// added. out needs room for kNumberTextSize characters. NaN and infinities write nothing and
// return 0, so callers that want words for them must test first, as numberToString does.
std::size_t numberToChars(double d, char* out) noexcept {
    if (!std::isfinite(d)) return 0;
    // A whole number of up to 15 digits is its digits.
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return static_cast<std::size_t>(std::to_chars(out, out + kNumberTextSize, static_cast<long long>(d)).ptr - out);
    // An amount or a rate (up to four decimals) is its digits with the point put back: the decimal
    // that reads back as the number has at most 15 digits, so it is the text below too.
    if (const double a = std::fabs(d); a >= 1e-4 && a < 1e11) {
        // Tries one to four decimals and takes the first that reproduces the number exactly. For
        // 0.05, one decimal gives 0 and fails; two give 5, and 5 / 100 equals the number, so the
        // digits are "5" with two decimals.
        double scale = 10;
        for (int decimals = 1; decimals <= 4; ++decimals, scale *= 10) {
            const double scaled = std::nearbyint(d * scale);
            if (scaled / scale != d) continue;
            char whole[24];
            const char* end = std::to_chars(whole, whole + sizeof whole, static_cast<long long>(std::fabs(scaled))).ptr;
            const int length = static_cast<int>(end - whole);
            int last = length;  // without the decimals' trailing zeros
            while (last > length - decimals && last > 0 && whole[last - 1] == '0') --last;
            char* o = out;
            if (d < 0) *o++ = '-';
            if (length > decimals) {
                std::memcpy(o, whole, static_cast<std::size_t>(length - decimals));
                o += length - decimals;
            } else {
                *o++ = '0';
            }
            if (last > length - decimals) {
                *o++ = '.';
                // Puts back zeros that the integer form has lost: with "5" and two decimals, one
                // zero is written between the point and the digit, giving "0.05".
                for (int i = length; i < decimals; ++i) *o++ = '0';
                const int from = std::max(0, length - decimals);
                std::memcpy(o, whole + from, static_cast<std::size_t>(last - from));
                o += last - from;
            }
            return static_cast<std::size_t>(o - out);
        }
    }
    // The 15 significant digits, rounded on the number's exact value: "-d.dddddddddddddde+XX".
    // The shortest digits that read back as the number are those digits whenever there are 15 or
    // fewer of them: the number lies closer to them than half a unit of its 15th digit (not so
    // below the smallest normal number, where a double holds fewer digits).
    char sci[kNumberTextSize];
    auto written = std::fabs(d) >= std::numeric_limits<double>::min()
                       ? std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific)
                       : std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific, 14);
    char digits[kNumberTextSize];
    int n = 0;
    const char* p = sci;
    // The shortest form can have up to 17 digits; then the number is written again with 14
    // decimals, which is exactly 15 digits, and the second pass ends the loop. 0.1 + 0.2 first
    // reads 30000000000000004, then 300000000000000, and with its trailing zeros removed ends up
    // as "0.3".
    for (int pass = 0; pass < 2; ++pass) {
        if (written.ec != std::errc()) return 0;
        p = sci;
        if (*p == '-') ++p;
        n = 0;
        for (; p != written.ptr && *p != 'e'; ++p)
            if (*p != '.') digits[n++] = *p;
        if (n <= 15) break;
        written = std::to_chars(sci, sci + sizeof sci, d, std::chars_format::scientific, 14);
    }
    const bool negative = sci[0] == '-';
    int exponent = 0;
    // p stands on the 'e'. from_chars accepts a minus but not a plus, so a plus is skipped
    // together with the 'e'.
    if (p != written.ptr) std::from_chars(p[1] == '+' ? p + 2 : p + 1, written.ptr, exponent);
    while (n > 0 && digits[n - 1] == '0') --n;  // the leading digit is never 0 but for zero itself
    if (n == 0 || digits[0] == '0') {
        out[0] = '0';
        return 1;
    }
    char* o = out;
    if (negative) *o++ = '-';
    auto copy = [&o](const char* from, int count) {
        std::memcpy(o, from, static_cast<std::size_t>(count));
        o += count;
    };
    if (exponent >= 15 || exponent < -4) {  // "1E+20", "1.5E-05"
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            copy(digits + 1, n - 1);
        }
        *o++ = 'E';
        *o++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        // The exponent has at least two digits, as in "1E-05"; three-digit exponents are written
        // in full.
        if (magnitude < 10) *o++ = '0';
        o = std::to_chars(o, out + kNumberTextSize, magnitude).ptr;
    } else if (const int point = exponent + 1; point <= 0) {
        *o++ = '0';
        *o++ = '.';
        // point is the number of digits before the decimal point, and a negative value counts the
        // zeros after it. 0.00012345 has exponent -4 and point -3, so "0." is followed by "000"
        // and then "12345".
        for (int i = point; i < 0; ++i) *o++ = '0';
        copy(digits, n);
    } else if (point >= n) {
        copy(digits, n);
        // Reached when rounding to 15 digits leaves no fraction; the zeros restore the places
        // dropped with the trailing zeros.
        for (int i = n; i < point; ++i) *o++ = '0';
    } else {
        copy(digits, point);
        *o++ = '.';
        copy(digits + point, n - point);
    }
    return static_cast<std::size_t>(o - out);
}

std::string numberToString(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char text[kNumberTextSize];
    return std::string(text, numberToChars(d, text));
}

// A tie goes to the even neighbour: 2.5 with no decimals becomes 2, and 3.5 becomes 4. Negative
// decimals raise; NaN and infinities come back unchanged.
double roundHalfEven(double x, int decimals) {
    if (decimals < 0) raise(err::InvalidProcedureCall);
    if (!std::isfinite(x)) return x;
    decimal::Digits d = decimal::fromDouble(x);
    decimal::round(d, decimals, true);
    return decimal::toDouble(d);
}

// A tie goes away from zero, so 2.5 becomes 3 and -2.5 becomes -3. roundHalfAwayBinary is tried
// first, and the decimal digits are worked out only when it reports no result. Unlike
// roundHalfEven, negative decimals are not refused here.
double roundHalfAway(double x, int decimals) {
    if (!std::isfinite(x)) return x;
    double rounded = 0.0;
    if (decimal::roundHalfAwayBinary(x, decimals, rounded)) return rounded;
    decimal::Digits d = decimal::fromDouble(x);
    decimal::round(d, decimals, false);
    return decimal::toDouble(d);
}

// Empty becomes "" and Null raises. The words True and False and the decimal point do not depend
// on regional settings. An object or array has no text and raises a type mismatch.
std::string CStr(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
            return {};
        case VarType::Null:
            raise(kInvalidUseOfNull);
        case VarType::Boolean:
            return v.boolValue() ? "True" : "False";
        case VarType::Integer:
            return std::to_string(v.intValue());
        case VarType::Long:
            return std::to_string(v.longValue());
        case VarType::Double:
            return numberToString(v.doubleValue());
        case VarType::Currency:
            return currencyToString(v.currencyScaled());
        // Dates are written in the stored ISO form "YYYY-MM-DD HH:MM:SS" rather than in a
        // regional form, so text made from a date reads back the same on every machine and
        // can go straight into a date column; the time is left out at midnight.
        case VarType::Date: {
            const double serial = v.dateValue();
            const DateParts p = splitDate(serial);
            if (p.hour == 0 && p.minute == 0 && p.second == 0) return isoDate(serial);
            return isoDateTime(serial);
        }
        case VarType::String:
            return v.str();
        case VarType::Error:
            return "Error " + std::to_string(v.errorValue());
        default:
            raise(err::TypeMismatch);
    }
}

double CDbl(const Variant& v) { return numberOf(v); }

std::int32_t CLng(const Variant& v) {
    if (v.type() == VarType::Long) return v.longValue();
    const double r = std::nearbyint(numberOf(v));  // the default rounding mode: half to even
    // The range is tested after rounding and before the cast, because casting a double that does
    // not fit is undefined.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise(err::Overflow);
    return static_cast<std::int32_t>(r);
}

std::int16_t CInt(const Variant& v) {
    if (v.type() == VarType::Integer) return v.intValue();
    const double r = std::nearbyint(numberOf(v));
    // 32767.4 rounds to 32767 and passes; 32767.5 rounds to the even 32768 and raises.
    if (!(r >= -32768.0 && r <= 32767.0)) raise(err::Overflow);
    return static_cast<std::int16_t>(r);
}

// The words True and False are recognised in any case and with blanks around them. Other text must
// be a number, so "0" is false, "2" is true and "abc" raises.
bool CBool(const Variant& v) {
    if (v.type() == VarType::Boolean) return v.boolValue();
    if (v.type() == VarType::String) {
        const std::string_view s = trimBlanks(v.str());
        if (iequals(s, "True")) return true;
        if (iequals(s, "False")) return false;
    }
    return numberOf(v) != 0.0;
}

// Text has to be a date for parseDate; numeric text is not tried as a serial number. Numbers are
// taken as serials and checked against the date range, and Empty gives 0.
double CDate(const Variant& v) {
    switch (v.type()) {
        case VarType::Date:
            return v.dateValue();
        case VarType::String: {
            double serial = 0.0;
            if (!parseDate(v.str(), serial)) raise(err::TypeMismatch);
            return serial;
        }
        default:
            return checkDate(numberOf(v));
    }
}

Variant CVDate(const Variant& v) {
    if (v.isNull()) return Variant::null();  // the Variant form lets Null through
    return Variant::date(CDate(v));
}

Variant CCur(const Variant& v) {
    // A Currency is returned as it is, since a detour through a double could lose its last digits.
    // Other values are rounded to four decimals: "1.23456" becomes 1.2346.
    if (v.type() == VarType::Currency) return v;
    return currencyResult(numberOf(v));
}

double Val(std::string_view text) {
    // Blanks, tabs and line feeds are skipped anywhere; reading stops at the first character
    // that cannot continue the number.
    std::string s;
    s.reserve(text.size());
    // Removing the blanks first lets digits join across them: "1 234abc" becomes "1234abc" and
    // reads as 1234.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);
    std::size_t i = 0;
    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int radix = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        i = 2;
        while (i < s.size() && isRadixDigit(s[i], radix)) ++i;
        double value = 0.0;
        // A prefix without digits reads as 0, where parseNumber refuses it.
        if (i == 2) return 0.0;
        if (!radixValue(std::string_view(s).substr(2, i - 2), radix, value)) raise(err::Overflow);
        return value;
    }
    std::string clean;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-') clean.push_back('-');
        ++i;
    }
    bool anyDigit = false;
    const auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    // Commas are not skipped here, so "1,234" reads as 1, while parseNumber gives 1234.
    for (; isDigit(i); ++i) {
        clean.push_back(s[i]);
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        clean.push_back('.');
        for (++i; isDigit(i); ++i) {
            clean.push_back(s[i]);
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        // The exponent is collected apart and joined on only if it has a digit, so "12e" and
        // "12e+" read as 12.
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exponent.push_back(s[j++]);
        if (isDigit(j)) {
            for (; isDigit(j); ++j) exponent.push_back(s[j]);
            clean += exponent;
        }
    }
    bool ok = false;
    const double value = parseClean(clean, ok);
    if (!ok) raise(err::Overflow);
    return value;
}

// Works on the text of the value, not its number: True reads as 0 because its text begins with a
// letter, and a date such as "2024-01-05" reads as 2024.
double Val(const Variant& v) {
    if (v.isNull()) raise(kInvalidUseOfNull);
    return Val(std::string_view(CStr(v)));
}

// Dates and Null are not numeric, although numberOf does convert a date. Text is judged by
// parseNumber, so it is numeric exactly when CDbl accepts it.
bool IsNumeric(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Boolean:
        case VarType::Integer:
        case VarType::Long:
        case VarType::Double:
        case VarType::Currency:
            return true;
        case VarType::String: {
            double d = 0.0;
            return parseNumber(v.str(), d);
        }
        default:
            return false;
    }
}

bool IsDate(const Variant& v) {
    if (v.type() == VarType::Date) return true;
    if (v.type() != VarType::String) return false;
    double serial = 0.0;
    return parseDate(v.str(), serial);
}

// Returns -1, 0 or 1. With Null on either side the result is 0 and only isNull tells it from
// equality, so a caller that may meet Null has to pass the pointer.
int compare(const Variant& a, const Variant& b, bool textCompare, bool* isNull) {
    if (isNull) *isNull = false;
    if (a.isNull() || b.isNull()) {
        if (isNull) *isNull = true;
        return 0;
    }
    const auto check = [](const Variant& v) {
        if (v.isObject() || v.isArray() || v.isMissing()) raise(err::TypeMismatch);
    };
    check(a);
    check(b);
    const auto compareText = [textCompare](std::string_view x, std::string_view y) {
        return StrComp(x, y, textCompare ? CompareMode::Text : CompareMode::Binary);
    };
    if (a.isString() && b.isString()) return compareText(a.str(), b.str());
    // Empty acts as "" against text; against a number it reaches the numeric comparison below and
    // acts as 0.
    if (a.isEmpty() && b.isString()) return compareText("", b.str());
    if (a.isString() && b.isEmpty()) return compareText(a.str(), "");
    if (a.isString() || b.isString()) {
        // A number against text: numerically when the text is a number (or a date against
        // date text); otherwise the number sorts before the text.
        const Variant& text = a.isString() ? a : b;
        const Variant& number = a.isString() ? b : a;
        double t = 0.0;
        bool numeric = parseNumber(text.str(), t);
        if (!numeric && number.type() == VarType::Date) numeric = parseDate(text.str(), t);
        // The text is the greater side: "abc" against 5 gives 1, and 5 against "abc" gives -1.
        // With numeric text, "10" against 9 compares 10 with 9 and gives 1.
        if (!numeric) return a.isString() ? 1 : -1;
        const double n = numberOf(number);
        return a.isString() ? sign(t - n) : sign(n - t);
    }
    // Two Currency values are compared as scaled integers, so amounts that differ only in the
    // fourth decimal stay distinct at any size.
    if (a.type() == VarType::Currency && b.type() == VarType::Currency) {
        const auto x = a.currencyScaled(), y = b.currencyScaled();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const double x = numberOf(a), y = numberOf(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Null equals nothing, not even another Null.
bool equals(const Variant& a, const Variant& b, bool textCompare) {
    bool null = false;
    const int c = compare(a, b, textCompare, &null);
    return !null && c == 0;
}

// Two texts are joined, so "1" + "2" is "12"; with a number on one side the text is converted, and
// "1" + 2 is the Double 3. Empty leaves text as it is.
Variant add(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::null();
    if (a.isString() && (b.isString() || b.isEmpty())) return Variant(a.str() + b.str());
    if (a.isEmpty() && b.isString()) return b;
    return arithmetic(a, b, Op::Add);
}

Variant subtract(const Variant& a, const Variant& b) { return arithmetic(a, b, Op::Subtract); }

Variant multiply(const Variant& a, const Variant& b) { return arithmetic(a, b, Op::Multiply); }

Variant divide(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::null();
    kindOf(a);
    kindOf(b);
    const double x = numberOf(a), y = numberOf(b);
    // Zero divided by zero raises an overflow; any other number divided by zero raises the
    // division error.
    if (y == 0.0) raise(x == 0.0 ? err::Overflow : err::DivisionByZero);
    // The quotient is a Double whatever the operands are: 6 / 3 is the Double 2.
    return doubleResult(x / y);
}

// Null counts as empty text beside another value, and only two Nulls give Null. Numbers are joined
// as text, so 1 and 2 give "12".
Variant concat(const Variant& a, const Variant& b) {
    if (a.isNull() && b.isNull()) return Variant::null();
    const std::string left = a.isNull() ? std::string() : CStr(a);
    return Variant(left + (b.isNull() ? std::string() : CStr(b)));
}

}  // namespace rt
