// How amounts are compared: money to the cent, quantities with a small tolerance, never with exact
// floating-point equality (sums of prices and rates rarely land on the same binary value).
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace rt {

// Money equal to the cent: the difference is under half a cent.
inline bool sameCents(double a, double b) noexcept { return std::fabs(a - b) < 0.005; }

// Quantities equal within a millionth of a unit.
inline bool sameQuantity(double a, double b) noexcept { return std::fabs(a - b) <= 1e-6; }

// The very same double, bit for bit (0 and -0 differ): whether a figure worked before can stand
// for one worked again from these inputs, never whether two amounts agree.
inline bool sameBits(double a, double b) noexcept {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace rt
