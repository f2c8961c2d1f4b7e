/*
 * Turns a Variant into text by a named format or a pattern, and formats numbers with a given count
 * of decimals. Format deals with objects, arrays, empty patterns and named formats first, then
 * splits the pattern at ";"; the first section decides between a date and a number. Either way the
 * chosen section is scanned into tokens, which are then written out in order. Numbers go through
 * decimal::Digits, so rounding and padding work on decimal digits. Text that cannot be read as the
 * kind of value the pattern needs comes back unchanged.
 */
#include "runtime/Format.h"

#include <cmath>

#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Decimal.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "runtime/Utf8.h"

namespace rt {

namespace {

constexpr const char* kMonthNames[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                       "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
constexpr const char* kMonthAbbrev[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                        "jul", "ago", "sep", "oct", "nov", "dic"};
// Sunday comes first because Weekday returns 1 for Sunday and the lookups subtract 1.
constexpr const char* kDayNames[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
constexpr const char* kDayAbbrev[] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};

// Named formats, as they read on a Mexican Spanish desktop.
constexpr std::string_view kShortDate = "dd/mm/yyyy";
constexpr std::string_view kMediumDate = "dd-mmm-yy";
// "de" is quoted because a bare d would be read as the day number. 5 January 2024 gives "viernes,
// 5 de enero de 2024".
constexpr std::string_view kLongDate = "dddd, d \"de\" mmmm \"de\" yyyy";

// ----- pattern scanning -----------------------------------------------------------------

// Splits a pattern into its ";" sections, leaving quoted text and escapes alone.
std::vector<std::string_view> splitSections(std::string_view pattern) {
    // The sections are views into pattern, whose text must outlive them. There is at least one, so
    // callers may use sections[0] unchecked; "0;;x" gives "0", "" and "x".
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (quoted) {
            // Inside quotes a backslash is an ordinary character, as in readLiteral. The two must
            // agree on where a quoted text ends, or a section could be cut in the middle of a
            // literal.
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\') {
            // Skipping one byte is enough even when a longer UTF-8 character is escaped: its
            // remaining bytes can equal neither a quote, a backslash nor a semicolon.
            ++i;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

// Reads a literal at pos: a "\x" escape or a quoted text. Returns false when there is none.
bool readLiteral(std::string_view p, std::size_t& pos, std::string& out) {
    // pos must lie inside p. Whenever the result is true pos has moved forward, which the callers'
    // loops rely on to end. A lone backslash at the end is consumed and adds nothing.
    if (p[pos] == '\\') {
        if (pos + 1 >= p.size()) {
            ++pos;
            return true;
        }
        // The whole UTF-8 character is taken, so an escaped accented letter is not cut after its
        // first byte.
        const std::size_t size = utf8::decode(p, pos + 1).size;
        out.append(p.substr(pos + 1, size));
        pos += 1 + size;
        return true;
    }
    if (p[pos] == '"') {
        const std::size_t close = p.find('"', pos + 1);
        // A quote that is never closed takes the rest of the section as literal text.
        const std::size_t end = close == std::string_view::npos ? p.size() : close;
        out.append(p.substr(pos + 1, end - pos - 1));
        pos = close == std::string_view::npos ? p.size() : close + 1;
        return true;
    }
    return false;
}

// isDatePattern and scanDateSection share this set. A letter added here also needs a case in the
// scanner's switch, whose default drops the run without a token.
bool isDateLetter(char c) {
    switch (c) {
        case 'd':
        case 'D':
        case 'm':
        case 'M':
        case 'y':
        case 'Y':
        case 'h':
        case 'H':
        case 'n':
        case 'N':
        case 's':
        case 'S':
        case 'w':
        case 'W':
        case 'q':
        case 'Q':
            return true;
        default:
            return false;
    }
}

// pos must not exceed s.size(), or the unsigned subtraction wraps and the length test passes
// wrongly.
bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view word) {
    return s.size() - pos >= word.size() && iequals(s.substr(pos, word.size()), word);
}

// A pattern with digit placeholders is a number pattern; one with date letters (and no
// placeholders) is a date pattern.
bool isDatePattern(std::string_view section) {
    bool dateLetters = false;
    for (std::size_t i = 0; i < section.size();) {
        std::string ignored;
        if (readLiteral(section, i, ignored)) continue;
        const char c = section[i];
        // One unquoted placeholder settles it, even after date letters: "d0" is a number pattern,
        // in which d is plain text.
        if (c == '0' || c == '#') return false;
        if (isDateLetter(c) || startsWithNoCase(section, i, "AM/PM") || startsWithNoCase(section, i, "A/P"))
            dateLetters = true;
        ++i;
    }
    return dateLetters;
}

std::string pad2(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// ----- numbers -------------------------------------------------------------------------

struct NumToken {
    // Zero shows a digit even when the number has none for that place; Hash shows only digits that
    // are there. text is filled for Literal alone.
    enum Kind { Zero, Hash, Point, Comma, Percent, Literal } kind;
    std::string text;
};

std::vector<NumToken> scanNumberSection(std::string_view p) {
    std::vector<NumToken> tokens;
    bool seenPoint = false;
    for (std::size_t i = 0; i < p.size();) {
        std::string lit;
        if (readLiteral(p, i, lit)) {
            tokens.push_back({NumToken::Literal, std::move(lit)});
            continue;
        }
        const char c = p[i];
        if (c == '0') {
            tokens.push_back({NumToken::Zero, {}});
        } else if (c == '#') {
            // Only the first point separates the decimals; in "0.0.0" the second one falls through
            // to the last branch and becomes literal text.
            tokens.push_back({NumToken::Hash, {}});
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            tokens.push_back({NumToken::Point, {}});
        } else if (c == ',') {
            tokens.push_back({NumToken::Comma, {}});
        } else if (c == '%') {
            tokens.push_back({NumToken::Percent, {}});
        } else {
            const std::size_t size = utf8::decode(p, i).size;
            tokens.push_back({NumToken::Literal, std::string(p.substr(i, size))});
            i += size;
            continue;
        }
        ++i;
    }
    return tokens;
}

bool isPlaceholder(const NumToken& t) { return t.kind == NumToken::Zero || t.kind == NumToken::Hash; }

// The digits of an integer, each with the thousands separator that follows it when grouping.
std::vector<std::string> integerUnits(const std::string& digits, bool group) {
    std::vector<std::string> units;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        std::string u(1, digits[i]);
        const std::size_t fromRight = digits.size() - 1 - i;
        // The separator travels with the digit on its left, so both land in the same placeholder
        // later: "1234567" becomes "1,", "2", "3", "4,", "5", "6", "7".
        if (group && fromRight > 0 && fromRight % 3 == 0) u += ',';
        units.push_back(std::move(u));
    }
    return units;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    for (const auto& u : integerUnits(digits, true)) out += u;
    return out;
}

// Formats |x| with one number section. `negative` asks for a leading "-" when the rounded
// value is not zero (a value that rounds to zero shows no sign).
std::string formatNumberSection(double x, std::string_view section, bool negative) {
    const std::vector<NumToken> tokens = scanNumberSection(section);
    // Without a point this stays at tokens.size(), which makes each placeholder an integer one.
    std::size_t pointAt = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == NumToken::Point) {
            pointAt = i;
            break;
        }
    // Both lists hold indexes into tokens, in pattern order.
    std::vector<std::size_t> intSlots, fracSlots;
    bool group = false, percent = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        if (isPlaceholder(t)) (i < pointAt ? intSlots : fracSlots).push_back(i);
        // A comma groups only between the first integer placeholder and the point: "#,##0" groups,
        // ",0" does not.
        if (t.kind == NumToken::Comma && i < pointAt && !intSlots.empty()) group = true;
        if (t.kind == NumToken::Percent) percent = true;
    }
    // The leftmost 0 fixes the least number of integer digits, because the places to its right
    // must show too: "#,##0" needs 1, "0##" needs 3.
    std::size_t intMin = 0;
    for (std::size_t k = 0; k < intSlots.size(); ++k)
        if (tokens[intSlots[k]].kind == NumToken::Zero) {
            intMin = intSlots.size() - k;
            break;
        }
    // Here the rightmost 0 counts: "0.0#" keeps at least 1 decimal, "0.#0" keeps 2.
    std::size_t fracMin = 0;
    for (std::size_t k = 0; k < fracSlots.size(); ++k)
        if (tokens[fracSlots[k]].kind == NumToken::Zero) fracMin = k + 1;

    // The digits are taken from |x|, so d carries no sign; the caller's `negative` decides about
    // it at the end.
    decimal::Digits d = decimal::fromDouble(std::fabs(x));
    // Moving the decimal point multiplies by 100 without binary error. It has to come before the
    // rounding: 0.125 under "0%" becomes 12.5 and then "13%". Zero has no digits and is left as it
    // is.
    if (percent && !d.digits.empty()) d.point += 2;
    decimal::round(d, static_cast<int>(fracSlots.size()), false);
    std::string intDigits = decimal::integerDigits(d);
    // The fraction arrives padded to one digit per placeholder, then loses trailing zeros down to
    // fracMin. Under "0.0#", 2.5 goes from "50" to "5" and 2 from "00" to "0".
    std::string frac = decimal::fractionDigits(d, static_cast<int>(fracSlots.size()));
    while (frac.size() > fracMin && frac.back() == '0') frac.pop_back();
    if (intDigits.size() < intMin) intDigits.insert(0, intMin - intDigits.size(), '0');

    // Integer digits go to the placeholders from the right; the leftmost one takes the rest.
    std::vector<std::string> slotText(tokens.size());
    // Zeros were added before this split, so they are grouped like other digits: 7 under "0,000"
    // gives "0,007".
    const std::vector<std::string> units = integerUnits(intDigits, group);
    std::string leading;  // integer digits when the pattern has no integer placeholder
    if (intSlots.empty()) {
        for (const auto& u : units) leading += u;
    } else {
        std::size_t next = units.size();
        for (std::size_t k = intSlots.size(); k-- > 0;) {
            std::string& text = slotText[intSlots[k]];
            // The first placeholder takes all digits still left, so a number longer than its
            // pattern loses none. 1234567 under "00-00" fills the slots with "1234", "5", "6" and
            // "7", giving "12345-67".
            if (k == 0) {
                for (std::size_t u = 0; u < next; ++u) text += units[u];
            } else if (next > 0) {
                text = units[--next];
            }
        }
    }
    for (std::size_t k = 0; k < fracSlots.size(); ++k)
        if (k < frac.size()) slotText[fracSlots[k]] = std::string(1, frac[k]);

    std::string out;
    // d is already rounded here, so -0.004 under "0.00" has no digits and gets no sign. The sign
    // goes ahead of the whole section, literals included: -5 under "$0.00" gives "-$5.00".
    if (negative && !d.digits.empty()) out += '-';
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const auto& t = tokens[i];
        switch (t.kind) {
            case NumToken::Zero:
            case NumToken::Hash:
                out += slotText[i];
                break;
            case NumToken::Point:
                // With no integer placeholder the integer digits go just before the point: 12.5
                // under ".00" gives "12.50". The point is written even when no decimals follow, so
                // 5 under "0.##" gives "5.".
                if (intSlots.empty()) out += leading;
                out += '.';
                break;
            case NumToken::Comma:
                // Grouping separators are already part of slotText, so only a comma ahead of the
                // first integer placeholder, or in a section without one, is written as text.
                if (intSlots.empty() || i < intSlots.front()) out += ',';
                break;
            case NumToken::Percent:
                out += '%';
                break;
            case NumToken::Literal:
                out += t.text;
                break;
        }
    }
    if (intSlots.empty() && pointAt == tokens.size()) out += leading;
    return out;
}

std::string formatNumber(double x, const std::vector<std::string_view>& sections) {
    // Infinities and NaN have no decimal digits to place, and decimal::fromDouble requires a
    // finite value.
    if (!std::isfinite(x)) return numberToString(x);
    std::string_view section = sections[0];
    bool sign = x < 0;
    // A negative section supplies its own marks, so no "-" is added: -1.5 under "0.00;(0.00)"
    // gives "(1.50)". If that section is empty the first one is used and the sign stays.
    if (x < 0 && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    } else if (x == 0 && sections.size() >= 3 && !sections[2].empty()) {
        section = sections[2];
    }
    return formatNumberSection(x, section, sign);
}

// ----- dates ---------------------------------------------------------------------------

struct DateToken {
    // Month is provisional for runs of one or two letters: the scanner may change such a token to
    // Minute once its neighbours are known.
    enum Kind { Literal, Day, Weekday, Week, Month, Minute, Quarter, DayOfYear, Year, Hour, Second, AmPm } kind;
    int width = 0;     // letters in the run
    std::string text;  // literal text, or the two AM/PM forms separated by '/'
};

std::vector<DateToken> scanDateSection(std::string_view p) {
    std::vector<DateToken> tokens;
    for (std::size_t i = 0; i < p.size();) {
        std::string lit;
        if (readLiteral(p, i, lit)) {
            tokens.push_back({DateToken::Literal, 0, std::move(lit)});
            continue;
        }
        // The markers are tested before single letters; otherwise the M in "AM/PM" would be read
        // as a month.
        if (startsWithNoCase(p, i, "AM/PM")) {
            tokens.push_back({DateToken::AmPm, 0, std::string(p.substr(i, 5))});
            i += 5;
            continue;
        }
        if (startsWithNoCase(p, i, "A/P")) {
            tokens.push_back({DateToken::AmPm, 0, std::string(p.substr(i, 3))});
            i += 3;
            continue;
        }
        const char c = p[i];
        if (!isDateLetter(c)) {
            const std::size_t size = utf8::decode(p, i).size;
            tokens.push_back({DateToken::Literal, 0, std::string(p.substr(i, size))});
            i += size;
            continue;
        }
        // Setting this bit lowers an ASCII letter, so a run may mix cases: "Dd" is one run of 2.
        const char lower = static_cast<char>(c | 0x20);
        std::size_t run = 1;
        while (i + run < p.size() && (p[i + run] | 0x20) == lower) ++run;
        const int w = static_cast<int>(run);
        switch (lower) {
            case 'd':
                // Widths 5 and 6 stand for the whole short and long date; longer runs count as 6.
                tokens.push_back({DateToken::Day, std::min(w, 6), {}});
                break;
            case 'm':
                tokens.push_back({DateToken::Month, std::min(w, 4), {}});
                break;
            case 'h':
                tokens.push_back({DateToken::Hour, std::min(w, 2), {}});
                break;
            case 'n':
                tokens.push_back({DateToken::Minute, std::min(w, 2), {}});
                break;
            case 's':
                tokens.push_back({DateToken::Second, std::min(w, 2), {}});
                break;
            case 'w':
                tokens.push_back({w >= 2 ? DateToken::Week : DateToken::Weekday, 1, {}});
                break;
            case 'q':
                for (int k = 0; k < w; ++k) tokens.push_back({DateToken::Quarter, 1, {}});
                break;
            case 'y':
                // yyyy, yy and y (day of the year), read greedily.
                for (int left = w; left > 0;) {
                    // "yyyyy" gives the four-digit year followed by the day of the year, and "yyy"
                    // the two-digit year followed by the day of the year.
                    if (left >= 4) {
                        tokens.push_back({DateToken::Year, 4, {}});
                        left -= 4;
                    } else if (left >= 2) {
                        tokens.push_back({DateToken::Year, 2, {}});
                        left -= 2;
                    } else {
                        tokens.push_back({DateToken::DayOfYear, 1, {}});
                        left -= 1;
                    }
                }
                break;
            default:
                break;
        }
        i += run;
    }
    // "m" and "mm" right after an hour or right before a second mean minutes ("hh:mm:ss").
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Names ("mmm", "mmmm") always stay months. For the rest the nearest tokens that are not
        // literals decide, so the ":" in "hh:mm" does not get in the way, while in "dd/mm/yyyy"
        // neither side matches and mm stays the month.
        if (tokens[i].kind != DateToken::Month || tokens[i].width > 2) continue;
        std::size_t j = i;
        while (j > 0 && tokens[j - 1].kind == DateToken::Literal) --j;
        const bool afterHour = j > 0 && tokens[j - 1].kind == DateToken::Hour;
        std::size_t k = i + 1;
        while (k < tokens.size() && tokens[k].kind == DateToken::Literal) ++k;
        const bool beforeSecond = k < tokens.size() && tokens[k].kind == DateToken::Second;
        if (afterHour || beforeSecond) tokens[i].kind = DateToken::Minute;
    }
    return tokens;
}

