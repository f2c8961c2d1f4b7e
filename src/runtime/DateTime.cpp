/*
 * Converts between date serials (doubles counting days from 1899-12-30), whole seconds and
 * calendar fields, and builds the language's date functions, text parsing and ISO output on that.
 * Incoming serials pass through toSeconds, which gives a linear count of seconds; calendar work
 * happens on that count or on DateParts, and fromSeconds or DateSerial turns the result back into
 * a serial. The linear count matters because a negative serial's fraction runs opposite to its
 * day, so serials can't simply be added or subtracted. The only shared state is the replaceable
 * clock behind Now, guarded by a mutex.
 */
#include "runtime/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "runtime/Error.h"
#include "runtime/Text.h"

namespace rt {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Day number (days since 1970-01-01) of serial 0, 1899-12-30.
constexpr std::int64_t kEpochOffset = 25569;
// The language's date range: 100-01-01 to 9999-12-31.
constexpr std::int64_t kMinSerialDay = -657434;
constexpr std::int64_t kMaxSerialDay = 2958465;

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is taken to start in March, so January and February belong to the year before and
    // the leap day falls at the very end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days. The y - 399 makes the division round down for negative
    // years, which keeps yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Counted from March, month lengths repeat in runs of five that total 153 days, so (153 * mp +
    // 2) / 5 is the number of days before month mp. January 1 has mp 10 and gives 306.
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 moves the origin from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, era 4 gives
    // 584388 and doe is 135080, which add up to 719468, so the result is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of daysFromCivil, using the same March-based year and 400-year eras.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days accumulated so far in the era, so that dividing by 365 gives the year
    // of the era even on its last day.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the previous March-based year, so they get one year
    // back.
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// A serial as a calendar instant: whole seconds counted from 1899-12-30 00:00. The integer
// part of a serial is the day and the fraction's magnitude the time of that day, also for
// negative serials (-1.25 is 1899-12-29 06:00). Times round to the nearest second.
std::int64_t toSeconds(double serial) {
    // Must come before the range test: comparisons with NaN are false, so a NaN would pass it and
    // reach the integer casts.
    if (!std::isfinite(serial)) raise(err::Overflow);
    const double day = std::trunc(serial);
    if (day < static_cast<double>(kMinSerialDay) - 1 || day > static_cast<double>(kMaxSerialDay) + 1)
        raise(err::Overflow);
    // Rounding can give a full 86400, which simply carries into the next day: a time of 23:59:59.6
    // becomes midnight of the following day.
    const auto secs = static_cast<std::int64_t>(std::llround(std::fabs(serial - day) * kSecondsPerDay));
    return static_cast<std::int64_t>(day) * kSecondsPerDay + secs;
}

// Inverse of toSeconds for a whole count of seconds; raises when the day lies outside the
// language's date range.
double fromSeconds(std::int64_t total) {
    std::int64_t day = total / kSecondsPerDay;
    std::int64_t secs = total % kSecondsPerDay;
    // Division truncates toward zero, so a negative remainder is moved to the day before, leaving
    // secs within 0 to 86399.
    if (secs < 0) {
        secs += kSecondsPerDay;
        --day;
    }
    if (day < kMinSerialDay || day > kMaxSerialDay) raise(err::InvalidProcedureCall);
    const double time = static_cast<double>(secs) / kSecondsPerDay;
    // The time is subtracted on negative days because the fraction's magnitude is the time of day.
    // A total of -64800 gives day -1 and 21600 seconds, hence -1.25.
    return day >= 0 ? static_cast<double>(day) + time : static_cast<double>(day) - time;
}

// Division rounded toward minus infinity, where plain / truncates toward zero. Instants before
// 1899-12-30 and month counts below zero need it: floorDiv(-1, 12) is -1, not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t serialDay(std::int64_t seconds) { return floorDiv(seconds, kSecondsPerDay); }

DateParts partsFromSeconds(std::int64_t total) {
    DateParts p;
    const std::int64_t day = serialDay(total);
    // Since serialDay rounds down, this is within 0 to 86399 for dates before the epoch too.
    const std::int64_t secs = total - day * kSecondsPerDay;
    civilFromDays(day - kEpochOffset, p.year, p.month, p.day);
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs / 60 % 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

int sundayBasedWeekday(std::int64_t day) {  // 0 = Sunday; serial 0 was a Saturday
    // The second + 7 and % 7 keep the result within 0 to 6 for negative days, where % gives a
    // negative remainder.
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

int checkFirstDay(int firstDayOfWeek) {
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7) raise(err::InvalidProcedureCall);
    return firstDayOfWeek == 0 ? 1 : firstDayOfWeek;  // the system's first day is Sunday here
}

enum class Interval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

// Case does not matter. Minutes are "n" because "m" is the month, and "y" is the day of the year
// while "yyyy" is the year. Unknown text raises.
Interval parseInterval(std::string_view s) {
    const std::string k = LCase(s);
    if (k == "yyyy") return Interval::Year;
    if (k == "q") return Interval::Quarter;
    if (k == "m") return Interval::Month;
    if (k == "y") return Interval::DayOfYear;
    if (k == "d") return Interval::Day;
    if (k == "w") return Interval::Weekday;
    if (k == "ww") return Interval::Week;
    if (k == "h") return Interval::Hour;
    if (k == "n") return Interval::Minute;
    if (k == "s") return Interval::Second;
    raise(err::InvalidProcedureCall);
}

// A function-local static is built on first use, so the clock also works when called during
// another file's static initialization.
std::mutex& clockMutex() {
    static std::mutex m;
    return m;
}

std::function<double()>& clockFunction() {
    static std::function<double()> f;
    return f;
}

double systemNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills a caller-owned struct, unlike localtime, whose shared result another thread could
    // overwrite.
    localtime_r(&t, &local);
    return joinDate({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

// Small scanner for parseDate.
struct Scanner {
    std::string_view s;
    std::size_t pos = 0;
    bool done() const { return pos >= s.size(); }
    bool accept(char c) {
        if (!done() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // 1 to maxDigits digits.
    bool number(int maxDigits, int& out, int* count = nullptr) {
        int n = 0, v = 0;
        while (!done() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
            v = v * 10 + (s[pos] - '0');
            ++pos;
            ++n;
        }
        if (count) *count = n;
        out = v;
        return n > 0;
    }
};

bool validDate(int y, int m, int d) {
    // The month is tested before daysInMonth is called, because that indexes its table with m - 1.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, m);
}

// "hh:mm" or "hh:mm:ss", 24-hour.
bool scanTime(Scanner& sc, int& h, int& n, int& s) {
    s = 0;
    // The caller checks that nothing follows. A colon after the minutes must be followed by
    // seconds, so "10:30:" fails while "10:30" leaves s at 0.
    if (!sc.number(2, h) || !sc.accept(':') || !sc.number(2, n)) return false;
    if (sc.accept(':') && !sc.number(2, s)) return false;
    return h <= 23 && n <= 59 && s <= 59;
}

int windowYear(int y, int digits) {
    // Goes by the number of digits written, not the value: "29" is 2029 and "30" is 1930, but
    // "0030" stays year 30, which validDate then refuses.
    if (digits > 2) return y;
    return y < 30 ? 2000 + y : 1900 + y;
}

}  // namespace

// Months and days outside their usual ranges roll over. For (2024, 14, 0) the month count 24301
// splits into year 2025, month 2, and day 0 steps back to 2025-01-31.
double DateSerial(int year, int month, int day) {
    if (year >= 0 && year <= 99) year = windowYear(year, 2);
    std::int64_t months = static_cast<std::int64_t>(year) * 12 + (month - 1);
    const std::int64_t y = floorDiv(months, 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    // A coarse bound that keeps the year small enough for the day arithmetic; the exact range is
    // checked on the serial below.
    if (y < 0 || y > 20000) raise(err::InvalidProcedureCall);
    const std::int64_t serial = daysFromCivil(y, m, 1) + kEpochOffset + (static_cast<std::int64_t>(day) - 1);
    if (serial < kMinSerialDay || serial > kMaxSerialDay) raise(err::InvalidProcedureCall);
    return static_cast<double>(serial);
}

double TimeSerial(int hour, int minute, int second) {
    // Parts may be negative or exceed their usual range, since only their sum counts: 25 hours
    // gives day 1 at 01:00.
    return fromSeconds(static_cast<std::int64_t>(hour) * 3600 + static_cast<std::int64_t>(minute) * 60 + second);
}

DateParts splitDate(double serial) { return partsFromSeconds(toSeconds(serial)); }

// Adds the time in linear seconds, so overflowing parts carry into the day and negative days get
// the right sign. The date goes through DateSerial, so years 0 to 99 are windowed here as well.
double joinDate(const DateParts& p) {
    const auto day = static_cast<std::int64_t>(DateSerial(p.year, p.month, p.day));
    return fromSeconds(day * kSecondsPerDay + static_cast<std::int64_t>(p.hour) * 3600 +
                       static_cast<std::int64_t>(p.minute) * 60 + p.second);
}

int Year(double d) { return splitDate(d).year; }
int Month(double d) { return splitDate(d).month; }
int Day(double d) { return splitDate(d).day; }
int Hour(double d) { return splitDate(d).hour; }
int Minute(double d) { return splitDate(d).minute; }
int Second(double d) { return splitDate(d).second; }

int Weekday(double d, int firstDayOfWeek) {
    const int first = checkFirstDay(firstDayOfWeek);
    const int sunday0 = sundayBasedWeekday(serialDay(toSeconds(d)));
    // Rotates the Sunday-based index so that the chosen first day becomes 1. With Monday first
    // (2), a Sunday gives (0 - 1 + 7) % 7 + 1 = 7.
    return (sunday0 - (first - 1) + 7) % 7 + 1;
}

double DateAdd(std::string_view interval, double number, double date) {
    const Interval iv = parseInterval(interval);
    // The limit keeps the products below well inside 64 bits and the cast defined.
    if (!std::isfinite(number) || std::fabs(number) > 1e9) raise(err::InvalidProcedureCall);
    const auto n = static_cast<std::int64_t>(std::nearbyint(number));  // half to even, as CLng
    const std::int64_t total = toSeconds(date);
    switch (iv) {
        case Interval::Year:
        case Interval::Quarter:
        case Interval::Month: {
            const std::int64_t months = iv == Interval::Year ? n * 12 : (iv == Interval::Quarter ? n * 3 : n);
            DateParts p = partsFromSeconds(total);
            // Months are counted on one line so that year borders need no special case: January
            // 2024 minus one month is index 24287, which splits into 2023 and month 12.
            const std::int64_t index = static_cast<std::int64_t>(p.year) * 12 + (p.month - 1) + months;
            const std::int64_t y = floorDiv(index, 12);
            // Checked before joinDate, which would read a year from 0 to 99 as one from 1930 to
            // 2029.
            if (y < 100 || y > 9999) raise(err::InvalidProcedureCall);
            p.year = static_cast<int>(y);
            p.month = static_cast<int>(index - y * 12) + 1;
            // Without the clamp DateSerial would roll the extra days over: February 31, 2024 would
            // become March 2.
            p.day = std::min(p.day, daysInMonth(p.year, p.month));  // Jan 31 + 1 month is Feb 28/29
            return joinDate(p);
        }
        case Interval::DayOfYear:
        case Interval::Day:
        case Interval::Weekday:
            return fromSeconds(total + n * kSecondsPerDay);
        case Interval::Week:
            return fromSeconds(total + n * 7 * kSecondsPerDay);
        case Interval::Hour:
            return fromSeconds(total + n * 3600);
        case Interval::Minute:
            return fromSeconds(total + n * 60);
        case Interval::Second:
            return fromSeconds(total + n);
    }
    raise(err::InvalidProcedureCall);
}

// Counts interval borders crossed from d1 to d2, negative when d2 is earlier, except for "w".
// December 31 to January 1 is one year, though only a day apart.
std::int64_t DateDiff(std::string_view interval, double d1, double d2, int firstDayOfWeek) {
    const Interval iv = parseInterval(interval);
    const int first = checkFirstDay(firstDayOfWeek);
    const std::int64_t s1 = toSeconds(d1);
    const std::int64_t s2 = toSeconds(d2);
    const DateParts p1 = partsFromSeconds(s1);
    const DateParts p2 = partsFromSeconds(s2);
    const std::int64_t day1 = serialDay(s1);
    const std::int64_t day2 = serialDay(s2);
    switch (iv) {
        case Interval::Year:
            return p2.year - p1.year;
        case Interval::Quarter:
            return (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
        case Interval::Month:
            return (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
        case Interval::DayOfYear:
        case Interval::Day:
            return day2 - day1;
        case Interval::Weekday:
            return (day2 - day1) / 7;  // whole weeks, truncated toward zero
        case Interval::Week: {
            // Week starts (firstDayOfWeek) crossed between the two days.
            const auto weekStart = [first](std::int64_t day) {
                const int offset = (sundayBasedWeekday(day) - (first - 1) + 7) % 7;
                return day - offset;
            };
            // Both week starts fall on the same weekday, so their difference is a multiple of 7
            // and the division is exact.
            return (weekStart(day2) - weekStart(day1)) / 7;
        }
        case Interval::Hour:
            // Each side is cut to its hour before subtracting, so 10:59 to 11:01 gives 1. Rounding
            // down keeps this right for negative counts.
            return floorDiv(s2, 3600) - floorDiv(s1, 3600);
        case Interval::Minute:
            return floorDiv(s2, 60) - floorDiv(s1, 60);
        case Interval::Second:
            return s2 - s1;
    }
    raise(err::InvalidProcedureCall);
}

int DatePart(std::string_view interval, double date, int firstDayOfWeek) {
    const Interval iv = parseInterval(interval);
    const int first = checkFirstDay(firstDayOfWeek);
    const std::int64_t secs = toSeconds(date);
    const DateParts p = partsFromSeconds(secs);
    const std::int64_t day = serialDay(secs);
    const auto dayOfYear = [&] { return static_cast<int>(day - (daysFromCivil(p.year, 1, 1) + kEpochOffset)) + 1; };
    switch (iv) {
        case Interval::Year:
            return p.year;
        case Interval::Quarter:
            return (p.month - 1) / 3 + 1;
        case Interval::Month:
            return p.month;
        case Interval::DayOfYear:
            return dayOfYear();
        case Interval::Day:
            return p.day;
        case Interval::Weekday:
            return (sundayBasedWeekday(day) - (first - 1) + 7) % 7 + 1;
        case Interval::Week: {
            // Week 1 is the week that holds January 1.
            const std::int64_t jan1 = daysFromCivil(p.year, 1, 1) + kEpochOffset;
            const int jan1Offset = (sundayBasedWeekday(jan1) - (first - 1) + 7) % 7;
            // Shifting by January 1's place in its week makes weeks change on the first day. In
            // 2024 January 1 is a Monday: with Sunday first the offset is 1, so January 6 gives 6
            // / 7 + 1 = 1 and January 7 gives 2.
            return (dayOfYear() - 1 + jan1Offset) / 7 + 1;
        }
        case Interval::Hour:
            return p.hour;
        case Interval::Minute:
            return p.minute;
        case Interval::Second:
            return p.second;
    }
    raise(err::InvalidProcedureCall);
}

// The clock is copied under the lock but called after it is released, so a clock function that
// itself calls Now or setClock does not deadlock on the non-recursive mutex.
double Now() {
    std::function<double()> clock;
    {
        std::lock_guard lock(clockMutex());
        clock = clockFunction();
    }
    return clock ? clock() : systemNow();
}

double Today() { return std::floor(Now()); }

// An empty function brings back the system clock, since Now falls back to it.
void setClock(std::function<double()> clock) {
    std::lock_guard lock(clockMutex());
    clockFunction() = std::move(clock);
}

// Returns false for text it cannot read in full, and writes out only on success. Accepts an ISO
// date or day/month/year, either with an optional time, or a time alone.
bool parseDate(std::string_view text, double& out) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // The stored form "YYYY-MM-DD hh:nn:ss" (most texts read and written), its digits taken in
    // their places: what the general reading below gives it. Anything else (a value out of range
    // included) takes the general reading.
    if (text.size() == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' &&
        text[16] == ':') {
        auto digits = [&text](std::size_t at, std::size_t count, int& value) {
            value = 0;
            for (std::size_t i = at; i < at + count; ++i) {
                const char c = text[i];
                if (c < '0' || c > '9') return false;
                value = value * 10 + (c - '0');
            }
            return true;
        };
        int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
        if (digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d) && digits(11, 2, h) && digits(14, 2, n) &&
            digits(17, 2, s) && validDate(y, m, d) && h <= 23 && n <= 59 && s <= 59) {
            out = joinDate({y, m, d, h, n, s});
            return true;
        }
    }
    Scanner sc{text};
    int a = 0, b = 0, c = 0, h = 0, n = 0, s = 0, digits = 0;
    int y = 0, m = 0, d = 0;
    bool hasDate = true;
    bool iso = false;
    // The length of the first number, together with the character after it, picks the form: four
    // digits and "-" is ISO, one or two and "/" is day first, one or two otherwise is a time.
    if (!sc.number(4, a, &digits)) return false;
    if (digits == 4 && sc.accept('-')) {
        iso = true;
        // YYYY-MM-DD
        if (!sc.number(2, b) || !sc.accept('-') || !sc.number(2, c)) return false;
        y = a, m = b, d = c;
    } else if (digits <= 2 && sc.accept('/')) {
        // dd/mm/yyyy (or dd/mm/yy)
        if (!sc.number(2, b) || !sc.accept('/') || !sc.number(4, c, &digits) || digits == 3) return false;
        d = a, m = b, y = windowYear(c, digits);
    } else if (digits <= 2) {
        // A time of day alone.
        sc.pos = 0;
        hasDate = false;
    } else {
        return false;
    }
    if (hasDate) {
        if (!validDate(y, m, d)) return false;
        if (!sc.done()) {
            if (!(sc.accept(' ') || (iso && sc.accept('T')))) return false;
            while (sc.accept(' ')) {
            }
            if (!scanTime(sc, h, n, s)) return false;
        }
    } else if (!scanTime(sc, h, n, s)) {
        return false;
    }
    // Rejects trailing text, such as a third digit in the seconds.
    if (!sc.done()) return false;
    if (!hasDate) {
        // A time alone becomes a fraction on serial 0, so "06:00" reads as 0.25.
        out = TimeSerial(h, n, s);
        return true;
    }
    out = joinDate({y, m, d, h, n, s});
    return true;
}

// Writes exactly 19 characters with no terminating zero; the caller provides the room and the
// length. Returns false before writing anything if the year does not fit four digits.
bool isoDateTimeInto(const DateParts& p, char* out) {
    if (p.year < 0 || p.year > 9999) return false;
    // Holds only for values from 0 to 99, which is why the year is written as two halves.
    auto two = [out](int at, int v) {
        out[at] = static_cast<char>('0' + v / 10);
        out[at + 1] = static_cast<char>('0' + v % 10);
    };
    two(0, p.year / 100);
    two(2, p.year % 100);
    out[4] = '-';
    two(5, p.month);
    out[7] = '-';
    two(8, p.day);
    out[10] = ' ';
    two(11, p.hour);
    out[13] = ':';
    two(14, p.minute);
    out[16] = ':';
    two(17, p.second);
    return true;
}

namespace {

// "yyyy-mm-dd" and, with the time, " hh:nn:ss", written digit by digit: every date value
// written to the database goes through here, and the formatted print costs ten times as much.
// A year outside 0-9999 takes the general form.
std::string isoText(const DateParts& p, bool withTime) {
    // The date is the first 10 characters of the full form, so one buffer serves both cases. The
    // length is passed explicitly because the buffer has no terminator.
    if (char buf[19]; isoDateTimeInto(p, buf)) return std::string(buf, withTime ? 19 : 10);
    char buf[64];
    if (withTime)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                      p.second);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
    return buf;
}

}  // namespace

std::string isoDateTime(double d) { return isoText(splitDate(d), true); }

std::string isoDate(double d) { return isoText(splitDate(d), false); }

}  // namespace rt
