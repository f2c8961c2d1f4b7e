// Dates as OLE date serials: days since 1899-12-30, the time as the fraction of a day.
// Before 1899-12-30 the integer part still names the day and the fraction's magnitude the
// time (-1.25 is 1899-12-29 06:00). Times resolve to the nearest second. The language's range
// is 100-01-01 to 9999-12-31: reading a serial outside it raises 6, making one raises 5.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

// Months and days may overflow (month 13 is January of the next year, day 0 the last day of
// the month before); years 0-29 read as 2000-2029 and 30-99 as 1930-1999.
double DateSerial(int year, int month, int day);
double TimeSerial(int hour, int minute, int second);
DateParts splitDate(double serial);
double joinDate(const DateParts& p);

int Year(double d);
int Month(double d);
int Day(double d);
int Hour(double d);
int Minute(double d);
int Second(double d);
int Weekday(double d, int firstDayOfWeek = 1);  // 1 = Sunday

// interval: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s", any case (raises 5 for others).
// DateAdd rounds number to a whole one; adding months keeps the day, cut to the month's last.
double DateAdd(std::string_view interval, double number, double date);
// d2 - d1 counted in boundaries crossed (calendar days, months, years, week starts, hours...);
// "w" counts whole weeks.
std::int64_t DateDiff(std::string_view interval, double d1, double d2, int firstDayOfWeek = 1);
// "ww": week 1 is the week that holds 1 January.
int DatePart(std::string_view interval, double date, int firstDayOfWeek = 1);

// The clock behind Now/Date; tests may set a fixed time. The system clock gives local time in
// whole seconds.
double Now();
double Today();                                // Date()
void setClock(std::function<double()> clock);  // empty function restores the system clock

// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" (or "T" between), "dd/mm/yyyy[ hh:mm[:ss]]"
// (also "dd/mm/yy"), and a time of day alone "hh:mm[:ss]"; blanks around are ignored. Returns
// false when the text is not a valid date (30 February, hour 24...).
bool parseDate(std::string_view text, double& out);
// "YYYY-MM-DD HH:MM:SS", the stored form.
std::string isoDateTime(double d);
// The same 19 characters written into `out` (no terminator); false, with nothing written, for a
// year outside 0-9999, which takes the general form.
bool isoDateTimeInto(const DateParts& p, char* out);
std::string isoDate(double d);

}  // namespace rt
