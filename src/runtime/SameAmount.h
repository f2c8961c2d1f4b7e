// How amounts are compared: money to the cent, quantities with a small tolerance, never with exact
// floating-point equality (sums of prices and rates rarely land on the same binary value).
#pragma once

#include <cmath>

namespace rt {

// Money equal to the cent: the difference is under half a cent.
inline bool sameCents(double a, double b) noexcept { return std::fabs(a - b) < 0.005; }

// Quantities equal within a millionth of a unit.
inline bool sameQuantity(double a, double b) noexcept { return std::fabs(a - b) <= 1e-6; }

}  // namespace rt
