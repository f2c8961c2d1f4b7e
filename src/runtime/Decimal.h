// Internal: a double as its shortest decimal digits, so rounding and formatting work on the
// decimal value people see (2.675 rounds to 2.68, 1.005 to 1.01) instead of the binary one.
#pragma once

#include <string>

namespace rt::decimal {

// The powers of ten a double holds exactly: 10^0 to 10^22.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline constexpr int kLargestExactPower = 22;

// value = 0.digits x 10^point; digits carries no leading or trailing zeros (empty for zero).
struct Digits {
    bool negative = false;
    std::string digits;
    int point = 0;
};

// The shortest digits that read back as x (x must be finite).
Digits fromDouble(double x);
// Rounds to `decimals` places after the point (negative: to tens, hundreds...), half away from
// zero or half to even.
void round(Digits& d, int decimals, bool halfEven);
double toDouble(const Digits& d);
// Half away from zero at `decimals` places of x's shortest digits, found with binary arithmetic
// alone: the same result as fromDouble, round and toDouble, without the text. False (out left
// alone) where it cannot decide: |decimals| above 22 (powers of ten a double does not hold) or
// |x| x 10^decimals of 2^47 or more; x must be finite.
bool roundHalfAwayBinary(double x, int decimals, double& out);
// The integer part's digits ("" for 0) and the fraction's digits, padded or cut to `decimals`.
std::string integerDigits(const Digits& d);
std::string fractionDigits(const Digits& d, int decimals);

}  // namespace rt::decimal
