// Conversions, comparisons and arithmetic with the language's coercion rules.
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>
#include <locale>
#include <random>

#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Decimal.h"
#include "runtime/Error.h"
#include "support/ErrorNumber.h"

using namespace rt;

namespace {

// The cast selects Variant's 16-bit form, which a plain int literal would not. Values must fit:
// i16(40000) would wrap to -25536 before the Variant sees it.
Variant i16(int v) { return Variant(static_cast<std::int16_t>(v)); }

// The rounding through the shortest decimal digits as text: the reference for roundHalfAway.
double roundThroughDigits(double x, int decimals) {
    // The double nearest 2.675 lies just below it, but its shortest digits read 2.675, so the half
    // is visible here and not in the binary value.
    decimal::Digits d = decimal::fromDouble(x);
    // With false a tie goes away from zero: 2.675 to 2 places becomes 2.68, where the nearest even
    // digit would decide the other way for 0.125.
    decimal::round(d, decimals, false);
    return decimal::toDouble(d);
}

// Same double, sign of zero included.
bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

}  // namespace

// One expected column serves both conversions, so a row's rounded value must fit in 16 bits. A row
// such as 40000 would make CInt raise error 6.
TEST(Convert, CLngAndCIntRoundHalfToEven) {
    struct Case {
        Variant in;
        std::int32_t lng;
    };
    // Just an exact tie goes to the even neighbour: 2.5 gives 2, while 2.5001 gives 3. Text goes
    // through the same rounding as numbers, and a date through its serial, so 2.75 gives 3.
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {3.5, 4},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {2.4999, 2},
        {2.5001, 3},
        {"2.5", 2},
        {"3.5", 4},
        {"  7 ", 7},
        {"1,234", 1234},
        {true, -1},
        {false, 0},
        {Variant(), 0},
        {Variant::currency(2.5), 2},
        {Variant::date(2.75), 3},
    };
    for (const auto& c : cases) {
        // The label converts the input with CStr, which raises error 94 on Null, so a Null row
        // cannot be added to this table.
        SCOPED_TRACE(CStr(c.in));
        EXPECT_EQ(CLng(c.in), c.lng);
        EXPECT_EQ(CInt(c.in), c.lng);
    }
}

