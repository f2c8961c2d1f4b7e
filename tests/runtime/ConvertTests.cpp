// Conversions, comparisons and arithmetic with the language's coercion rules.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <locale>

#include "Convert.h"
#include "DateTime.h"
#include "Error.h"
#include "support/ErrorNumber.h"

using namespace rt;

namespace {

Variant i16(int v) { return Variant(static_cast<std::int16_t>(v)); }

}  // namespace

TEST(Convert, CLngAndCIntRoundHalfToEven) {
    struct Case {
        Variant in;
        std::int32_t lng;
    };
    const Case cases[] = {
        {0.5, 0},  {1.5, 2},  {2.5, 2},  {3.5, 4},    {-0.5, 0},   {-1.5, -2}, {-2.5, -2},
        {2.4999, 2}, {2.5001, 3}, {"2.5", 2}, {"3.5", 4}, {"  7 ", 7}, {"1,234", 1234},
        {true, -1}, {false, 0}, {Variant(), 0}, {Variant::currency(2.5), 2}, {Variant::date(2.75), 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CStr(c.in));
        EXPECT_EQ(CLng(c.in), c.lng);
        EXPECT_EQ(CInt(c.in), c.lng);
    }
}

TEST(Convert, OverflowNullAndTypeMismatch) {
    struct Case {
        const char* what;
        std::function<void()> call;
        std::int32_t error;
    };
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
    const Case numbers[] = {
        {"1234.5", 1234.5}, {"1,234.5", 1234.5}, {"-1,234,567.25", -1234567.25}, {" +3 ", 3},
        {".5", 0.5},        {"5.", 5},           {"1e3", 1000},                  {"2.5E-2", 0.025},
        {"&HFF", 255},      {"&HFFFF", -1},      {"&H10000", 65536},             {"&O17", 15},
    };
    for (const auto& c : numbers) {
        EXPECT_DOUBLE_EQ(CDbl(c.text), c.value) << c.text;
        EXPECT_TRUE(IsNumeric(c.text)) << c.text;
    }
    EXPECT_TRUE(CBool("True"));
    EXPECT_TRUE(CBool("true"));
    EXPECT_FALSE(CBool("FALSE"));
    EXPECT_TRUE(CBool("-1"));
    EXPECT_TRUE(CBool("0.5"));
    EXPECT_FALSE(CBool("0"));
    EXPECT_FALSE(CBool(Variant()));
    EXPECT_TRUE(CBool(2.0));
    EXPECT_DOUBLE_EQ(CDbl(true), -1.0);
    EXPECT_DOUBLE_EQ(CDbl(Variant()), 0.0);
}

TEST(Convert, IsNumericAndIsDate) {
    for (const char* no : {"", " ", "abc", "12abc", "1.2.3", ",5", "5,", "1e", "--1", "$5", "&H", "&HG"})
        EXPECT_FALSE(IsNumeric(no)) << '"' << no << '"';
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_TRUE(IsNumeric(true));
    EXPECT_FALSE(IsNumeric(Variant::null()));
    EXPECT_FALSE(IsNumeric(Variant::date(1.0)));
    EXPECT_TRUE(IsDate("2024-01-15"));
    EXPECT_TRUE(IsDate("15/01/2024 10:30"));
    EXPECT_TRUE(IsDate(Variant::date(0.0)));
    EXPECT_FALSE(IsDate("2024-13-01"));
    EXPECT_FALSE(IsDate(45000.0));
}

TEST(Convert, CDateAndCVDate) {
    EXPECT_DOUBLE_EQ(CDate("2024-01-15"), 45306.0);
    EXPECT_DOUBLE_EQ(CDate("15/01/2024 18:00"), 45306.75);
    EXPECT_DOUBLE_EQ(CDate(45306.25), 45306.25);
    EXPECT_DOUBLE_EQ(CDate(std::int32_t{2}), 2.0);
    EXPECT_TRUE(CVDate(Variant::null()).isNull());
    const Variant d = CVDate("2024-02-29");
    EXPECT_EQ(d.type(), VarType::Date);
    EXPECT_EQ(CStr(d), "2024-02-29");
    const Variant c = CCur("1234.56785");
    EXPECT_EQ(c.type(), VarType::Currency);
    EXPECT_EQ(c.currencyScaled(), 12345678);  // half to even at four decimals
}

