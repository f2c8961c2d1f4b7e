// The language's conversion functions. Numbers are read and written with "." as the
// decimal separator and "," for thousands, whatever the machine's locale.
#pragma once

#include "Variant.h"

namespace rt {

// Raising conversions: Null raises 94 "Invalid use of Null", non-numeric text 13, out of range 6.
std::string CStr(const Variant& v);
double CDbl(const Variant& v);
std::int32_t CLng(const Variant& v);   // rounds half to even
std::int16_t CInt(const Variant& v);   // rounds half to even
bool CBool(const Variant& v);
double CDate(const Variant& v);        // OLE date serial
Variant CVDate(const Variant& v);      // a Date value
Variant CCur(const Variant& v);

// Val: the leading number of a text ("12abc" is 12, " 1 2" is 12, "&H1F" is 31, "" is 0).
double Val(std::string_view text);
double Val(const Variant& v);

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

// Round half to even, as CLng/CInt and the language's Round do.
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
// "&": joins as text; Null counts as "".
Variant concat(const Variant& a, const Variant& b);

}  // namespace rt