std::string formatDateSection(double serial, std::string_view section) {
    const std::vector<DateToken> tokens = scanDateSection(section);
    const DateParts p = splitDate(serial);
    // This needs a pass of its own because the marker usually comes after the hour it affects, as
    // in "hh:nn AM/PM".
    bool twelveHour = false;
    for (const auto& t : tokens)
        if (t.kind == DateToken::AmPm) twelveHour = true;
    std::string out;
    for (const auto& t : tokens) {
        switch (t.kind) {
            case DateToken::Literal:
                out += t.text;
                break;
            case DateToken::Day:
                switch (t.width) {
                    case 1:
                        out += std::to_string(p.day);
                        break;
                    case 2:
                        out += pad2(p.day);
                        break;
                    case 3:
                        out += kDayAbbrev[Weekday(serial) - 1];
                        break;
                    case 4:
                        out += kDayNames[Weekday(serial) - 1];
                        break;
                    case 5:
                        // The recursion goes one level deep, since neither kShortDate nor
                        // kLongDate holds a run of five or more d's.
                        out += formatDateSection(serial, kShortDate);
                        break;
                    default:
                        out += formatDateSection(serial, kLongDate);
                        break;
                }
                break;
            case DateToken::Weekday:
                out += std::to_string(Weekday(serial));
                break;
            case DateToken::Week:
                out += std::to_string(DatePart("ww", serial));
                break;
            case DateToken::Month:
                switch (t.width) {
                    case 1:
                        out += std::to_string(p.month);
                        break;
                    case 2:
                        out += pad2(p.month);
                        break;
                    case 3:
                        out += kMonthAbbrev[p.month - 1];
                        break;
                    default:
                        out += kMonthNames[p.month - 1];
                        break;
                }
                break;
            case DateToken::Minute:
                out += t.width == 1 ? std::to_string(p.minute) : pad2(p.minute);
                break;
            case DateToken::Second:
                out += t.width == 1 ? std::to_string(p.second) : pad2(p.second);
                break;
            case DateToken::Quarter:
                out += std::to_string((p.month - 1) / 3 + 1);
                break;
            case DateToken::DayOfYear:
                out += std::to_string(DatePart("y", serial));
                break;
            case DateToken::Year:
                out += t.width == 2 ? pad2(p.year % 100) : std::to_string(p.year);
                break;
            case DateToken::Hour: {
                int h = p.hour;
                // Hours 0 and 12 both read 12, and 13 reads 1.
                if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
                out += t.width == 1 ? std::to_string(h) : pad2(h);
                break;
            }
            case DateToken::AmPm: {
                const auto slash = t.text.find('/');
                // The marker keeps the pattern's own letters: "am/pm" gives "am" or "pm", "A/P"
                // gives "A" or "P". The slash is always found, because the scanner makes this
                // token only from text that holds one.
                out += p.hour < 12 ? t.text.substr(0, slash) : t.text.substr(slash + 1);
                break;
            }
        }
    }
    return out;
}

