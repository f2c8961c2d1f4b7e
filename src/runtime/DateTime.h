// Dates as OLE date serials: days since 1899-12-30, the time as the fraction of a day.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

struct DateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

double DateSerial(int year, int month, int day);  // months and days may overflow, as the language allows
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

// interval: "yyyy", "q", "m", "y", "d", "w", "ww", "h", "n", "s" (raises 5 for others)
double DateAdd(std::string_view interval, double number, double date);
std::int64_t DateDiff(std::string_view interval, double d1, double d2, int firstDayOfWeek = 1);
int DatePart(std::string_view interval, double date, int firstDayOfWeek = 1);

// The clock behind Now/Date; tests may set a fixed time.
double Now();
double Today();  // Date()
void setClock(std::function<double()> clock);  // empty function restores the system clock

// Parses "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]", "YYYY-MM-DDTHH:MM:SS", "dd/mm/yyyy[ hh:mm[:ss]]",
// "#mm/dd/yyyy#"-free text. Returns false when the text is not a date.
bool parseDate(std::string_view text, double& out);
// "YYYY-MM-DD HH:MM:SS", the stored form.
std::string isoDateTime(double d);
std::string isoDate(double d);

}  // namespace rt
