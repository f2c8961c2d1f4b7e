// The language's Format and FormatNumber for the patterns the module uses. Output always
// uses "." for decimals and "," for thousands, whatever the machine's locale.
#pragma once

#include "Variant.h"

namespace rt {

// Numbers: "0", "0.00", "0.0000", "0.000000", "#,##0.00", "#,###,##0.00####", "00000", "Currency",
// "Fixed", "Standard", "Percent"; dates: "yyyymmdd", "YYYYMMDD", "yyyy-mm-dd", "dd/mm/yyyy",
// "hh:nn:ss", "dd/mmm/yyyy", "mmmm" (Spanish month names), "Short Date", "Long Date" ...
// Null gives "". A text that is a number is formatted as a number.
std::string Format(const Variant& value, std::string_view pattern = {});
std::string FormatNumber(const Variant& value, int decimals = 2, bool leadingDigit = true,
                         bool negativeParens = false, bool groupDigits = true);

}  // namespace rt
