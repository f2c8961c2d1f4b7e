// The server's number texts read as the C library reads them, to the last bit, whichever path
// the reading takes.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/ServerNumbers.h"

namespace {

// Comparing bit patterns is stricter than == on doubles: it tells -0 from 0, and it lets a NaN
// match a NaN, which == never does.
std::uint64_t bitsOf(double d) { return std::bit_cast<std::uint64_t>(d); }

// Runs one text through both overloads, the one given a length and the one that stops at the
// terminating null, and holds each to strtod. With a null end pointer strtod ignores whatever
// follows the number, so "12a" must read as 12, and a text with no number in it, such as "" or
// "-", must read as plain 0.
void expectReadAsStrtod(const std::string& text) {
    SCOPED_TRACE(text);
    const std::uint64_t expected = bitsOf(std::strtod(text.c_str(), nullptr));
    EXPECT_EQ(bitsOf(engine::readServerDouble(text.data(), text.size())), expected);
    EXPECT_EQ(bitsOf(engine::readServerDouble(text.c_str())), expected) << "read up to its end";
}

}  // namespace

// The list sits on the limits of a double. 999999999999999 lies below 2^53 (9007199254740992) and
// is held exactly, while 9999999999999999 lies above it and has to be rounded.
// 1.7976931348623157e+308 is the largest finite value, 2.2250738585072014e-308 the smallest normal
// one and 4.9e-324 the smallest of all above zero. A 1 with 400 zeros must overflow to infinity.
TEST(ServerNumbers, DecimalsReadAsStrtodReadsThem) {
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1",
                                            "-1",
                                            "0.1",
                                            "0.2",
                                            "0.3",
                                            "12.5",
                                            "12.5000",
                                            "-0.000015",
                                            "8.25",
                                            "0.16",
                                            "0.05",
                                            "999999999999999",
                                            "9999999999999999",
                                            "99999999999999999999",
                                            "123456789012345.6",
                                            "0.000000000000000000000001",
                                            "0.0000000000000000000001",
                                            "1.7976931348623157e+308",
                                            "1e-05",
                                            "1e+20",
                                            "2.2250738585072014e-308",
                                            "4.9e-324",
                                            "NaN",
                                            "Infinity",
                                            "-Infinity",
                                            "1" + std::string(400, '0'),
                                            "3.141592653589793",
                                            "0.30000000000000004",
                                            "00012.50",
                                            "5.",
                                            ".5",
                                            "-",
                                            "",
                                            "12a"};
    for (const std::string& t : texts) expectReadAsStrtod(t);
}

// Amounts as a document writes them: up to 15 significant digits, up to 22 decimals, any sign.
TEST(ServerNumbers, GeneratedDecimalsReadAsStrtodReadsThem) {
    // The fixed seed repeats the same texts on each run with the same standard library, so a
    // failure can be reproduced; the trace in the helper prints the text that failed.
    std::mt19937_64 random(20261216);
    // Lengths run to 17 digits so that some texts pass 2^53, beyond which not every whole number
    // fits a double.
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<int> digit(0, 9);
    for (int n = 0; n < 20000; ++n) {
        const int digits = digitCount(random);
        // Both ends are included. With the digits 471, a point at 0 gives "0.471", at 1 gives
        // "4.71", and at 3 gives "471" with no point, because the loop ends before reaching that
        // index. Leading zeros such as "04.7" can also come out.
        std::uniform_int_distribution<int> pointAt(0, digits);
        const int point = pointAt(random);
        std::string text = random() % 2 ? "-" : "";
        if (point == 0) text += "0";
        for (int i = 0; i < digits; ++i) {
            if (i == point && i > 0) text += '.';
            if (i == 0 && point == 0) text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        expectReadAsStrtod(text);
    }
}

// strtoll sets the edge cases: 99999999999999999999 is clamped to 9223372036854775807, "12a" stops
// at 12, and "", "-" and "-0" give 0. Eighteen nines always fit 64 bits, whereas a 19-digit number
// may not, so both sides of that length are listed.
TEST(ServerNumbers, WholeNumbersReadAsStrtollReadsThem) {
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "7",
                                            "-32768",
                                            "2147483647",
                                            "-2147483648",
                                            "2147483648",
                                            "999999999999999999",
                                            "-999999999999999999",
                                            "9223372036854775807",
                                            "-9223372036854775808",
                                            "99999999999999999999",
                                            "",
                                            "-",
                                            "12a"};
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(engine::readServerWhole(t.data(), t.size()), std::strtoll(t.c_str(), nullptr, 10));
        EXPECT_EQ(engine::readServerWhole(t.c_str()), std::strtoll(t.c_str(), nullptr, 10)) << "read up to its end";
    }
}
