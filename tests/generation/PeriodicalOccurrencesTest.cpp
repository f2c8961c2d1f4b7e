// The occurrence rules of periodical templates as pure functions of dates, and the title of an
// occurrence.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "generation/PeriodicalOccurrences.h"
#include "runtime/DateTime.h"

namespace {

using generation::PeriodicalOccurrences;
using generation::PeriodicalRule;

// Compares the dates a rule yields with a written list, without database or clock: the start
// point, today, the days of anticipation and the finish date are passed in. Each case runs through
// PeriodicalOccurrences and is turned into text for comparison. Separate tests cover the time of
// day, which that text drops, and the month name in a title.
double D(int y, int m, int d) { return rt::DateSerial(y, m, d); }

// Dates are joined by blanks without their time, and no dates give an empty text, which is how a
// case expects nothing due.
std::string days(const std::vector<double>& dates) {
    std::string out;
    for (double d : dates) out += (out.empty() ? "" : " ") + rt::isoDate(d);
    return out;
}

TEST(PeriodicalOccurrences, FollowTheirRuleFromTheStartPointUpToToday) {
    struct Case {
        const char* name;
        PeriodicalRule rule;
        // The start day itself is not an occurrence. A template last generated on Monday 6 January
        // continues on the 13th; one never generated passes the day before its start, so that the
        // 6th can be its first.
        double start;
        // Included: a weekly rule with today on 20 January still yields the 20th.
        double today;
        // Days an occurrence may come early. With 5, the one of 15 May appears on the 10th but not
        // on the 9th. With 15 March still pending on 12 April, 15 April is not added, though it is
        // only three days away.
        int anticipated;
        std::optional<double> finish;
        const char* expected;
    };
    const PeriodicalRule none;
    // A day the month lacks becomes its last day, and the next month starts again from the rule's
    // day: 31 gives 28 February and then 31 March, not 28 March. Fortnightly means the 15th and
    // the 30th, with the same shortening. When several parts of a rule are set, the weekday or the
    // month of the year wins over the plain monthly day.
    const Case cases[] = {
        {"monthly 31 after 31 January",
         {.DayOfMonthID = 31},
         D(2025, 1, 31),
         D(2025, 5, 1),
         0,
         {},
         "2025-02-28 2025-03-31 2025-04-30"},
        {"monthly 31 after 31 January, leap year",
         {.DayOfMonthID = 31},
         D(2024, 1, 31),
         D(2024, 5, 1),
         0,
         {},
         "2024-02-29 2024-03-31 2024-04-30"},
        {"monthly 31 from 10 April", {.DayOfMonthID = 31}, D(2025, 4, 10), D(2025, 5, 1), 0, {}, "2025-04-30"},
        {"monthly 30 from 31 January", {.DayOfMonthID = 30}, D(2025, 1, 31), D(2025, 3, 1), 0, {}, "2025-02-28"},
        {"monthly 15, N 5, on the 10th", {.DayOfMonthID = 15}, D(2025, 4, 20), D(2025, 5, 10), 5, {}, "2025-05-15"},
        {"monthly 15, N 5, on the 9th", {.DayOfMonthID = 15}, D(2025, 4, 20), D(2025, 5, 9), 5, {}, ""},
        {"monthly 15, N 5, only the first pending early",
         {.DayOfMonthID = 15},
         D(2025, 2, 20),
         D(2025, 4, 12),
         5,
         {},
         "2025-03-15"},
        {"yearly 29 February",
         {.DayOfMonthID = 29, .MonthOfYearID = 2},
         D(2022, 3, 1),
         D(2024, 3, 1),
         0,
         {},
         "2023-02-28 2024-02-29"},
        {"yearly 31 April",
         {.DayOfMonthID = 31, .MonthOfYearID = 4},
         D(2024, 5, 1),
         D(2025, 5, 1),
         0,
         {},
         "2025-04-30"},
        {"fortnightly",
         {.Fortnightly = true},
         D(2025, 1, 1),
         D(2025, 3, 31),
         0,
         {},
         "2025-01-15 2025-01-30 2025-02-15 2025-02-28 2025-03-15 2025-03-30"},
        {"fortnightly from the 30th", {.Fortnightly = true}, D(2025, 1, 30), D(2025, 2, 16), 0, {}, "2025-02-15"},
        {"weekly never generated, start on its weekday",
         {.DayOfWeekID = 2},
         D(2025, 1, 6) - 1,
         D(2025, 1, 20),
         0,
         {},
         "2025-01-06 2025-01-13 2025-01-20"},
        {"weekly last generated on its weekday",
         {.DayOfWeekID = 2},
         D(2025, 1, 6),
         D(2025, 1, 20),
         0,
         {},
         "2025-01-13 2025-01-20"},
        {"weekly wins over monthly",
         {.DayOfWeekID = 2, .DayOfMonthID = 15},
         D(2025, 1, 6),
         D(2025, 1, 20),
         0,
         {},
         "2025-01-13 2025-01-20"},
        {"yearly wins over monthly",
         {.DayOfMonthID = 15, .MonthOfYearID = 3},
         D(2024, 3, 20),
         D(2025, 6, 1),
         0,
         {},
         "2025-03-15"},
        {"nothing after FinishOn",
         {.DayOfMonthID = 1},
         D(2025, 1, 1),
         D(2025, 6, 10),
         0,
         D(2025, 3, 15),
         "2025-02-01 2025-03-01"},
        {"no rule", none, D(2025, 1, 1), D(2025, 6, 10), 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(days(PeriodicalOccurrences(c.rule, c.start, c.today, c.anticipated, c.finish)), c.expected);
    }
}

// The time comes from the start point, not from today, which is passed as midnight.
TEST(PeriodicalOccurrences, KeepTheStartPointsTimeOfDay) {
    const double start = D(2025, 1, 31) + rt::TimeSerial(9, 30, 0);
    const auto dates = PeriodicalOccurrences({.DayOfMonthID = 31}, start, D(2025, 3, 1), 0, {});
    ASSERT_EQ(dates.size(), 1U);
    EXPECT_EQ(rt::isoDateTime(dates[0]), "2025-02-28 09:30:00");
}

TEST(PeriodicalOccurrences, TitleFillsItsPlaceholder) {
    struct Case {
        const char* title;
        double occurrence;
        const char* expected;
    };
    // The 15th still names its own month and the 20th the next one, so 31 December gives enero.
    // Every [mmmm] is filled, while [yyyy] stays as written.
    const Case cases[] = {
        {"Renta de [mmmm]", D(2025, 3, 20), "Renta de abril"},
        {"Renta de [mmmm]", D(2025, 3, 15), "Renta de marzo"},
        {"[mmmm] y [mmmm] [yyyy]", D(2025, 12, 31), "enero y enero [yyyy]"},
        {"Renta mensual", D(2025, 3, 20), "Renta mensual"},
        {"", D(2025, 3, 20), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(generation::PeriodicalTitle(c.title, c.occurrence), c.expected);
    }
}

}  // namespace
