// Internal: a double as its shortest decimal digits, so rounding and formatting work on the
// decimal value people see (2.675 rounds to 2.68, 1.005 to 1.01) instead of the binary one.
#pragma once

#include <string>

namespace rt::decimal {

// value = 0.digits x 10^point; digits carries no leading or trailing zeros (empty for zero).
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// The shortest digits that read back as x (x must be finite).
Digits fromDouble(double x);
// x rounded to `significant` digits, then trailing zeros dropped.
Digits fromDoubleSignificant(double x, int significant);
// Rounds to `decimals` places after the point (negative: to tens, hundreds...), half away from
// zero or half to even.
void round(Digits& d, int decimals, bool halfEven);
double toDouble(const Digits& d);
// The integer part's digits ("" for 0) and the fraction's digits, padded or cut to `decimals`.
std::string integerDigits(const Digits& d);
std::string fractionDigits(const Digits& d, int decimals);

}  // namespace rt::decimal
