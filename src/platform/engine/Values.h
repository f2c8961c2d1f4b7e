// The engine's value helpers that need no database: getValue and its rounding, the tolerant
// reading of numbers typed or shown as text, the stored date form, padding, serial numbers,
// month ends and the display text of an amount of money.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Convert.h"
#include "runtime/Variant.h"

namespace engine {

// Reads text as a number the way people type amounts: blanks anywhere, "," thousands
// separators and one currency symbol before or after the digits ("$", "US$", "€", "MXN") are
// ignored; the sign may stand before or after the symbol. Empty or all-blank text reads 0.
// Returns false when what remains is not a number ("abc", "12abc").
bool readNumber(std::string_view text, double& out);
// The same over a value: Null and Empty read 0, numbers and Booleans (-1/0) as they are, dates
// as their serial, text through readNumber. Returns false for non-numeric text and objects.
bool readNumber(const rt::Variant& value, double& out);
// readNumber, with 0 for whatever is not a number.
double toNumber(const rt::Variant& value);
// A 32-bit id from a value read back from the database: 0 when it is not a number in range.
std::int32_t toId(const rt::Variant& value);

// getValue(x): Null, Empty, "" and all-blank text give 0; any other value comes back unchanged
// (a text stays a text).
rt::Variant getValue(const rt::Variant& x);
// getValue(x, n): x read as a number (toNumber) and rounded to n decimals half away from
// zero on its decimal value (2.675 -> 2.68). n <= 0 rounds to an integer.
double getValue(const rt::Variant& x, int decimals);
// A value as text: "" for Null and Empty.
std::string textOf(const rt::Variant& v);
// A number rounded as getValue(x, n) rounds it.
inline double roundValue(double x, int decimals) { return rt::roundHalfAway(x, decimals < 0 ? 0 : decimals); }

// The value to store in or hand out from a date column: Null for Null, Empty, Nothing and
// blank text; otherwise the date as text "YYYY-MM-DD HH:MM:SS". Text that is not a date
// raises 13 (type mismatch).
rt::Variant GetFormatedDateValue(const rt::Variant& x);

// Text of value (Null reads "") widened to `width` characters with the first character of
// `fill` (a blank when fill is empty): the fill goes on the left, or on the right when side
// is "L". Longer texts come back unchanged.
std::string Pad(const rt::Variant& value, std::int32_t width, std::string_view fill, std::string_view side = {});

// "AB-00123" -> "AB-": everything up to and including the last character that is not a digit.
std::string GetSerialNumberPrefix(std::string_view serial);
// "AB-00123" -> "00123": the trailing digits with their leading zeros; "" when there are none.
std::string GetSerialNumberNumValue(std::string_view serial);

// Number of the last day (28 to 31) of the month of a date value.
std::int32_t GetLastDayMonth(const rt::Variant& date);

// Display text of an amount of money, always with 2 decimals (half away from zero) and ","
// thousands: "$1,234.56" with the symbol on the left, "1,234.56 US$" with symbolRight;
// negative amounts start with "-". readNumber reads the text back to the rounded amount.
std::string formatCurrencyText(double amount, std::string_view symbol, bool symbolRight);

}  // namespace engine
