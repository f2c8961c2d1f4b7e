// Format and FormatNumber for the number and date patterns the module uses.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

using namespace rt;

namespace {

// The EXPECT_TRUE records a failed parse but does not stop the test, so d starts at 0 to give the
// returned date a defined value. The streamed text names the string that did not parse.
Variant dateAt(std::string_view text) {
    double d = 0;
    EXPECT_TRUE(parseDate(text, d)) << text;
    return Variant::date(d);
}

// The value is a Variant so that one table can mix doubles, Longs, booleans, text, Null, Empty and
// dates through implicit conversion.
struct Case {
    Variant value;
    const char* pattern;
    const char* out;
};

// Compares with EXPECT_EQ, so a wrong row does not hide the rows after it. Every row fails on this
// same source line, which is why the message quotes the pattern.
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Format(c.value, c.pattern), c.out) << "pattern \"" << c.pattern << "\"";
}

}  // namespace

// Rounding is judged on the decimal text, not on the stored binary: 2.675 is held slightly below
// that value, and rounding the raw double would give 2.67 instead of 2.68. A "0" forces a digit
// while "#" drops an insignificant one, so 0.5 under "#.##" is ".5", and 5 keeps its point as
// "5.". Digits beyond the pattern's width are kept: 1234567 under "00000" stays whole. With
// sections, the negative one supplies its own sign marks, as in "(5.00)"; an empty one falls back
// to the first section and a minus sign.
TEST(Format, NumberPatterns) {
    check({
        {1234.5, "0.00", "1234.50"},
        {2.675, "0.00", "2.68"},  // half away from zero on the decimal value
        {1.005, "0.00", "1.01"},
        {-2.5, "0", "-3"},
        {0.5, "0", "1"},
        {-0.001, "0.00", "0.00"},  // rounds to zero: no sign
        {1.5, "#,###,##0.00####", "1.50"},
        {1234567.1234567, "#,###,##0.00####", "1,234,567.123457"},
        {0.1, "#,###,##0.00####", "0.10"},
        {0.1234567, "0.000000", "0.123457"},
        {16.0 / 100 * 12.5, "0.000000", "2.000000"},
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {0.0, "#,##0.00", "0.00"},
        {999.999, "#,##0.00", "1,000.00"},
        {123.0, "00000", "00123"},
        {1234567.0, "00000", "1234567"},
        {7.0, "00", "07"},
        {3.0, "0.0000", "3.0000"},
        {1234.0, "#,###,##0", "1,234"},
        {0.0, "#,###", ""},
        {0.5, "#.##", ".5"},
        {5.0, "#.##", "5."},
        {1234.5, "#,###,###.0000", "1,234.5000"},
        {12.3456, "0000000000.000000", "0000000012.345600"},
        {1234.5, "\\U\\S#,###,##0.00 ", "US1,234.50 "},
        {1234.5, "$#,###,##0.00 ", "$1,234.50 "},
        {1234.5, "#,###,##0.00 \"MXN\"", "1,234.50 MXN"},
        {-5.0, "$#,##0.00", "-$5.00"},
        {1e15, "#,##0", "1,000,000,000,000,000"},
        {0.000001234, "0.00", "0.00"},
        {0.256, "0.0%", "25.6%"},
        {-5.0, "0.00;(0.00)", "(5.00)"},
        {5.0, "0.00;(0.00)", "5.00"},
        {0.0, "0.00;(0.00);\"cero\"", "cero"},
        {-5.0, "0.00;;\"cero\"", "-5.00"},
        {Variant::null(), "0;0;0;\"nada\"", "nada"},
        {Variant::null(), "0.00", ""},
        {Variant(), "0.00", "0.00"},
        {"1234.5", "#,##0.00", "1,234.50"},  // text that is a number is formatted as one
        {"abc", "0.00", "abc"},
        {true, "0", "-1"},
        {Variant::currency(2.5), "0.00", "2.50"},
        {std::int32_t{42}, "0000", "0042"},
    });
}

