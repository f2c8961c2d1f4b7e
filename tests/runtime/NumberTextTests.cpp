// The language's text of a number (Str/CStr, a number joined to text, a number sent to a server):
// up to 15 significant digits, no trailing zeros, "E" past 15 digits or below 0.0001; written the
// same into a buffer without allocating.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "runtime/Convert.h"

namespace {

std::string writtenInto(double d) {
    char text[rt::kNumberTextSize];
    return std::string(text, rt::numberToChars(d, text));
}

TEST(NumberText, WritesTheLanguagesTextOfEachNumber) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {12.0, "12"},
        {12.5, "12.5"},
        {-0.75, "-0.75"},
        {0.16, "0.16"},
        {0.1 + 0.2, "0.3"},  // 15 significant digits, not the shortest exact text
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {99999999999999.99, "100000000000000"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000015, "1.5E-05"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {1e20, "1E+20"},
        {-2.5e-300, "-2.5E-300"},
        {9.999999999999999, "10"},  // rounding carries into a new digit
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::max(), "1.79769313486232E+308"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::numberToString(c.value), c.text) << c.value;
        EXPECT_EQ(writtenInto(c.value), c.text) << c.value;
    }
}

TEST(NumberText, HoldsTheNumbersFifteenSignificantDigits) {
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> money(-1e7, 1e7);
    std::uniform_real_distribution<double> magnitude(-6, 16);
    std::uniform_int_distribution<int> places(1, 5);
    for (int i = 0; i < 200000; ++i) {
        // Any bit pattern (every magnitude), amounts with cents, whole amounts, and numbers of a
        // few decimals from the very small to the very large.
        double d = std::bit_cast<double>(random());
        if (i % 4 == 1) d = std::round(money(random) * 100) / 100;
        if (i % 4 == 2) d = std::round(money(random));
        if (i % 4 == 3) {
            const double scale = std::pow(10.0, places(random));
            d = std::round(std::pow(10.0, magnitude(random)) * scale) / scale;
            if (random() % 2) d = -d;
        }
        if (!std::isfinite(d)) continue;
        // The C library's 15 significant digits: two texts of 15 digits or fewer read back as the
        // same number only when they hold the same digits.
        char digits[64];
        std::snprintf(digits, sizeof digits, "%.14e", d);
        const std::string text = writtenInto(d);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(digits, nullptr)) << std::hexfloat << d;
        ASSERT_EQ(rt::numberToString(d), text);
        if (text.find('.') != std::string::npos && text.find('E') == std::string::npos) {
            ASSERT_NE(text.back(), '0') << text;  // no trailing zeros
        }
    }
}

TEST(NumberText, LeavesInfiniteAndNaNToTheirNames) {
    char text[rt::kNumberTextSize];
    EXPECT_EQ(rt::numberToChars(std::numeric_limits<double>::infinity(), text), 0u);
    EXPECT_EQ(rt::numberToChars(std::nan(""), text), 0u);
    EXPECT_EQ(rt::numberToString(-std::numeric_limits<double>::infinity()), "-Infinity");
}

}  // namespace
