// How an exported value goes into a workbook cell: numbers and dates as number cells with the
// Excel number format that shows them as the grid does ("Standard" -> "#,##0.00", "Percent" ->
// "0.00%", "Short Date" -> "dd/mm/yyyy", a pattern with its minutes "n" read as Excel's "m"),
// anything else as the text the grid shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace office {

struct TypedCell {
    double number = 0;   // the number, or the date's serial
    std::string format;  // the Excel number format ("" is General)
};

// What kind of values a column holds, as the grid declares it.
enum class ColumnKind { Text, Number, Date };

// The Excel number format for a display format; `date` for a date value.
std::string excelNumberFormat(std::string_view displayFormat, bool date, bool hasTime);

// The typed cell for a value of a column with this display format; none when the value goes as
// text: Null, empty, Booleans, text in a text column, a format that shows words (Yes/No,
// True/False, On/Off), text that reads as no number or date.
std::optional<TypedCell> typedCell(const rt::Variant& value, std::string_view displayFormat, ColumnKind kind);

}  // namespace office
