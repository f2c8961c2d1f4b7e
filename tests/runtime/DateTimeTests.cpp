// Dates as serials: calendar arithmetic, parsing of the stored forms, the settable clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "support/ErrorNumber.h"

using namespace rt;

namespace {

// Lets the tests write moments as text. A text that does not parse is recorded as a failure, but
// the test goes on with whatever d holds, so the first message is the one to read.
double at(std::string_view text) {
    double d = 0;
    EXPECT_TRUE(parseDate(text, d)) << text;
    return d;
}

}  // namespace

TEST(DateTime, SerialsMatchTheCalendar) {
    struct Case {
        double serial;
        const char* iso;
    };
    // The whole part counts days from 1899-12-30 and the fraction is the time of day, forward even
    // below zero: -1.25 is day -1 at 06:00. In 45306.9999999 the fraction is 86399.99 seconds,
    // which rounds to 86400 and so moves the date on a day; 45306.99999 gives 86399.1 and stays.
    const Case cases[] = {
        {0.0, "1899-12-30 00:00:00"},
        {1.0, "1899-12-31 00:00:00"},
        {2.0, "1900-01-01 00:00:00"},
        {60.0, "1900-02-28 00:00:00"},
        {61.0, "1900-03-01 00:00:00"},  // no 29 February 1900 in this calendar
        {45306.0, "2024-01-15 00:00:00"},
        {45351.0, "2024-02-29 00:00:00"},
        {45306.75, "2024-01-15 18:00:00"},
        {45306.99999, "2024-01-15 23:59:59"},
        {45306.9999999, "2024-01-16 00:00:00"},  // rounds to the nearest second
        {-1.0, "1899-12-29 00:00:00"},
        {-1.25, "1899-12-29 06:00:00"},  // before 1899 the fraction still counts forward in the day
        {-0.5, "1899-12-30 12:00:00"},
        {-36522.0, "1800-01-01 00:00:00"},
        {2958465.0, "9999-12-31 00:00:00"},
        {-657434.0, "0100-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isoDateTime(c.serial), c.iso) << c.serial;
        // The round trip is compared with the parsed text and not with the serial, which may not
        // come back: the parts hold whole seconds, and -0.5 and 0.5 both mean noon on 1899-12-30.
        EXPECT_DOUBLE_EQ(joinDate(splitDate(c.serial)), at(c.iso)) << c.serial;
    }
    EXPECT_DOUBLE_EQ(joinDate(splitDate(-1.25)), -1.25);
    EXPECT_DOUBLE_EQ(joinDate({2024, 1, 15, 18, 0, 0}), 45306.75);
    EXPECT_EQ(isoDate(45306.75), "2024-01-15");
    EXPECT_EQ(Year(45306.75), 2024);
    EXPECT_EQ(Month(45306.75), 1);
    EXPECT_EQ(Day(45306.75), 15);
    EXPECT_EQ(Hour(45306.75), 18);
    EXPECT_EQ(Minute(at("2024-01-15 10:42:07")), 42);
    EXPECT_EQ(Second(at("2024-01-15 10:42:07")), 7);
}

TEST(DateTime, DateSerialAndTimeSerialOverflow) {
    EXPECT_DOUBLE_EQ(DateSerial(2024, 1, 15), 45306);
    EXPECT_DOUBLE_EQ(DateSerial(2024, 13, 1), DateSerial(2025, 1, 1));
    EXPECT_DOUBLE_EQ(DateSerial(2024, 0, 1), DateSerial(2023, 12, 1));
    // Month 0 is December of the year before, so -12 is December 2022 and -13 November 2022.
    EXPECT_DOUBLE_EQ(DateSerial(2024, -13, 1), DateSerial(2022, 11, 1));
    EXPECT_DOUBLE_EQ(DateSerial(2024, 3, 0), DateSerial(2024, 2, 29));  // day 0 is the month's eve
    // February 2023 has 28 days, so day 30 runs two days into March.
    EXPECT_DOUBLE_EQ(DateSerial(2023, 2, 30), DateSerial(2023, 3, 2));
    EXPECT_DOUBLE_EQ(DateSerial(2024, 1, 366), DateSerial(2024, 12, 31));
    EXPECT_DOUBLE_EQ(DateSerial(24, 1, 15), DateSerial(2024, 1, 15));  // two-digit years 0-29
    EXPECT_DOUBLE_EQ(DateSerial(95, 1, 15), DateSerial(1995, 1, 15));  // and 30-99
    EXPECT_DOUBLE_EQ(DateSerial(1899, 12, 29), -1);
    EXPECT_EQ(errorOf([] { DateSerial(10000, 1, 1); }), 5);
    EXPECT_DOUBLE_EQ(TimeSerial(18, 0, 0), 0.75);
    EXPECT_DOUBLE_EQ(TimeSerial(12, 90, 0), 13.5 / 24);
    EXPECT_EQ(isoDateTime(TimeSerial(25, 0, 0)), "1899-12-31 01:00:00");
    // One hour before day zero is day -1 at 23:00, serial -1 - 23/24. The plain quotient -1/24
    // would read as 01:00 on 1899-12-30.
    EXPECT_EQ(isoDateTime(TimeSerial(-1, 0, 0)), "1899-12-29 23:00:00");
}

TEST(DateTime, WeekdayAndDatePart) {
    const double mon = at("2024-01-15");  // a Monday
    // Days are numbered from 1 at the first day of the week, Sunday unless the second argument
    // says otherwise; 2 there means Monday, which makes this same day 1.
    EXPECT_EQ(Weekday(mon), 2);
    EXPECT_EQ(Weekday(mon, 2), 1);  // weeks starting on Monday
    EXPECT_EQ(Weekday(at("2024-01-14")), 1);
    EXPECT_EQ(Weekday(0.0), 7);  // 1899-12-30 was a Saturday
    EXPECT_EQ(Weekday(-1.0), 6);
    EXPECT_EQ(errorOf([] { Weekday(1.0, 8); }), 5);
    const double d = at("2024-08-20 13:14:15");
    EXPECT_EQ(DatePart("yyyy", d), 2024);
    EXPECT_EQ(DatePart("q", d), 3);
    EXPECT_EQ(DatePart("m", d), 8);
    // The day of the year: 213 days up to the end of July in a leap year, plus 20.
    EXPECT_EQ(DatePart("y", d), 233);
    EXPECT_EQ(DatePart("d", d), 20);
    EXPECT_EQ(DatePart("w", d), 3);
    EXPECT_EQ(DatePart("h", d), 13);
    // Minutes are "n" because "m" is the month.
    EXPECT_EQ(DatePart("n", d), 14);
    EXPECT_EQ(DatePart("s", d), 15);
    EXPECT_EQ(DatePart("ww", at("2024-01-01")), 1);
    EXPECT_EQ(DatePart("ww", at("2024-01-06")), 1);  // Saturday: still the week of 1 January
    EXPECT_EQ(DatePart("ww", at("2024-01-07")), 2);  // Sunday starts week 2
    // 1 January 2024 is a Monday, so with weeks from Monday the 7th is still the seventh day of
    // week 1.
    EXPECT_EQ(DatePart("ww", at("2024-01-07"), 2), 1);
    EXPECT_EQ(DatePart("ww", at("2024-12-31")), 53);
    EXPECT_EQ(DatePart("YYYY", d), 2024);  // intervals ignore case
    EXPECT_EQ(errorOf([] { DatePart("x", 1.0); }), 5);
}

TEST(DateTime, DateAdd) {
    struct Case {
        const char* interval;
        double number;
        const char* from;
        const char* to;
    };
    // "y" and "w" add plain days, as "d" does; "ww" adds weeks. A quarter is three months, so 30
    // November lands in February and is cut to the 28th. Before day zero serials cannot simply be
    // added: -1.25 + 20/24 is about -0.417, which reads as 10:00 on 1899-12-30, while twenty hours
    // after 06:00 is 02:00.
    const Case cases[] = {
        {"d", 1, "2024-02-28", "2024-02-29 00:00:00"},
        {"d", -1, "2024-03-01 10:00:00", "2024-02-29 10:00:00"},
        {"y", 2, "2024-12-31", "2025-01-02 00:00:00"},
        {"w", 3, "2024-01-01", "2024-01-04 00:00:00"},
        {"ww", 2, "2024-01-01", "2024-01-15 00:00:00"},
        {"m", 1, "2024-01-31", "2024-02-29 00:00:00"},  // the day is cut to the month's last
        {"m", 1, "2023-01-31", "2023-02-28 00:00:00"},
        {"m", -13, "2024-01-15 08:30:00", "2022-12-15 08:30:00"},
        {"q", 1, "2024-11-30", "2025-02-28 00:00:00"},
        {"yyyy", 1, "2024-02-29", "2025-02-28 00:00:00"},
        {"h", 25, "2024-01-15 00:00:00", "2024-01-16 01:00:00"},
        {"n", -30, "2024-01-15 00:10:00", "2024-01-14 23:40:00"},
        {"s", 86400, "2024-01-15 12:00:00", "2024-01-16 12:00:00"},
        {"d", 1.5, "2024-01-15", "2024-01-17 00:00:00"},  // whole numbers, half to even
        {"d", 2, "1899-12-29 06:00:00", "1899-12-31 06:00:00"},
        {"h", 20, "1899-12-29 06:00:00", "1899-12-30 02:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isoDateTime(DateAdd(c.interval, c.number, at(c.from))), c.to)
            << c.interval << " " << c.number << " " << c.from;
    // A date past the year 9999 is refused with error 5, the number an unknown interval also gets.
    EXPECT_EQ(errorOf([] { DateAdd("yyyy", 9000, DateSerial(2024, 1, 1)); }), 5);
    EXPECT_EQ(errorOf([] { DateAdd("dd", 1, 1.0); }), 5);
}

TEST(DateTime, DateDiffCountsBoundaries) {
    struct Case {
        const char* interval;
        const char* from;
        const char* to;
        std::int64_t diff;
    };
    // Most intervals count the boundaries crossed, so two minutes around midnight are one day. "w"
    // counts whole weeks between the dates instead, cut towards zero: 13 days give 1, and -13 give
    // -1. In the last two rows the serials -1.75 and 0.25 differ by 2 although twelve hours pass,
    // so subtracting them would be wrong.
    const Case cases[] = {
        {"d", "2024-01-15 23:59", "2024-01-16 00:01", 1},
        {"d", "2024-01-16", "2024-01-15", -1},
        {"y", "2024-01-01", "2024-12-31", 365},
        {"m", "2024-01-31", "2024-02-01", 1},
        {"m", "2024-03-15", "2023-12-31", -3},
        {"yyyy", "2024-12-31", "2025-01-01", 1},
        {"q", "2024-03-31", "2024-04-01", 1},
        {"w", "2024-01-01", "2024-01-14", 1},
        {"w", "2024-01-14", "2024-01-01", -1},
        {"ww", "2024-01-13", "2024-01-14", 1},  // Saturday to Sunday crosses a week start
        {"ww", "2024-01-14", "2024-01-20", 0},
        {"h", "2024-01-15 10:59", "2024-01-15 11:01", 1},
        {"n", "2024-01-15 10:00:59", "2024-01-15 10:01:00", 1},
        {"s", "2024-01-15 10:00:00", "2024-01-15 10:01:30", 90},
        {"d", "1899-12-29 18:00", "1899-12-30 06:00", 1},
        {"h", "1899-12-29 18:00", "1899-12-30 06:00", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateDiff(c.interval, at(c.from), at(c.to)), c.diff) << c.interval << " " << c.from << " " << c.to;
    // From Sunday to Monday no Sunday is crossed; the 1 comes from counting Mondays.
    EXPECT_EQ(DateDiff("ww", at("2024-01-14"), at("2024-01-15"), 2), 1);  // weeks starting Monday
}

TEST(DateTime, ParseDate) {
    struct Case {
        const char* text;
        const char* iso;  // nullptr: not a date
    };
    // Slashed dates put the day first, so 5/1/2024 is 5 January, and 13/13/2024 is refused. The T
    // separator goes with the dashed form alone. A time alone falls on day zero, and bare digits
    // such as "45306" are not taken as a serial.
    const Case cases[] = {
        {"2024-01-15", "2024-01-15 00:00:00"},
        {"2024-01-15 10:30", "2024-01-15 10:30:00"},
        {"2024-01-15 10:30:45", "2024-01-15 10:30:45"},
        {"2024-01-15T10:30:45", "2024-01-15 10:30:45"},
        {" 2024-1-5 ", "2024-01-05 00:00:00"},
        {"15/01/2024", "2024-01-15 00:00:00"},
        {"5/1/2024 8:05", "2024-01-05 08:05:00"},
        {"15/01/2024 18:00:01", "2024-01-15 18:00:01"},
        {"15/01/24", "2024-01-15 00:00:00"},
        {"10:30", "1899-12-30 10:30:00"},
        {"1899-12-29 06:00:00", "1899-12-29 06:00:00"},
        {"2024-02-30", nullptr},
        {"2023-02-29", nullptr},
        {"13/13/2024", nullptr},
        {"2024-01-15 24:00", nullptr},
        {"2024-01-15 10:60", nullptr},
        {"15/01/2024T10:00", nullptr},
        {"2024-01-15x", nullptr},
        {"2024/01/15", nullptr},
        {"", nullptr},
        {"abc", nullptr},
        {"45306", nullptr},
    };
    for (const auto& c : cases) {
        double d = -1;
        const bool ok = parseDate(c.text, d);
        EXPECT_EQ(ok, c.iso != nullptr) << c.text;
        // Both conditions are needed: a text parsed against expectation has already failed above,
        // and its null iso must not reach a string comparison.
        if (ok && c.iso) {
            EXPECT_EQ(isoDateTime(d), c.iso) << c.text;
        }
    }
}

// The stored form, "YYYY-MM-DD hh:nn:ss", read as the calendar says, and refused where any of its
// parts is out of range (the other forms' rules: years 100 to 9999, the month's days, 24 hours).
TEST(DateTime, TheStoredFormReadsAsTheCalendarSays) {
    struct Case {
        const char* text;
        // Year 0 is free to serve as the mark because years below 100 are refused anyway.
        int y, m, d, h, n, s;  // y 0: not a date
    };
    const Case cases[] = {
        {"2024-01-31 14:05:09", 2024, 1, 31, 14, 5, 9},    {"2024-02-29 23:59:59", 2024, 2, 29, 23, 59, 59},
        {"2000-02-29 00:00:00", 2000, 2, 29, 0, 0, 0},     {"1900-01-01 12:00:01", 1900, 1, 1, 12, 0, 1},
        {"9999-12-31 23:59:59", 9999, 12, 31, 23, 59, 59}, {" 2024-07-04 08:30:45\t", 2024, 7, 4, 8, 30, 45},
        {"2023-02-29 00:00:00", 0, 0, 0, 0, 0, 0},         {"1900-02-29 00:00:00", 0, 0, 0, 0, 0, 0},
        {"2024-04-31 10:00:00", 0, 0, 0, 0, 0, 0},         {"2024-13-01 10:00:00", 0, 0, 0, 0, 0, 0},
        {"2024-00-10 10:00:00", 0, 0, 0, 0, 0, 0},         {"2024-01-00 10:00:00", 0, 0, 0, 0, 0, 0},
        {"2024-01-15 24:00:00", 0, 0, 0, 0, 0, 0},         {"2024-01-15 10:60:00", 0, 0, 0, 0, 0, 0},
        {"2024-01-15 10:00:60", 0, 0, 0, 0, 0, 0},         {"0099-12-31 23:59:59", 0, 0, 0, 0, 0, 0},
        {"2024-01-15 1a:00:00", 0, 0, 0, 0, 0, 0},         {"2024-01-15 10:00:0x", 0, 0, 0, 0, 0, 0},
        {"2024-01-15 10-00-00", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double d = -1;
        const bool ok = parseDate(c.text, d);
        // ASSERT ends the whole test here, since on a disagreement the serial and the expected
        // parts below have nothing to say.
        ASSERT_EQ(ok, c.y != 0);
        if (!ok) continue;
        // Compared without tolerance, so the parsed serial must be the same double as this sum.
        // The plain sum holds from day zero on: for 0100-01-01 06:00 it would give -657433.75,
        // while the serial is -657434.25. A row that early does not belong in this table.
        EXPECT_EQ(d, DateSerial(c.y, c.m, c.d) + TimeSerial(c.h, c.n, c.s));
        const DateParts p = splitDate(d);
        EXPECT_EQ((std::vector<int>{p.year, p.month, p.day, p.hour, p.minute, p.second}),
                  (std::vector<int>{c.y, c.m, c.d, c.h, c.n, c.s}));
    }
    // The year 100's first day, before the serials' zero: its time of day as the other forms read it.
    double early = 0;
    ASSERT_TRUE(parseDate("0100-01-01 06:00:00", early));
    double general = 0;
    ASSERT_TRUE(parseDate("0100-01-01T06:00:00", general));
    EXPECT_EQ(early, general);
    EXPECT_EQ(isoDateTime(early), "0100-01-01 06:00:00");
}

TEST(DateTime, ClockCanBeSet) {
    // The clock is shared by the whole process, so it must be put back below, or later tests would
    // read this fixed moment.
    setClock([] { return 45306.75; });
    EXPECT_DOUBLE_EQ(Now(), 45306.75);
    EXPECT_DOUBLE_EQ(Today(), 45306);
    // An empty function brings back the real clock.
    setClock({});
    const double now = Now();
    EXPECT_GT(now, DateSerial(2020, 1, 1));
    EXPECT_LE(Today(), Now());
    // Today is the current midnight, less than a day behind now. Should midnight pass between the
    // two calls, Today moves forward and the check still holds.
    EXPECT_GT(Today(), now - 1.0);
}