TEST(Convert, OverflowNullAndTypeMismatch) {
    struct Case {
        const char* what;
        std::function<void()> call;
        // 0 means that the call must finish without an error; those rows check their result inside
        // the lambda.
        std::int32_t error;
    };
    // The range applies to the rounded value. 32767.5 ties to the even 32768 and overflows, while
    // -32768.5 ties to -32768 and fits; a range check made before rounding would refuse the
    // second. The same holds at the 32-bit ends with 2147483647.5 and -2147483648.5.
    const Case cases[] = {
        {"CInt 32767.5", [] { CInt(32767.5); }, 6},
        {"CInt -32768.5 rounds to even -32768", [] { EXPECT_EQ(CInt(-32768.5), -32768); }, 0},
        {"CInt 40000", [] { CInt(Variant(std::int32_t{40000})); }, 6},
        {"CLng 2147483647.5", [] { CLng(2147483647.5); }, 6},
        {"CLng -2147483648.5", [] { EXPECT_EQ(CLng(-2147483648.5), INT32_MIN); }, 0},
        {"CLng 1e10", [] { CLng("1e10"); }, 6},
        {"CLng Null", [] { CLng(Variant::null()); }, 94},
        {"CDbl Null", [] { CDbl(Variant::null()); }, 94},
        {"CStr Null", [] { CStr(Variant::null()); }, 94},
        {"CBool Null", [] { CBool(Variant::null()); }, 94},
        {"CDate Null", [] { CDate(Variant::null()); }, 94},
        {"Val Null", [] { Val(Variant::null()); }, 94},
        {"CDbl abc", [] { CDbl("abc"); }, 13},
        {"CLng 12abc", [] { CLng("12abc"); }, 13},
        {"CDbl empty text", [] { CDbl(""); }, 13},
        {"CBool maybe", [] { CBool("maybe"); }, 13},
        {"CDate text", [] { CDate("not a date"); }, 13},
        {"CDate 31/02/2024", [] { CDate("31/02/2024"); }, 13},
        {"CDate far serial", [] { CDate(3e6); }, 6},
        {"CCur too big", [] { CCur(1e18); }, 6},
        {"CDbl of an object", [] { CDbl(Variant::nothing()); }, 13},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
}

TEST(Convert, CStrOfEachType) {
    struct Case {
        Variant in;
        const char* out;
    };
    // The plain form ends at 15 integer digits: 123456789012345 is written out, 1e15 turns into
    // "1E+15". On the small side 0.0001 stays plain and 0.00001 becomes "1E-05", with at least two
    // exponent digits. Negative zero loses its sign, and a date at midnight is written without a
    // time.
    const Case cases[] = {
        {Variant(), ""},
        {true, "True"},
        {false, "False"},
        {i16(-12), "-12"},
        {std::int32_t{1234567}, "1234567"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},  // 15 significant digits hide the binary tail
        {1.0 / 3.0, "0.333333333333333"},
        {-2.5, "-2.5"},
        {100.0, "100"},
        {-0.0, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {Variant::currency(12.5), "12.5"},
        {Variant::currency(-0.0001), "-0.0001"},
        {Variant::date(45306.0), "2024-01-15"},
        {Variant::date(45306.5), "2024-01-15 12:00:00"},
        {"texto", "texto"},
        {Variant::error(448), "Error 448"},
    };
    for (const auto& c : cases) EXPECT_EQ(CStr(c.in), c.out);
}

TEST(Convert, CDblAndCBoolReadText) {
    struct Case {
        const char* text;
        double value;
    };
    // Four hex digits read as a signed 16-bit number: &HFFFF is 65535 - 65536 = -1. &H10000 needs
    // more bits and stays 65536. &O17 is octal, 1 x 8 + 7 = 15.
    const Case numbers[] = {
        {"1234.5", 1234.5}, {"1,234.5", 1234.5}, {"-1,234,567.25", -1234567.25},
        {" +3 ", 3},        {".5", 0.5},         {"5.", 5},
        {"1e3", 1000},      {"2.5E-2", 0.025},   {"&HFF", 255},
        {"&HFFFF", -1},     {"&H10000", 65536},  {"&O17", 15},
    };
    for (const auto& c : numbers) {
        EXPECT_DOUBLE_EQ(CDbl(c.text), c.value) << c.text;
        // IsNumeric has to accept what CDbl can read, so both are asked about the same text.
        EXPECT_TRUE(IsNumeric(c.text)) << c.text;
    }
    EXPECT_TRUE(CBool("True"));
    EXPECT_TRUE(CBool("true"));
    EXPECT_FALSE(CBool("FALSE"));
    EXPECT_TRUE(CBool("-1"));
    // The test for zero comes without rounding to a whole number first: CLng would turn 0.5 into
    // 0, and the answer would flip to False.
    EXPECT_TRUE(CBool("0.5"));
    EXPECT_FALSE(CBool("0"));
    EXPECT_FALSE(CBool(Variant()));
    EXPECT_TRUE(CBool(2.0));
    EXPECT_DOUBLE_EQ(CDbl(true), -1.0);
    EXPECT_DOUBLE_EQ(CDbl(Variant()), 0.0);
}

TEST(Convert, IsNumericAndIsDate) {
    // The whole text must be a number. Val takes 12 from "12abc" and 1 from "1e", but here a
    // trailing letter, an exponent or &H prefix without digits, or a comma at either end refuses
    // the text.
    for (const char* no : {"", " ", "abc", "12abc", "1.2.3", ",5", "5,", "1e", "--1", "$5", "&H", "&HG"})
        EXPECT_FALSE(IsNumeric(no)) << '"' << no << '"';
    // An Empty value counts as numeric, although the empty text in the list above does not.
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_TRUE(IsNumeric(true));
    EXPECT_FALSE(IsNumeric(Variant::null()));
    EXPECT_FALSE(IsNumeric(Variant::date(1.0)));
    EXPECT_TRUE(IsDate("2024-01-15"));
    EXPECT_TRUE(IsDate("15/01/2024 10:30"));
    EXPECT_TRUE(IsDate(Variant::date(0.0)));
    EXPECT_FALSE(IsDate("2024-13-01"));
    // A number is no date by itself, even though CDate accepts one as a serial: the type decides
    // here, not whether a conversion would work.
    EXPECT_FALSE(IsDate(45000.0));
}

TEST(Convert, CDateAndCVDate) {
    EXPECT_DOUBLE_EQ(CDate("2024-01-15"), 45306.0);
    EXPECT_DOUBLE_EQ(CDate("15/01/2024 18:00"), 45306.75);
    EXPECT_DOUBLE_EQ(CDate(45306.25), 45306.25);
    EXPECT_DOUBLE_EQ(CDate(std::int32_t{2}), 2.0);
    // CVDate passes Null through, where CDate raises error 94.
    EXPECT_TRUE(CVDate(Variant::null()).isNull());
    const Variant d = CVDate("2024-02-29");
    EXPECT_EQ(d.type(), VarType::Date);
    EXPECT_EQ(CStr(d), "2024-02-29");
    const Variant c = CCur("1234.56785");
    EXPECT_EQ(c.type(), VarType::Currency);
    // Currency is held as a count of ten-thousandths: 1234.56785 is 12345678.5 of them, and the
    // tie goes to the even 12345678. roundHalfAway takes the same figure up to 1234.5679.
    EXPECT_EQ(c.currencyScaled(), 12345678);  // half to even at four decimals
}

TEST(Convert, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    // Blanks, tabs and line ends are skipped even between digits, so "\t4\n2" reads 42. A comma
    // ends the number, unlike in CDbl: "1,234" gives 1. The letter d marks an exponent as e does,
    // 2d2 = 2 x 100, and an exponent without digits is dropped. Text with no number gives 0 and
    // not error 13.
    const Case cases[] = {
        {"12abc", 12}, {" 1 2", 12},   {"  -3.5kg", -3.5}, {"", 0},        {"abc", 0},     {"1,234", 1},
        {"&H1F", 31},  {"&HFFFF", -1}, {"&o17", 15},       {".5", 0.5},    {"1e3x", 1000}, {"1e", 1},
        {"2d2", 200},  {"-", 0},       {"1.2.3", 1.2},     {"\t4\n2", 42}, {"+7", 7},      {"0012", 12},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(Val(Variant(2.5)), 2.5);
    EXPECT_DOUBLE_EQ(Val(Variant()), 0);
}

TEST(Convert, RoundHalfAwayWorksOnTheDecimalValue) {
    struct Case {
        double x;
        int decimals;
        double out;
    };
    // 1.005 is stored slightly below its decimal value, so rounding the binary value would give
    // 1.0 instead of 1.01. Negative places round to the left of the point: 1255 to -1 gives 1260.
    // A carry can run through the whole number, as 9.995 to 10.0 shows.
    const Case cases[] = {
        {2.675, 2, 2.68},   {1.005, 2, 1.01},           {-2.5, 0, -3},    {2.5, 0, 3},         {0.125, 2, 0.13},
        {-0.125, 2, -0.13}, {1234.56785, 4, 1234.5679}, {0.285, 2, 0.29}, {1.0049999, 2, 1.0}, {9.995, 2, 10.0},
        {0.0, 2, 0.0},      {123.456, 0, 123},          {0.5, 0, 1},      {0.0004, 3, 0.0},    {1255.0, -1, 1260},
        {1e-20, 2, 0.0},    {12.34, 6, 12.34},
    };
    // The comparison has no tolerance: the result must be the very double that the literal 2.68
    // stands for, not a neighbour left by scaling up and down.
    for (const auto& c : cases) EXPECT_EQ(roundHalfAway(c.x, c.decimals), c.out) << c.x << " to " << c.decimals;
}

// Money figures as the totals make them: halves of a cent from products and sums, negative
// halves, large amounts, and figures just off a half. Each is checked against the expected
// figure and against the rounding through the decimal digits as text, to the bit.
TEST(Convert, RoundHalfAwayOfMoneyFiguresMatchesTheDigits) {
    struct Case {
        const char* what;
        double x;
        int decimals;
        double out;
    };
    // The products matter for where they land: 100.01 x 0.5 is 50.005 and must go up to 50.01,
    // -0.78125 x 0.16 is -0.125 and goes to -0.13. 2.6749999999 must stay at 2.67, which rules out
    // nudging figures upwards by a generous margin before rounding.
    const Case cases[] = {
        {"1.005", 1.005, 2, 1.01},
        {"2.675", 2.675, 2, 2.68},
        {"0.5 x 20.01", 0.5 * 20.01, 2, 10.01},
        {"100.01 x 0.5 (half-cent discount)", 100.01 * 0.5, 2, 50.01},
        {"10.005 (half-cent subtotal)", 10.005, 2, 10.01},
        {"-0.78125 x 0.16", -0.78125 * 0.16, 2, -0.13},
        {"1.8125 x 0.16", 1.8125 * 0.16, 2, 0.29},
        {"1000 x 0.106667", 1000 * 0.106667, 2, 106.67},
        {"33.33 x 0.106667", 33.33 * 0.106667, 4, 3.5552},
        {"150.05 x 0.16", 150.05 * 0.16, 2, 24.01},
        {"-2.675", -2.675, 2, -2.68},
        {"-1.005", -1.005, 2, -1.01},
        {"-0.5", -0.5, 0, -1},
        {"-0.125", -0.125, 2, -0.13},
        {"123456789.125", 123456789.125, 2, 123456789.13},
        {"-123456789.125", -123456789.125, 2, -123456789.13},
        {"987654321.005", 987654321.005, 2, 987654321.01},
        {"1.0049999", 1.0049999, 2, 1.0},
        {"1.0050001", 1.0050001, 2, 1.01},
        {"2.674", 2.674, 2, 2.67},
        {"2.6749999999", 2.6749999999, 2, 2.67},
        {"9.995", 9.995, 2, 10.0},
        {"0.1 + 0.2", 0.1 + 0.2, 2, 0.3},
        {"1.15 x 100 to 0 places", 1.15 * 100, 0, 115},
        {"0.045 to 2", 0.045, 2, 0.05},
        {"8.325 to 2", 8.325, 2, 8.33},
        {"1234.56785 to 4", 1234.56785, 4, 1234.5679},
        {"0.00005 to 4", 0.00005, 4, 0.0001},
        {"1255 to tens", 1255.0, -1, 1260},
        {"-0.001 to 2: zero", -0.001, 2, 0.0},
        {"-0.0", -0.0, 2, 0.0},
        {"5e13 + 0.125 (digits path)", 50000000000000.125, 2, 50000000000000.13},
        {"1e-30 to 40 places (digits path)", 1.5e-30, 40, 1.5e-30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double rounded = roundHalfAway(c.x, c.decimals);
        EXPECT_EQ(rounded, c.out);
        // EXPECT_EQ holds 0.0 and -0.0 to be equal, so the check above cannot see a wrong sign on
        // zero; the bit comparison can.
        EXPECT_TRUE(sameBits(rounded, roundThroughDigits(c.x, c.decimals)))
            << rounded << " against " << roundThroughDigits(c.x, c.decimals);
    }
    EXPECT_TRUE(sameBits(roundHalfAway(-0.001, 2), 0.0));  // no negative zero
}

// Many figures of the kinds a document computes, each rounded at 0 to 6 places, give the same
// double as the rounding through the digits.
TEST(Convert, RoundHalfAwayAgreesWithTheDigitsOverManyFigures) {
    int mismatches = 0;
    auto check = [&](double x, int decimals) {
        const double fast = roundHalfAway(x, decimals);
        const double reference = roundThroughDigits(x, decimals);
        // The count goes up on a mismatch whether or not it is printed; after ten the messages
        // stop, and the final check on the count still fails. The hexfloat form shows the exact
        // double, which the short decimal form can hide.
        if (!sameBits(fast, reference) && ++mismatches <= 10)
            ADD_FAILURE() << std::hexfloat << x << std::defaultfloat << " (" << x << ") to " << decimals << ": " << fast
                          << " against " << reference;
    };
    // Every thousandth up to 500, and some negatives: half a cent at every cent.
    for (int i = 0; i <= 500000; ++i) {
        const double x = i / 1000.0;
        check(x, 2);
        // Taking a seventh of the figures keeps the run short, and i = 0 also sends in -0.0.
        if (i % 7 == 0) check(-x, 2);
    }
    // Quantities times prices, and the half of every price.
    for (int q = 1; q <= 300; ++q)
        for (int p = 1; p <= 1000; p += 3) {
            // The added 0.005 makes half-cent prices: p = 100 is 1.005, taken at quantities from
            // 0.01 to 3.00.
            check((q / 100.0) * (p / 100.0 + 0.005), 2);
            check((p / 100.0) * 0.5, 2);
            check((q * 0.125) * (p / 100.0) * 0.16, 2);
        }
    // Exact decimal halves at every place, made by division and by multiplication.
    for (int places = 0; places <= 8; ++places) {
        const double power = std::pow(10.0, places);
        for (int k = 0; k < 20000; ++k) {
            // An odd number over 2 x 10^places ends in a 5 one place past the rounding: at 2
            // places k = 100 gives 201 / 200 = 1.005.
            check((2.0 * k + 1) / (2.0 * power), places);
            // Here 0.5 / power is rounded before the product is, so the result may be a double
            // next to the one from the division, with digits just off the half.
            check((2.0 * k + 1) * (0.5 / power), places);
        }
    }
    // Random figures of every size, rounded at 0 to 6 places.
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> exponent(-8, 16);
    std::uniform_real_distribution<double> mantissa(1, 10);
    std::uniform_int_distribution<int> places(0, 6);
    for (int n = 0; n < 300000; ++n) {
        // floor turns the exponent into a whole number from -8 to 15, so sizes run from 1e-8 to
        // just under 1e16, with the powers of ten equally likely. Drawing x uniformly would leave
        // hardly any small figures.
        const double x = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
        check(n % 2 ? -x : x, places(random));
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Convert, RoundHalfEven) {
    struct Case {
        double x;
        int decimals;
        double out;
    };
    // 2.675 to 2 places is a tie in its decimal digits and goes to the even 8; the binary value, a
    // little below, would give 2.67. 1.2251 is past the half and goes up, where 1.225 would stay
    // at 1.22.
    const Case cases[] = {
        {2.5, 0, 2},      {3.5, 0, 4},      {-2.5, 0, -2},     {0.125, 2, 0.12},
        {0.135, 2, 0.14}, {2.675, 2, 2.68}, {1.2251, 2, 1.23}, {99.5, 0, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.x, c.decimals), c.out) << c.x << " to " << c.decimals;
    // Negative places raise error 5 here, while roundHalfAway takes them as tens and hundreds.
    EXPECT_EQ(errorOf([] { roundHalfEven(1.0, -1); }), 5);
}

TEST(Convert, NumbersIgnoreTheMachineLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text is copied because a later setlocale call may overwrite the buffer it returned.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "es_MX.UTF-8")) GTEST_SKIP() << "es_MX.UTF-8 is not installed";
    // Both locales are switched: C functions such as printf follow setlocale, while newly made C++
    // streams follow the global std::locale.
    const std::locale savedGlobal = std::locale::global(std::locale("es_MX.UTF-8"));

    EXPECT_EQ(CStr(1234.5), "1234.5");
    EXPECT_DOUBLE_EQ(CDbl("1,234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(Val("3.25"), 3.25);
    EXPECT_EQ(numberToString(-0.75), "-0.75");
    EXPECT_EQ(roundHalfAway(2.675, 2), 2.68);

    std::locale::global(savedGlobal);
    // The C locale is restored last, because setting a named global std::locale also calls
    // setlocale. The checks above are EXPECT and not ASSERT, so a failure still reaches these
    // lines and later tests do not inherit the locale.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Convert, CompareAndEquals) {
    struct Case {
        Variant a, b;
        int result;
        // False compares by character code, where 'a' (97) sorts after 'A' (65); true ignores
        // case, accented letters included.
        bool text = false;
    };
    const Case cases[] = {
        {1.0, 2.0, -1},
        {std::int32_t{2}, "2", 0},  // number against numeric text: numerically
        {"10", 9.0, 1},
        {"10", "9", -1},               // text against text: as text
        {std::int32_t{5}, "abc", -1},  // a number sorts before other text
        {"abc", "ABC", 1},
        {"abc", "ABC", 0, true},
        {"ñandú", "ÑANDÚ", 0, true},
        {Variant(), 0.0, 0},
        {Variant(), "", 0},
        {Variant(), "a", -1},
        {true, -1.0, 0},
        {Variant::date(45306.0), "2024-01-15", 0},
        {Variant::currency(1.5), 1.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.a) + " vs " + CStr(c.b));
        EXPECT_EQ(compare(c.a, c.b, c.text), c.result);
        EXPECT_EQ(equals(c.a, c.b, c.text), c.result == 0);
    }
    bool isNull = false;
    // Null has no order, so the answer to look at is the flag and not the returned number. equals
    // reports False even for two Nulls.
    compare(Variant::null(), 1.0, false, &isNull);
    EXPECT_TRUE(isNull);
    EXPECT_FALSE(equals(Variant::null(), Variant::null()));
}

TEST(Convert, Arithmetic) {
    // equals would not do here: it takes Currency 1.5 and Double 1.5 as equal, and the type of a
    // result matters as much as its value. The message therefore names both types.
    const auto same = [](const Variant& got, const Variant& want) {
        EXPECT_TRUE(got.same(want)) << typeName(got.type()) << " " << CStr(got) << " wanted " << typeName(want.type())
                                    << " " << CStr(want);
    };
    same(add(i16(1), i16(2)), i16(3));
    same(add(i16(32767), i16(1)), Variant(std::int32_t{32768}));  // widens instead of failing
    same(add(std::int32_t{2147483647}, std::int32_t{1}), Variant(2147483648.0));
    same(add(true, true), i16(-2));
    same(add("1", "2"), Variant("12"));             // "+" of two texts joins them
    same(add("1", std::int32_t{2}), Variant(3.0));  // numeric text counts as a number
    same(add(Variant(), Variant()), i16(0));
    same(add(Variant(), "x"), Variant("x"));
    same(add(Variant::date(45306.0), std::int32_t{1}), Variant::date(45307.0));
    same(subtract(Variant::date(45307.5), Variant::date(45306.0)), Variant(1.5));
    // Joining texts belongs to add; subtract reads both as numbers.
    same(subtract("10", "4"), Variant(6.0));
    same(multiply(Variant::currency(1.25), std::int32_t{3}), Variant::currency(3.75));
    same(multiply(std::int32_t{100000}, std::int32_t{100000}), Variant(1e10));
    same(divide(std::int32_t{1}, std::int32_t{4}), Variant(0.25));
    EXPECT_TRUE(add(Variant::null(), 1.0).isNull());
    // Null wins over the zero divisor: the result is Null and not error 11.
    EXPECT_TRUE(divide(Variant::null(), 0.0).isNull());
    EXPECT_EQ(errorOf([] { divide(1.0, 0.0); }), 11);
    // Empty counts as 0, and 0 / 0 has its own error, 6, apart from the 11 of a nonzero number
    // over 0.
    EXPECT_EQ(errorOf([] { divide(0.0, Variant()); }), 6);
    EXPECT_EQ(errorOf([] { add("abc", 1.0); }), 13);
    EXPECT_EQ(errorOf([] { multiply(1e200, 1e200); }), 6);
}

TEST(Convert, ConcatTreatsNullAsEmpty) {
    EXPECT_EQ(concat(Variant::null(), "a").str(), "a");
    EXPECT_EQ(concat("a", Variant::null()).str(), "a");
    // One Null reads as empty text, but two give Null back, so calling str() on a result is right
    // just where one side is known not to be Null.
    EXPECT_TRUE(concat(Variant::null(), Variant::null()).isNull());
    EXPECT_EQ(concat(std::int32_t{5}, 2.5).str(), "52.5");
    EXPECT_EQ(concat("Activo: ", true).str(), "Activo: True");
    EXPECT_EQ(concat(Variant(), Variant()).str(), "");
}