// ----- values --------------------------------------------------------------------------

// The value as a number for a number pattern; false for text that is not a number.
bool asNumber(const Variant& v, double& out) {
    switch (v.type()) {
        case VarType::Empty:
            out = 0.0;
            return true;
        case VarType::String:
            return parseNumber(v.str(), out);
        default:
            out = CDbl(v);
            return true;
    }
}

// The value as a date serial for a date pattern; false for text that is neither a date nor
// a number.
bool asDate(const Variant& v, double& out) {
    switch (v.type()) {
        case VarType::Empty:
            out = 0.0;
            return true;
        case VarType::Date:
            out = v.dateValue();
            return true;
        case VarType::String:
            // Text is tried as a date first and then as a number, whose value is taken as a
            // serial.
            return parseDate(v.str(), out) || parseNumber(v.str(), out);
        default:
            out = CDbl(v);
            return true;
    }
}

std::string generalDate(const Variant& v) {
    double serial = 0.0;
    if (!asDate(v, serial)) return v.str();
    return CStr(Variant::date(serial));
}

}  // namespace

std::string Format(const Variant& value, std::string_view pattern) {
    if (value.isObject() || value.isArray()) raise(err::TypeMismatch);
    // Null is answered here and in the branches below before any conversion is tried.
    if (pattern.empty()) return value.isNull() ? std::string() : CStr(value);

    // Named formats.
    if (iequals(pattern, "General Number")) {
        double x = 0.0;
        if (value.isNull()) return {};
        return asNumber(value, x) ? numberToString(x) : value.str();
    }
    // Names are matched before the pattern is scanned because they contain date letters
    // themselves; "Standard" would otherwise be read as a date pattern. The patterns passed on are
    // not names, so Format calls itself only once. -1234.5 as "Currency" gives "-$1,234.50".
    if (iequals(pattern, "Currency")) return Format(value, "$#,##0.00");
    if (iequals(pattern, "Fixed")) return Format(value, "0.00");
    if (iequals(pattern, "Standard")) return Format(value, "#,##0.00");
    if (iequals(pattern, "Percent")) return Format(value, "0.00%");
    // "General Date" gives the same text as CStr of a date: the stored ISO form, which the
    // module hands on to date columns and pickers.
    if (iequals(pattern, "General Date")) return value.isNull() ? std::string() : generalDate(value);
    if (iequals(pattern, "Short Date")) return Format(value, kShortDate);
    if (iequals(pattern, "Medium Date")) return Format(value, kMediumDate);
    if (iequals(pattern, "Long Date")) return Format(value, kLongDate);
    if (iequals(pattern, "Short Time")) return Format(value, "hh:nn");
    if (iequals(pattern, "Medium Time")) return Format(value, "hh:nn AM/PM");
    if (iequals(pattern, "Long Time")) return Format(value, "hh:nn:ss");

    const std::vector<std::string_view> sections = splitSections(pattern);
    if (value.isNull()) {
        // Only a fourth section says what Null looks like.
        if (sections.size() < 4) return {};
        // There are no digits to place, so 0 and # are copied as they stand; only quotes and
        // backslashes keep their meaning.
        std::string out;
        for (std::size_t i = 0; i < sections[3].size();)
            if (!readLiteral(sections[3], i, out)) out += sections[3][i++];
        return out;
    }
    // The first section alone decides, and a date uses no other. A number is taken as a serial:
    // 0.5 under "hh:nn" gives "12:00".
    if (isDatePattern(sections[0])) {
        double serial = 0.0;
        if (!asDate(value, serial)) return value.str();
        return formatDateSection(serial, sections[0]);
    }
    double x = 0.0;
    if (!asNumber(value, x)) return value.str();
    return formatNumber(x, sections);
}

std::string FormatNumber(const Variant& value, int decimals, bool leadingDigit, bool negativeParens, bool groupDigits) {
    if (value.isNull()) return {};
    if (decimals < -1) raise(err::InvalidProcedureCall);
    if (decimals == -1) decimals = 2;  // the regional default
    const double x = CDbl(value);
    if (!std::isfinite(x)) return numberToString(x);
    decimal::Digits d = decimal::fromDouble(std::fabs(x));
    decimal::round(d, decimals, false);
    std::string digits = decimal::integerDigits(d);
    // The integer part is empty for values that round below 1, so without leadingDigit 0.5 gives
    // ".50".
    if (digits.empty() && leadingDigit) digits = "0";
    std::string out = groupDigits ? groupThousands(digits) : digits;
    if (decimals > 0) out += "." + decimal::fractionDigits(d, decimals);
    // The sign is tested against the rounded digits, so -0.001 with 2 decimals gives "0.00". With
    // grouping and negativeParens, -1234.5 gives "(1,234.50)".
    if (x < 0 && !d.digits.empty()) out = negativeParens ? "(" + out + ")" : "-" + out;
    return out;
}

}  // namespace rt
