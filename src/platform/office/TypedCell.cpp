/*
 * Decides whether a grid value can go into a workbook as a number and, if so, with which Excel
 * format. The value is first reduced to a double, with a flag telling whether it is a date; that
 * flag and any time of day then choose the default format when the column names none. Named
 * display formats are looked up in tables, and other patterns are translated character by
 * character. An empty result tells the caller to write text instead.
 */
#include "platform/office/TypedCell.h"

#include <cctype>
#include <cmath>

#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace office {

namespace {

struct NamedFormat {
    const char* name;
    const char* excel;
};

// Names are compared without regard to case. An empty Excel format stands for General.
const NamedFormat kNumberFormats[] = {
    {"General Number", ""},   {"Currency", "$#,##0.00"}, {"Fixed", "0.00"},
    {"Standard", "#,##0.00"}, {"Percent", "0.00%"},      {"Scientific", "0.00E+00"},
};
const NamedFormat kDateFormats[] = {
    {"Long Date", "dddd, d \"de\" mmmm \"de\" yyyy"},
    {"Medium Date", "dd-mmm-yy"},
    {"Short Date", "dd/mm/yyyy"},
    {"Long Time", "hh:mm:ss"},
    {"Medium Time", "hh:mm AM/PM"},
    {"Short Time", "hh:mm"},
};
// These formats show a word in place of the number, so typedCell leaves their values as text.
const char* const kWordFormats[] = {"Yes/No", "True/False", "On/Off"};

// Strips blanks only, not tabs; a text of nothing but blanks becomes "".
std::string trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// A pattern of the display formatter as Excel reads it: the minutes "n" become "m"; quoted text
// and escaped characters stay.
std::string excelPattern(std::string_view pattern) {
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') quoted = !quoted;
        // Outside quotes, a backslash and the character after it are copied together, so an
        // escaped "n" isn't changed. "hh:nn" becomes "hh:mm", while the "n" in a quoted "min"
        // stays.
        if (!quoted && c == '\\' && i + 1 < pattern.size()) {
            out += c;
            out += pattern[++i];
            continue;
        }
        out += (!quoted && (c == 'n' || c == 'N')) ? 'm' : c;
    }
    return out;
}

}  // namespace

std::string excelNumberFormat(std::string_view displayFormat, bool date, bool hasTime) {
    const std::string f = trimmed(displayFormat);
    if (f.empty() || rt::iequals(f, "General Date"))
        return date ? (hasTime ? "dd/mm/yyyy hh:mm:ss" : "dd/mm/yyyy") : "";
    // A named format is returned whatever the date flag says; the flag matters only for the
    // defaults above.
    for (const NamedFormat& n : kNumberFormats)
        if (rt::iequals(f, n.name)) return n.excel;
    for (const NamedFormat& n : kDateFormats)
        if (rt::iequals(f, n.name)) return n.excel;
    return excelPattern(f);
}

std::optional<TypedCell> typedCell(const rt::Variant& value, std::string_view displayFormat, ColumnKind kind) {
    const std::string f = trimmed(displayFormat);
    for (const char* words : kWordFormats)
        if (rt::iequals(f, words)) return std::nullopt;
    double number = 0;
    bool date = false;
    switch (value.type()) {
        case rt::VarType::Integer:
        case rt::VarType::Long:
        case rt::VarType::Double:
        case rt::VarType::Currency:
            number = value.toDouble();
            // A plain number in a date column is taken as a date serial.
            date = kind == ColumnKind::Date;
            break;
        case rt::VarType::Date:
            number = value.toDouble();
            date = true;
            break;
        case rt::VarType::String:
            // Text becomes a number only when the column is declared numeric and the whole case
            // succeeds; in a text column, digits such as "00123" stay text and keep their zeros.
            if (kind == ColumnKind::Number && rt::parseNumber(value.str(), number)) break;
            if (kind == ColumnKind::Date && rt::parseDate(value.str(), number)) {
                date = true;
                break;
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
    if (!std::isfinite(number) || (date && number < 0)) return std::nullopt;  // the workbook has no dates before 1900
    // The fraction of a serial is its time of day: 45000.5 is noon and gets hours by default,
    // 45000 doesn't. The tolerance ignores rounding residue just above a whole day.
    const bool hasTime = date && std::fabs(number - std::floor(number)) > 1e-9;
    return TypedCell{number, excelNumberFormat(f, date, hasTime)};
}

}  // namespace office
