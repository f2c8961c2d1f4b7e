// The company's bank holidays: which rows the list loads, the date rule, and the record's own
// reads and writes.
#include <ostream>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/HolidayCalendar.h"
#include "finance/clsBankHolidays.h"

using finance::clsBankHoliday;
using finance::clsBankHolidays;

// Runs the holiday list, the date rule and the single record against the test database. Rows
// written by the fixture are loaded into a list, and a HolidayCalendar built from that list has to
// agree with holidayFallsOn for one record. An annual holiday matches on day and month, another on
// its whole date. Load adds to what the list already holds, so a list is loaded once, and before a
// calendar is built from it.
TEST_F(FinanceDb, TheListHoldsTheLiveHolidaysOfTheCompanyInUse) {
    holiday("2024-12-25", true);            // 1: live, this company
    holiday("2024-05-01", false, 1, true);  // 2: soft-deleted
    holiday("2024-09-16", true, 2);         // 3: another company
    holiday("2024-11-18", false);           // 4: live, this company
    clsBankHolidays list;
    list.Load();
    std::vector<std::string> keys;
    for (const auto& h : list) keys.push_back(h->Key);
    // Keys are "ID" plus the row's id, so the gap between ID1 and ID4 shows that rows 2 and 3 were
    // left out. The lookup with "id4" below ignores case.
    EXPECT_EQ(keys, (std::vector<std::string>{"ID1", "ID4"}));
    EXPECT_TRUE(list.Item(rt::Variant("id4"))->Annual == false);

    // Loading again without Clear stops at the first key already held, and says so.
    list.Load();
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "");
}

namespace {

struct RuleCase {
    const char* name;
    const char* holiday;
    bool annual;
    double date;
    bool falls;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuleCase. Without it a failing case would print as raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class HolidayRule : public FinanceDb, public ::testing::WithParamInterface<RuleCase> {};

}  // namespace

TEST_P(HolidayRule, AnnualByDayAndMonthOthersByTheWholeDate) {
    const RuleCase& c = GetParam();
    clsBankHoliday h;
    h.BankHolidayDate = rt::Variant(c.holiday);
    h.Annual = c.annual;
    EXPECT_EQ(finance::holidayFallsOn(h, c.date), c.falls) << c.name;

    // The calendar built from a loaded list answers the same.
    holiday(std::string(c.holiday).substr(0, 10), c.annual);
    // The stored row has only the first ten characters of the holiday. For "2019-12-25 18:30:00"
    // the calendar therefore works from 2019-12-25, while the record above keeps the time. The
    // date asked about keeps its 9:00 in both checks.
    clsBankHolidays list;
    list.Load();
    EXPECT_EQ(finance::HolidayCalendar(list).isHoliday(c.date), c.falls) << c.name;
}

// The cases are numbered because GoogleTest accepts only letters, digits and underscores in a test
// name, and these descriptions contain spaces and commas.
INSTANTIATE_TEST_SUITE_P(
    Cases, HolidayRule,
    ::testing::Values(
        RuleCase{"annual 25 December in another year", "2019-12-25", true, rt::DateSerial(2031, 12, 25), true},
        RuleCase{"annual 25 December, the day after", "2019-12-25", true, rt::DateSerial(2031, 12, 26), false},
        RuleCase{"annual, with a time of day", "2019-12-25 18:30:00", true,
                 rt::DateSerial(2024, 12, 25) + rt::TimeSerial(9, 0, 0), true},
        RuleCase{"1 May 2024 only, that day", "2024-05-01", false, rt::DateSerial(2024, 5, 1), true},
        RuleCase{"1 May 2024 only, a year later", "2024-05-01", false, rt::DateSerial(2025, 5, 1), false},
        RuleCase{"annual 29 February in a leap year", "2024-02-29", true, rt::DateSerial(2028, 2, 29), true},
        RuleCase{"annual 29 February, 28 February of a common year", "2024-02-29", true, rt::DateSerial(2027, 2, 28),
                 false},
        RuleCase{"annual 29 February, 1 March of a common year", "2024-02-29", true, rt::DateSerial(2027, 3, 1),
                 false}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::to_string(info.index); });

TEST_F(FinanceDb, AHolidayWithoutADateFallsOnNoDay) {
    clsBankHoliday h;
    h.Annual = true;
    // 30 December 1899 is day zero of the date serial, so a missing date read as 0 would match
    // here, all the more as Annual is set.
    EXPECT_FALSE(finance::holidayFallsOn(h, rt::DateSerial(1899, 12, 30)));
    clsBankHolidays empty;
    empty.Load();
    EXPECT_FALSE(finance::HolidayCalendar(empty).isHoliday(rt::DateSerial(2024, 1, 1)));
}

TEST_F(FinanceDb, HolidayRecordValueSaveLoadAndDelete) {
    clsBankHoliday h;
    EXPECT_TRUE(h.Value(rt::Variant("BankHolidayName")).isNull());
    EXPECT_TRUE(h.Value(rt::Variant(3)).isNull());
    h.setValue(rt::Variant("OwnedBusinessEntityID"), rt::Variant(1));
    // Columns can be set by name or by position. Position 5 below is Annual, which the reloaded
    // record reads as true.
    h.setValue(rt::Variant(3), rt::Variant("Navidad"));
    h.setValue(rt::Variant("BankHolidayDate"), rt::Variant("2024-12-25 00:00:00"));
    h.setValue(rt::Variant(5), rt::Variant(true));
    h.Save();
    ASSERT_GT(h.BankHolidayID, 0);
    h.BankHolidayName = "Navidad 2";
    // The first Save gave the record its id, so this one has to update that row, and the count
    // stays at 1.
    h.Save();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orgBankHoliday").toLong(), 1);

    clsBankHoliday back;
    // Load finds its row by this id, so it is set first.
    back.BankHolidayID = h.BankHolidayID;
    back.Load();
    EXPECT_EQ(back.BankHolidayName, "Navidad 2");
    EXPECT_TRUE(back.Annual);
    back.Delete();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orgBankHoliday").toLong(), 0);
}