// Dates are serial days, with 45306 being 2024-01-15 and the fraction the time of day: .5 is noon,
// and .8125 * 24 = 19.5 hours, hence 07:30 PM. The general date format leaves out the time when
// the fraction is zero. Names match without regard to case, as the "general date" row shows. An
// empty pattern gives the value's plain text, so 0.1 + 0.2 reads "0.3".
TEST(Format, NamedAndDefaultFormats) {
    check({
        {1234567.891, "Standard", "1,234,567.89"},
        {1234567.891, "Fixed", "1234567.89"},
        {1234567.891, "Currency", "$1,234,567.89"},
        {-1.0, "Currency", "-$1.00"},
        {0.125, "Percent", "12.50%"},
        {1234.5, "General Number", "1234.5"},
        {1234.5, "", "1234.5"},
        {0.1 + 0.2, "", "0.3"},
        {true, "", "True"},
        {Variant::null(), "", ""},
        {Variant(), "", ""},
        {"texto", "", "texto"},
        {Variant::date(45306.5), "", "2024-01-15 12:00:00"},
        {Variant::date(45306.5), "General Date", "2024-01-15 12:00:00"},
        {Variant::date(45306.0), "general date", "2024-01-15"},
        {Variant::date(45306.5), "Short Date", "15/01/2024"},
        {Variant::date(45306.5), "Medium Date", "15-ene-24"},
        {Variant::date(45306.5), "Long Date", "lunes, 15 de enero de 2024"},
        {Variant::date(45306.5), "Short Time", "12:00"},
        {Variant::date(45306.5), "Long Time", "12:00:00"},
        {Variant::date(45306.8125), "Medium Time", "07:30 PM"},
    });
}

TEST(Format, DatePatterns) {
    // Day, month, hour, minute and second are all single digits, so a pattern that loses its zero
    // padding, or adds one under "d/m/yy" or "h:n:s", shows up at once.
    const Variant d = dateAt("2024-01-05 08:04:09");  // a Friday
    // "mm" is the month unless it follows an hour, so "hh:mm:ss" gives 08:04:09 while "mm" alone
    // gives 01. The AM/PM marker turns the hours to a 12-hour clock, where 00:15 becomes 12:15,
    // and the case of the marker is kept. The 1899-12-29 row lies before day zero (1899-12-30):
    // its time must still count forward from midnight, giving 06:00 on the 29th.
    check({
        {d, "yyyymmdd", "20240105"},
        {d, "YYYYMMDD", "20240105"},
        {d, "yyyy-mm-dd", "2024-01-05"},
        {d, "YYYY-MM-DD", "2024-01-05"},
        {d, "dd/mm/yyyy", "05/01/2024"},
        {d, "hh:nn:ss", "08:04:09"},
        {d, "HH:NN:SS", "08:04:09"},
        {d, "hh:mm:ss", "08:04:09"},  // "mm" after an hour means minutes
        {d, "YYYY-MM-DD HH:NN:SS", "2024-01-05 08:04:09"},
        {d, "YYYY-MM-DD HH:NN", "2024-01-05 08:04"},
        {d, "YYYY-mm-dd", "2024-01-05"},
        {d, "dd/mmm/yyyy", "05/ene/2024"},
        {d, "dd/mmm/YYYY", "05/ene/2024"},
        {d, "mmmm", "enero"},
        {dateAt("2024-09-30"), "mmmm", "septiembre"},
        {dateAt("2024-12-01"), "mmm", "dic"},
        {d, "yyyy", "2024"},
        {d, "mm", "01"},
        {d, "dd", "05"},
        {d, "d/m/yy", "5/1/24"},
        {d, "YYMMDD", "240105"},
        {d, "dddd", "viernes"},
        {d, "ddd", "vie"},
        {dateAt("2024-01-10"), "dddd", "miércoles"},
        {d, "h:n:s", "8:4:9"},
        {dateAt("2024-01-05 20:30"), "hh:nn AM/PM", "08:30 PM"},
        {dateAt("2024-01-05 00:15"), "h:nn am/pm", "12:15 am"},
        {d, "q", "1"},
        {d, "y", "5"},
        {d, "ww", "1"},
        {d, "dd \\de mmmm", "05 de enero"},
        {d, "yyyy-mm-dd\"T\"hh:nn", "2024-01-05T08:04"},
        {dateAt("1899-12-29 06:00"), "yyyy-mm-dd hh:nn", "1899-12-29 06:00"},
    });
}

