/*
 * Compares dates as whole-day numbers, so a time of day makes no difference. The calendar sorts
 * the holidays into two sets once, yearly and dated, and answers each query from them;
 * holidayFallsOn applies the same rule to a single holiday.
 */
#include "finance/HolidayCalendar.h"

#include "finance/clsBankHolidays.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

// The day a date value names, as year * 10000 + month * 100 + day; false when it names none.
bool dayKey(const rt::Variant& value, int& key) {
    // A holiday without a usable date matches no day instead of raising.
    if (value.isEmpty() || value.isNull()) return false;
    try {
        const rt::DateParts p = rt::splitDate(rt::CDate(value));
        key = p.year * 10000 + p.month * 100 + p.day;
        return true;
    } catch (...) {
        return false;
    }
}

int dayKey(double date) {
    const rt::DateParts p = rt::splitDate(date);
    return p.year * 10000 + p.month * 100 + p.day;
}

}  // namespace

bool holidayFallsOn(const clsBankHoliday& holiday, double date) {
    int key = 0;
    if (!dayKey(holiday.BankHolidayDate, key)) return false;
    const int day = dayKey(date);
    // 25 December 2024 is 20241225; an annual holiday compares only 1225, so it matches in any
    // year.
    return holiday.Annual ? key % 10000 == day % 10000 : key == day;
}

HolidayCalendar::HolidayCalendar(const clsBankHolidays& holidays) {
    for (const auto& h : holidays) {
        int key = 0;
        if (!dayKey(h->BankHolidayDate, key)) continue;
        if (h->Annual)
            annual_.insert(key % 10000);
        else
            dated_.insert(key);
    }
}

bool HolidayCalendar::isHoliday(double date) const {
    if (empty()) return false;
    const int day = dayKey(date);
    return annual_.contains(day % 10000) || dated_.contains(day);
}

}  // namespace finance
