// The delivery-date proposal as a table over a fixed order time: lead times, cut-offs, the
// express keys, the weekend rules and the bank holidays.
#include <gtest/gtest.h>

#include "editor/CalculateDeliveryDate.h"
#include "finance/HolidayCalendar.h"
#include "finance/clsBankHoliday.h"
#include "finance/clsBankHolidays.h"
#include "model/ModelFixture.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "support/ErrorNumber.h"

namespace {

// A text that does not parse is reported with EXPECT, so the test is marked as failed but still
// runs on with whatever d holds.
double at(const char* text) {
    double d = 0;
    EXPECT_TRUE(rt::parseDate(text, d)) << text;
    return d;
}

// date is a borrowed pointer, so the text behind it must live until calendar has read it.
struct Holiday {
    const char* date;
    bool annual;
};

// Fills a holiday list entry by entry and builds the calendar from it. The key is a new variable
// on each pass, so nothing Add may do to it can reach the next entry.
finance::HolidayCalendar calendar(const std::vector<Holiday>& holidays) {
    finance::clsBankHolidays list;
    for (const Holiday& h : holidays) {
        std::string key = "IDNew";
        auto entry = list.Add(key);
        entry->BankHolidayDate = rt::Variant(h.date);
        entry->Annual = h.annual;
    }
    return finance::HolidayCalendar(list);
}

TEST(CalculateDeliveryDate, TheTableOfOrders) {
    editor::DeliveryDateDefaults normal;
    normal.TimeToDeliveryOrder = 24;
    normal.LimitHourToCreateDocDelivery = "14:00";
    // A copy that differs from normal in the cut-off alone, so a different proposal can come from
    // nothing else.
    editor::DeliveryDateDefaults noCutOff = normal;
    noCutOff.LimitHourToCreateDocDelivery.clear();
    editor::DeliveryDateDefaults express;
    express.TimeToDeliveryOrder = 24;
    express.TimeToDeliveryOrderExpress = 4;
    express.LimitHourToCreateDocDeliveryExpress = "09:00";           // Monday to Friday
    express.LimitHourToCreateDocDeliveryExpressException = "18:00";  // weekend
    editor::DeliveryDateDefaults saturday;
    saturday.TimeToDeliveryOrder = 24;
    saturday.DocDeliveryControlSaturday = true;
    editor::DeliveryDateDefaults weekend = saturday;
    weekend.DocDeliveryControlSunday = true;
    // Adds the holiday rule to both weekend rules, so one order can be pushed over a Saturday, a
    // Sunday and a holiday in turn.
    editor::DeliveryDateDefaults holidays = weekend;
    holidays.DocDeliveryControlHoliday = true;
    // The holiday rule without the weekend rules: the two holidays in a row end on Saturday 4
    // April 2026, and the proposal stays there.
    editor::DeliveryDateDefaults holidayOnly;
    holidayOnly.TimeToDeliveryOrder = 24;
    holidayOnly.DocDeliveryControlHoliday = true;
    editor::DeliveryDateDefaults none;
    editor::DeliveryDateDefaults huge;
    // An order at 10:00 is past the 00:00 cut-off, so 24 hours are added: 40,024 hours are 1,667
    // days and 16 hours, which leads from 4 March 2026 10:00 to 27 September 2030 02:00.
    huge.TimeToDeliveryOrder = 40000;
    huge.LimitHourToCreateDocDelivery = "00:00";

    struct Case {
        const char* name;
        const char* order;
        bool express;
        const editor::DeliveryDateDefaults* defaults;
        std::vector<Holiday> holidays;
        const char* proposal;
    };
    // The cut-off is compared by the minute: 14:00:59 still counts as 14:00, while 14:01 costs
    // another 24 hours. A blocked day moves the date to the next day and sets the hour to 0 but
    // keeps minutes and seconds: Friday 10:15:20 plus 24 hours falls on Saturday, which becomes
    // Sunday 00:15:20. The express order on Friday takes 4 hours plus 24 for the missed 09:00,
    // hence Saturday 14:00.
    const Case cases[] = {
        {"no lead time", "2026-03-04 10:00:00", false, &none, {}, ""},
        {"before the cut-off", "2026-03-04 13:59:00", false, &normal, {}, "2026-03-05 13:59:00"},
        {"at the cut-off minute", "2026-03-04 14:00:59", false, &normal, {}, "2026-03-05 14:00:59"},
        {"after the cut-off", "2026-03-04 14:01:00", false, &normal, {}, "2026-03-06 14:01:00"},
        {"no cut-off", "2026-03-04 23:30:00", false, &noCutOff, {}, "2026-03-05 23:30:00"},
        // Sunday 1 March: the weekend key (18:00) lets 10:00 through; Friday 6 March: 09:00 does not.
        {"express on a Sunday", "2026-03-01 10:00:00", true, &express, {}, "2026-03-01 14:00:00"},
        {"express on a Friday", "2026-03-06 10:00:00", true, &express, {}, "2026-03-07 14:00:00"},
        {"Saturday rule alone", "2026-03-06 10:15:20", false, &saturday, {}, "2026-03-08 00:15:20"},
        {"both weekend rules", "2026-03-06 10:15:20", false, &weekend, {}, "2026-03-09 00:15:20"},
        {"annual 25 December",
         "2026-12-24 08:00:00",
         false,
         &holidayOnly,
         {{"2001-12-25", true}},
         "2026-12-26 00:00:00"},
        {"annual 25 December another year",
         "2030-12-24 08:00:00",
         false,
         &holidayOnly,
         {{"2001-12-25", true}},
         "2030-12-26 00:00:00"},
        {"a dated holiday in its year",
         "2026-09-15 09:00:00",
         false,
         &holidayOnly,
         {{"2026-09-16", false}},
         "2026-09-17 00:00:00"},
        {"a dated holiday of another year",
         "2027-09-15 09:00:00",
         false,
         &holidayOnly,
         {{"2026-09-16", false}},
         "2027-09-16 09:00:00"},
        {"a Monday holiday after the weekend",
         "2026-03-13 07:45:10",
         false,
         &holidays,
         {{"2026-03-16", false}},
         "2026-03-17 00:45:10"},
        {"two holidays in a row",
         "2026-04-01 12:00:00",
         false,
         &holidayOnly,
         {{"2026-04-02", false}, {"2026-04-03", false}},
         "2026-04-04 00:00:00"},
        {"40,000 hours after the cut-off", "2026-03-04 10:00:00", false, &huge, {}, "2030-09-27 02:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a calendar of its own, so the holidays of one cannot block a day in
        // another.
        EXPECT_EQ(editor::CalculateDeliveryDate(at(c.order), c.express, *c.defaults, calendar(c.holidays)), c.proposal);
    }
}

TEST(CalculateDeliveryDate, ADateBeyondTheCalendarAndABlockedCalendarRaise) {
    editor::DeliveryDateDefaults top;
    // This is the largest signed 32-bit number. The 24 hours added for the passed cut-off no
    // longer fit in 32 bits, so the sum needs a wider type.
    top.TimeToDeliveryOrder = 2147483647;
    top.LimitHourToCreateDocDelivery = "00:00";
    // The count takes the extra day; the date it gives lies past the year 9999.
    EXPECT_EQ(errorOf([&] { editor::CalculateDeliveryDate(at("2026-03-04 10:00:00"), false, top, {}); }), 6);
    editor::DeliveryDateDefaults blocked;
    blocked.TimeToDeliveryOrder = 1;
    blocked.DocDeliveryControlHoliday = true;
    std::vector<Holiday> everyDay;
    std::vector<std::string> dates;
    // 2024 is a leap year, so its 366 days include 29 February. As annual holidays they block
    // every day of any year, and the search for a free day has to end in error 5 instead of
    // running on.
    for (int d = 0; d < 366; ++d) dates.push_back(rt::isoDate(rt::DateSerial(2024, 1, 1) + d));
    // The pointers are taken in a second loop, once dates has stopped growing. Growth can move the
    // strings, which would leave pointers taken earlier dangling.
    for (const std::string& d : dates) everyDay.push_back({d.c_str(), true});
    EXPECT_EQ(
        errorOf([&] { editor::CalculateDeliveryDate(at("2026-03-04 10:00:00"), false, blocked, calendar(everyDay)); }),
        5);
    // A cut-off that is not a time raises error 13. It is not treated like an empty one, which
    // means that there is no cut-off.
    editor::DeliveryDateDefaults badCutOff;
    badCutOff.TimeToDeliveryOrder = 24;
    badCutOff.LimitHourToCreateDocDelivery = "a las dos";
    EXPECT_EQ(errorOf([&] { editor::CalculateDeliveryDate(at("2026-03-04 10:00:00"), false, badCutOff, {}); }), 13);
}

TEST_F(ModelDb, TheEditorsProposalReadsTheDefaultsAndTheStoredHolidays) {
    // The session is put on company 1, the company that the holiday row below is stored under.
    engine::Session s = eng->session();
    s.OwnedBusinessEntityID = 1;
    eng->setSession(s);
    eng->SaveDefaultValue("TimeToDeliveryOrder", rt::Variant("24"));
    eng->SaveDefaultValue("TimeToDeliveryOrderExpress", rt::Variant("2"));
    eng->SaveDefaultValue("DocDeliveryControlHoliday", rt::Variant("1"));
    eng->SaveDefaultValue("DocDeliveryControlSunday", rt::Variant("2"));  // only 1 turns a rule on
    exec("INSERT INTO orgBankHoliday (OwnedBusinessEntityID, BankHolidayDate, Annual) VALUES (1, '2026-03-02', 0)");
    // Sunday 1 March + 24 h lands on the holiday (Monday): Tuesday 00:10; Sundays are not blocked.
    EXPECT_EQ(editor::CalculateDeliveryDate(*eng, at("2026-03-01 10:10:00"), false), "2026-03-03 00:10:00");
    // Saturday plus 24 hours is Sunday 1 March, which keeps its 10:10 because the Sunday rule is
    // stored as 2.
    EXPECT_EQ(editor::CalculateDeliveryDate(*eng, at("2026-02-28 10:10:00"), false), "2026-03-01 10:10:00");
    // The express order takes its own lead time of 2 hours, not the 24 of the normal one.
    EXPECT_EQ(editor::CalculateDeliveryDate(*eng, at("2026-03-01 10:10:00"), true), "2026-03-01 12:10:00");
    // The stored text is a number too large for 32 bits, so reading it raises error 6. An empty
    // text, by contrast, counts as no lead time and gives an empty proposal.
    eng->SaveDefaultValue("TimeToDeliveryOrder", rt::Variant("99999999999"));
    EXPECT_EQ(errorOf([&] { editor::CalculateDeliveryDate(*eng, at("2026-03-01 10:10:00"), false); }), 6);
    eng->SaveDefaultValue("TimeToDeliveryOrder", rt::Variant(""));
    EXPECT_EQ(editor::CalculateDeliveryDate(*eng, at("2026-03-01 10:10:00"), false), "");
}

// Whole days are compared, not moments: 23:59 of the day before is past, while 00:00 of the same
// day is not, although it lies eight hours back.
TEST(CalculateDeliveryDate, APastDateIsOneBeforeToday) {
    EXPECT_TRUE(editor::deliveryDateInThePast(at("2026-03-03 23:59:00"), at("2026-03-04 08:00:00")));
    EXPECT_FALSE(editor::deliveryDateInThePast(at("2026-03-04 00:00:00"), at("2026-03-04 08:00:00")));
}

}  // namespace