TEST(Convert, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12abc", 12},   {" 1 2", 12},     {"  -3.5kg", -3.5}, {"", 0},       {"abc", 0},
        {"1,234", 1},    {"&H1F", 31},     {"&HFFFF", -1},     {"&o17", 15},  {".5", 0.5},
        {"1e3x", 1000},  {"1e", 1},        {"2d2", 200},       {"-", 0},      {"1.2.3", 1.2},
        {"\t4\n2", 42},  {"+7", 7},        {"0012", 12},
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
    const Case cases[] = {
        {2.675, 2, 2.68},       {1.005, 2, 1.01},     {-2.5, 0, -3},       {2.5, 0, 3},
        {0.125, 2, 0.13},       {-0.125, 2, -0.13},   {1234.56785, 4, 1234.5679},
        {0.285, 2, 0.29},       {1.0049999, 2, 1.0},  {9.995, 2, 10.0},    {0.0, 2, 0.0},
        {123.456, 0, 123},      {0.5, 0, 1},          {0.0004, 3, 0.0},    {1255.0, -1, 1260},
        {1e-20, 2, 0.0},        {12.34, 6, 12.34},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfAway(c.x, c.decimals), c.out) << c.x << " to " << c.decimals;
}

TEST(Convert, RoundHalfEven) {
    struct Case {
        double x;
        int decimals;
        double out;
    };
    const Case cases[] = {
        {2.5, 0, 2}, {3.5, 0, 4}, {-2.5, 0, -2}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {2.675, 2, 2.68}, {1.2251, 2, 1.23}, {99.5, 0, 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.x, c.decimals), c.out) << c.x << " to " << c.decimals;
    EXPECT_EQ(errorOf([] { roundHalfEven(1.0, -1); }), 5);
}

TEST(Convert, NumbersIgnoreTheMachineLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "es_MX.UTF-8")) GTEST_SKIP() << "es_MX.UTF-8 is not installed";
    const std::locale savedGlobal = std::locale::global(std::locale("es_MX.UTF-8"));

    EXPECT_EQ(CStr(1234.5), "1234.5");
    EXPECT_DOUBLE_EQ(CDbl("1,234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(Val("3.25"), 3.25);
    EXPECT_EQ(numberToString(-0.75), "-0.75");
    EXPECT_EQ(roundHalfAway(2.675, 2), 2.68);

    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Convert, CompareAndEquals) {
    struct Case {
        Variant a, b;
        int result;
        bool text = false;
    };
    const Case cases[] = {
        {1.0, 2.0, -1},
        {std::int32_t{2}, "2", 0},          // number against numeric text: numerically
        {"10", 9.0, 1},
        {"10", "9", -1},                     // text against text: as text
        {std::int32_t{5}, "abc", -1},        // a number sorts before other text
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
    compare(Variant::null(), 1.0, false, &isNull);
    EXPECT_TRUE(isNull);
    EXPECT_FALSE(equals(Variant::null(), Variant::null()));
}

TEST(Convert, Arithmetic) {
    const auto same = [](const Variant& got, const Variant& want) {
        EXPECT_TRUE(got.same(want)) << typeName(got.type()) << " " << CStr(got) << " wanted "
                                    << typeName(want.type()) << " " << CStr(want);
    };
    same(add(i16(1), i16(2)), i16(3));
    same(add(i16(32767), i16(1)), Variant(std::int32_t{32768}));  // widens instead of failing
    same(add(std::int32_t{2147483647}, std::int32_t{1}), Variant(2147483648.0));
    same(add(true, true), i16(-2));
    same(add("1", "2"), Variant("12"));                              // "+" of two texts joins them
    same(add("1", std::int32_t{2}), Variant(3.0));                  // numeric text counts as a number
    same(add(Variant(), Variant()), i16(0));
    same(add(Variant(), "x"), Variant("x"));
    same(add(Variant::date(45306.0), std::int32_t{1}), Variant::date(45307.0));
    same(subtract(Variant::date(45307.5), Variant::date(45306.0)), Variant(1.5));
    same(subtract("10", "4"), Variant(6.0));
    same(multiply(Variant::currency(1.25), std::int32_t{3}), Variant::currency(3.75));
    same(multiply(std::int32_t{100000}, std::int32_t{100000}), Variant(1e10));
    same(divide(std::int32_t{1}, std::int32_t{4}), Variant(0.25));
    EXPECT_TRUE(add(Variant::null(), 1.0).isNull());
    EXPECT_TRUE(divide(Variant::null(), 0.0).isNull());
    EXPECT_EQ(errorOf([] { divide(1.0, 0.0); }), 11);
    EXPECT_EQ(errorOf([] { divide(0.0, Variant()); }), 6);
    EXPECT_EQ(errorOf([] { add("abc", 1.0); }), 13);
    EXPECT_EQ(errorOf([] { multiply(1e200, 1e200); }), 6);
}

TEST(Convert, ConcatTreatsNullAsEmpty) {
    EXPECT_EQ(concat(Variant::null(), "a").str(), "a");
    EXPECT_EQ(concat("a", Variant::null()).str(), "a");
    EXPECT_TRUE(concat(Variant::null(), Variant::null()).isNull());
    EXPECT_EQ(concat(std::int32_t{5}, 2.5).str(), "52.5");
    EXPECT_EQ(concat("Activo: ", true).str(), "Activo: True");
    EXPECT_EQ(concat(Variant(), Variant()).str(), "");
}
