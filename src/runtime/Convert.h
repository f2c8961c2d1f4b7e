// The language's conversion functions. Numbers are read and written with "." as the
// decimal separator and "," for thousands, whatever the machine's locale.
#pragma once

#include <cstddef>
#include <string>

#include "runtime/Variant.h"

namespace rt {

// Raising conversions: Null raises 94 "Invalid use of Null", non-numeric text 13, out of range 6.
// Empty reads as 0 or "". Booleans are -1 and 0 as numbers and "True"/"False" as text.
// CStr of a Date gives the stored form "YYYY-MM-DD HH:MM:SS" ("YYYY-MM-DD" at midnight).
std::string CStr(const Variant& v);
double CDbl(const Variant& v);
std::int32_t CLng(const Variant& v);  // rounds half to even
std::int16_t CInt(const Variant& v);  // rounds half to even
bool CBool(const Variant& v);         // "True"/"False" (any case) or a number
double CDate(const Variant& v);       // OLE date serial; text as parseDate reads it
Variant CVDate(const Variant& v);     // a Date value; Null stays Null
Variant CCur(const Variant& v);       // a Currency value (4 decimals, half to even)

// Val: the leading number of a text ("12abc" is 12, " 1 2" is 12, "&H1F" is 31, "" is 0).
double Val(std::string_view text);
double Val(const Variant& v);  // Null raises 94
inline double Val(const char* text) { return Val(std::string_view(text)); }
inline double Val(const std::string& text) { return Val(std::string_view(text)); }

bool IsNumeric(const Variant& v);
bool IsDate(const Variant& v);
inline bool IsNull(const Variant& v) { return v.isNull(); }
inline bool IsEmpty(const Variant& v) { return v.isEmpty(); }
inline bool IsObject(const Variant& v) { return v.isObject(); }
inline bool IsMissing(const Variant& v) { return v.isMissing(); }

// Parses a number written with "." decimals and optional "," thousands, sign, blanks,
// exponent. Returns false when the whole text is not a number.
bool parseNumber(std::string_view text, double& out);
// Writes a double as the language's Str/CStr does: up to 15 significant digits, "." decimals,
// no trailing zeros, "-0" as "0".
std::string numberToString(double d);
// The same text written into `out` (kNumberTextSize bytes at least) without allocating, for a
// finite number; returns its length, or 0 for an infinite or NaN one.
constexpr std::size_t kNumberTextSize = 32;
std::size_t numberToChars(double d, char* out) noexcept;

// Round half to even, as CLng/CInt and the language's Round do, on the decimal value.
// Negative decimals raise 5.
double roundHalfEven(double x, int decimals = 0);
// Round half away from zero on the decimal value (2.675 -> 2.68), the engine's rounding.
double roundHalfAway(double x, int decimals);

// Comparison as the language's relational operators do: numbers numerically, text with text
// (binary, or case-insensitive when textCompare), number against numeric text numerically.
// Returns <0, 0, >0. Null on either side: returns 0 and sets isNull when given.
int compare(const Variant& a, const Variant& b, bool textCompare = false, bool* isNull = nullptr);
// The language's "=": false when either side is Null.
bool equals(const Variant& a, const Variant& b, bool textCompare = false);

// Arithmetic with the language's coercions (text that is a number counts as a number;
// Null propagates; "+" of two texts joins them).
Variant add(const Variant& a, const Variant& b);
Variant subtract(const Variant& a, const Variant& b);
Variant multiply(const Variant& a, const Variant& b);
Variant divide(const Variant& a, const Variant& b);
// Division by zero raises 11 (0/0 raises 6). Results that do not fit raise 6.
// "&": joins as text; Null counts as "" (Null & Null stays Null, as in the language).
Variant concat(const Variant& a, const Variant& b);

}  // namespace rt
