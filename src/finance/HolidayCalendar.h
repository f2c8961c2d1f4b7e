// The bank-holiday date rule, shared by the payment agenda and the editor's delivery dates: an
// annual holiday falls on its day and month in every year (29 February only in leap years),
// any other holiday on its own day, month and year. The time of day plays no part, and a
// holiday without a readable date falls on no day.
#pragma once

#include <unordered_set>

#include "runtime/Variant.h"

namespace finance {

class clsBankHoliday;
class clsBankHolidays;

// Whether the holiday falls on `date` (a date serial).
bool holidayFallsOn(const clsBankHoliday& holiday, double date);

// The holidays of a list gathered for quick tests of many dates; the same answer as testing
// every holiday of the list with holidayFallsOn.
class HolidayCalendar {
public:
    HolidayCalendar() = default;
    explicit HolidayCalendar(const clsBankHolidays& holidays);

    bool isHoliday(double date) const;
    bool empty() const noexcept { return annual_.empty() && dated_.empty(); }

private:
    std::unordered_set<int> annual_;  // month * 100 + day
    std::unordered_set<int> dated_;   // year * 10000 + month * 100 + day
};

}  // namespace finance