// The pattern decides that a value is treated as a date. Slashed text is read day first, so
// "05/01/2024" is 5 January and not 1 May. Text that is no date comes back unchanged, and Null
// gives an empty string.
TEST(Format, DatePatternsOnOtherValues) {
    check({
        {"2024-01-05 08:04:09", "dd/mm/yyyy", "05/01/2024"},  // date text
        {"05/01/2024", "yyyymmdd", "20240105"},
        {45306.0, "yyyymmdd", "20240115"},  // a number is a serial
        {std::int32_t{45306}, "yyyy-mm-dd", "2024-01-15"},
        {"abc", "yyyy", "abc"},
        {Variant::null(), "yyyymmdd", ""},
    });
}

// The arguments after the value are the decimal places, the leading zero, parentheses for
// negatives and digit grouping. A count of -1 means the default of two places, while -2 raises an
// error. Text that is not a number raises too, where Format would hand it back unchanged.
TEST(Format, FormatNumber) {
    EXPECT_EQ(FormatNumber(1234.5), "1,234.50");
    EXPECT_EQ(FormatNumber(1234.5, 0), "1,235");
    EXPECT_EQ(FormatNumber(-0.5, 2, false), "-.50");
    EXPECT_EQ(FormatNumber(0.5, 2, true), "0.50");
    EXPECT_EQ(FormatNumber(-1234.5, 2, true, true), "(1,234.50)");
    EXPECT_EQ(FormatNumber(1234.5, 2, true, false, false), "1234.50");
    EXPECT_EQ(FormatNumber(2.675), "2.68");
    EXPECT_EQ(FormatNumber("1234.5", 1), "1,234.5");
    EXPECT_EQ(FormatNumber(-0.001), "0.00");
    EXPECT_EQ(FormatNumber(1.0, -1), "1.00");
    EXPECT_EQ(FormatNumber(1234567.0, 3), "1,234,567.000");
    EXPECT_EQ(FormatNumber(Variant::null()), "");
    EXPECT_THROW(FormatNumber("abc"), Error);
    EXPECT_THROW(FormatNumber(1.0, -2), Error);
}

TEST(Format, OutputIgnoresTheMachineLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string before the next call, since setlocale may reuse the storage its
    // returned pointer refers to.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
    if (!std::setlocale(LC_ALL, "es_MX.UTF-8")) GTEST_SKIP() << "es_MX.UTF-8 is not installed";
    // Streams take the global C++ locale when they are built, and the printf family follows the C
    // one, so both are switched to cover either way of producing digits.
    const std::locale savedGlobal = std::locale::global(std::locale("es_MX.UTF-8"));

    // These checks are EXPECT and not ASSERT, because an early return would leave the changed
    // locale in place for the tests that follow.
    EXPECT_EQ(Format(1234567.891, "#,##0.00"), "1,234,567.89");
    EXPECT_EQ(Format(0.5, "0.000000"), "0.500000");
    EXPECT_EQ(Format("1234.5", "Standard"), "1,234.50");
    EXPECT_EQ(FormatNumber(1234.5), "1,234.50");
    EXPECT_EQ(Format(Variant::date(45306.75), "YYYY-MM-DD HH:NN:SS"), "2024-01-15 18:00:00");

    // Setting a named global C++ locale also sets the C locale, so the saved C locale is put back
    // last.
    std::locale::global(savedGlobal);
    std::setlocale(LC_ALL, saved.c_str());
}
