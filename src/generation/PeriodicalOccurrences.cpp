/*
 * Turns a periodical rule and a start point into the list of pending dates. PeriodicalOccurrences
 * picks one rule; each rule finds its first date after the start and then steps forward, the
 * monthly and yearly ones through the shared stepping loop, the others in loops of their own.
 * Dates are serials in days, so adding 7 moves one week, and the time of day is split off before
 * calendar arithmetic and added back afterwards. PeriodicalTitle separately writes one such date
 * into a title.
 */
#include "generation/PeriodicalOccurrences.h"

#include <algorithm>

#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/Variant.h"

namespace generation {

namespace {

// The calendar day of a serial (its midnight) and its time of day.
double calendarDay(double d) { return rt::DateSerial(rt::Year(d), rt::Month(d), rt::Day(d)); }
double timeOfDay(double d) { return d - calendarDay(d); }

// Day 0 of the following month is the last day of this one; for December, month 13 carries into
// the next year and day 0 brings it back to the 31st.
int lastDay(int year, int month) { return rt::Day(rt::DateSerial(year, month + 1, 0)); }

// Day `day` of the month, or its last day when the month is shorter, at the time of day `time`.
double dayOfMonth(int year, int month, int day, double time) {
    // Callers pass months beyond 12, so the first of the month is built to normalise year and
    // month before the month's length is looked up: month 13 of 2024 becomes January 2025.
    const double first = rt::DateSerial(year, month, 1);
    return rt::DateSerial(rt::Year(first), rt::Month(first),
                          std::min(day, lastDay(rt::Year(first), rt::Month(first)))) +
           time;
}

// Keeps the day where the target month has it and cuts it otherwise: 31 January plus one month is
// the last day of February.
double addMonths(double d, int months) {
    return dayOfMonth(rt::Year(d), rt::Month(d) + months, rt::Day(d), timeOfDay(d));
}

// Whether a candidate may still be listed: due by today (Due is the day it is tested as) and
// not after the end day.
bool listed(double due, double candidate, double today, const std::optional<double>& finish) {
    if (calendarDay(due) > calendarDay(today)) return false;
    return !finish || calendarDay(candidate) <= calendarDay(*finish);
}

// The monthly and yearly rules: the first candidate anticipated, each next one Step months later,
// brought back to Day after a short month.
std::vector<double> stepping(double first, int day, int stepMonths, double today, int anticipated,
                             const std::optional<double>& finish) {
    std::vector<double> out;
    // The anticipation shifts only this first test: with 5 days, a first date of 10 March is
    // listed from 5 March on. The date stored is still 10 March, and later dates get no
    // anticipation.
    if (!listed(first - anticipated, first, today, finish)) return out;
    const double time = timeOfDay(first);
    for (double c = first;;) {
        out.push_back(c);
        double next = addMonths(c, stepMonths);
        if (calendarDay(next) > calendarDay(today)) break;
        // Stepping from a shortened date would keep the short day for good. With day 31, 28
        // February steps to 28 March and is moved to 31 March here, while 30 April stays, as April
        // has no 31st.
        if (lastDay(rt::Year(next), rt::Month(next)) >= day && rt::Day(next) < day)
            next = rt::DateSerial(rt::Year(next), rt::Month(next), day) + time;
        // Tested after the day is restored, so the end day is compared with the date that would
        // really be listed.
        if (finish && calendarDay(next) > calendarDay(*finish)) break;
        c = next;
    }
    return out;
}

}  // namespace

std::vector<double> WeeklyOccurrences(double StartPoint, int DayOfWeekID, double Today,
                                      std::optional<double> FinishOn) {
    const int w = rt::Weekday(StartPoint);
    // A start already on the wanted weekday waits a full week, so the start itself is not listed
    // again. From a Wednesday (4), Friday (6) is 2 days ahead and Monday (2) is 7 - (4 - 2) = 5.
    const int ahead = w < DayOfWeekID ? DayOfWeekID - w : w > DayOfWeekID ? 7 - (w - DayOfWeekID) : 7;
    std::vector<double> out;
    for (double c = StartPoint + ahead; listed(c, c, Today, FinishOn); c += 7) out.push_back(c);
    return out;
}

std::vector<double> MonthlyOccurrences(double StartPoint, int DayOfMonthID, double Today, int AnticipatedDays,
                                       std::optional<double> FinishOn) {
    const int y = rt::Year(StartPoint), m = rt::Month(StartPoint);
    const double time = timeOfDay(StartPoint);
    double first = dayOfMonth(y, m, DayOfMonthID, time);
    // Compared with the day after cutting: for day 31, a start on 28 February of a common year
    // already counts as that month's date, so the first one is 31 March.
    if (rt::Day(StartPoint) >= rt::Day(first)) first = dayOfMonth(y, m + 1, DayOfMonthID, time);
    return stepping(first, DayOfMonthID, 1, Today, AnticipatedDays, FinishOn);
}

std::vector<double> YearlyOccurrences(double StartPoint, int DayOfMonthID, int MonthOfYearID, double Today,
                                      int AnticipatedDays, std::optional<double> FinishOn) {
    const int y = rt::Year(StartPoint);
    const double time = timeOfDay(StartPoint);
    double first = dayOfMonth(y, MonthOfYearID, DayOfMonthID, time);
    // Whole dates are compared because the month matters too: for 3 March, a start on 10 May 2024
    // gives 3 March 2025.
    if (calendarDay(StartPoint) >= calendarDay(first)) first = dayOfMonth(y + 1, MonthOfYearID, DayOfMonthID, time);
    return stepping(first, DayOfMonthID, 12, Today, AnticipatedDays, FinishOn);
}

std::vector<double> FortnightlyOccurrences(double StartPoint, double Today, std::optional<double> FinishOn) {
    const double time = timeOfDay(StartPoint);
    const auto endDay = [](int year, int month) { return std::min(lastDay(year, month), 30); };
    const int y = rt::Year(StartPoint), m = rt::Month(StartPoint), d = rt::Day(StartPoint);
    // A start on the 10th gives the 15th, one on the 20th gives the 30th (or February's last day),
    // and one on the 30th or 31st gives the 15th of the next month.
    double c = d < 15             ? rt::DateSerial(y, m, 15) + time
               : d < endDay(y, m) ? rt::DateSerial(y, m, endDay(y, m)) + time
                                  : dayOfMonth(y, m + 1, 15, time);
    std::vector<double> out;
    while (listed(c, c, Today, FinishOn)) {
        out.push_back(c);
        const int cy = rt::Year(c), cm = rt::Month(c);
        c = rt::Day(c) == 15 ? rt::DateSerial(cy, cm, endDay(cy, cm)) + time : dayOfMonth(cy, cm + 1, 15, time);
    }
    return out;
}

std::vector<double> PeriodicalOccurrences(const PeriodicalRule& rule, double StartPoint, double Today,
                                          int AnticipatedDays, std::optional<double> FinishOn) {
    if (rule.DayOfWeekID > 0) return WeeklyOccurrences(StartPoint, rule.DayOfWeekID, Today, FinishOn);
    // Must be tested before the day of the month, which yearly rules also carry; the other way
    // round, a yearly rule would run monthly.
    if (rule.MonthOfYearID > 0)
        return YearlyOccurrences(StartPoint, rule.DayOfMonthID, rule.MonthOfYearID, Today, AnticipatedDays, FinishOn);
    if (rule.DayOfMonthID > 0)
        return MonthlyOccurrences(StartPoint, rule.DayOfMonthID, Today, AnticipatedDays, FinishOn);
    if (rule.Fortnightly) return FortnightlyOccurrences(StartPoint, Today, FinishOn);
    return {};
}

std::string PeriodicalTitle(const std::string& Title, double Occurrence) {
    std::string format;
    const auto p = Title.find('[');
    if (p != std::string::npos) {
        const auto q = Title.find(']', p);
        if (q != std::string::npos && q > p) format = Title.substr(p + 1, q - p - 1);
    }
    // An occurrence on 30 January is titled with February's last day, so a month format names
    // February.
    const double date = rt::Day(Occurrence) > 15 ? addMonths(Occurrence, 1) : Occurrence;
    const std::string text = rt::Format(rt::Variant::date(date), format.empty() ? "General Date" : format);
    const std::string placeholder = "[" + format + "]";
    std::string out = Title;
    // The search resumes after the inserted text, so that text is not scanned again. A title
    // without a closed bracket pair leaves the placeholder as "[]", which it cannot contain, and
    // comes back unchanged.
    for (auto at = out.find(placeholder); at != std::string::npos; at = out.find(placeholder, at + text.size()))
        out.replace(at, placeholder.size(), text);
    return out;
}

}  // namespace generation
