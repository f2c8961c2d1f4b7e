// The language's Format and FormatNumber for the patterns the module uses. Output always
// uses "." for decimals and "," for thousands, whatever the machine's locale.
#pragma once

#include "runtime/Variant.h"

namespace rt {

// Number patterns: "0" and "#" digits, "." and "," (thousands), "%", literals ("\x", "..."),
// up to four ";" sections (positive;negative;zero;null): "0.00", "0.000000", "#,##0.00",
// "#,###,##0.00####", "00000", "\U\S#,###,##0.00 ". Rounding is half away from zero on the
// decimal value; a value that rounds to zero shows no sign.
// Date patterns (letters in any case): d dd ddd dddd, m mm mmm mmmm (Spanish names; "m"/"mm"
// after an hour or before seconds mean minutes), yy yyyy y q w ww, h hh n nn s ss, AM/PM A/P:
// "yyyymmdd", "YYYY-MM-DD HH:NN:SS", "dd/mm/yyyy", "hh:nn:ss", "dd/mmm/yyyy", "mmmm".
// Named: "General Number", "Currency" ("$#,##0.00"), "Fixed", "Standard", "Percent",
// "General Date" (as CStr of a date: "YYYY-MM-DD[ HH:MM:SS]"), "Short Date" ("dd/mm/yyyy"),
// "Medium Date" ("dd-mmm-yy"), "Long Date", "Short Time", "Medium Time", "Long Time".
// Null gives "" (or the fourth section). A text that is a number is formatted as a number, date
// text as a date; other text comes back unchanged. No pattern: as CStr, with Null as "".
std::string Format(const Variant& value, std::string_view pattern = {});
// decimals -1 means the regional default (2). Null gives ""; text that is not a number raises 13.
std::string FormatNumber(const Variant& value, int decimals = 2, bool leadingDigit = true, bool negativeParens = false,
                         bool groupDigits = true);

}  // namespace rt
