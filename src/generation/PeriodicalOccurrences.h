// The occurrences of a periodical template: the dates on which a document falls due after the
// template's last generation (its start point), up to today and never after its end day. Pure
// functions of dates as serials; every occurrence keeps the start point's time of day. Days are
// compared as calendar days.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace generation {

// The rule of a template as its periodical setting holds it (0 for an empty id).
struct PeriodicalRule {
    int DayOfWeekID = 0;       // weekly: 1 Sunday ... 7 Saturday
    int DayOfMonthID = 0;      // monthly and yearly: 1 to 31, cut to the month's last day
    int MonthOfYearID = 0;     // yearly: 1 to 12
    bool Fortnightly = false;  // the 15th and the 30th (February's last day), never the 31st
};

// The occurrences strictly after StartPoint, up to Today (the first pending monthly or yearly one
// AnticipatedDays earlier) and up to FinishOn when given. The first rule whose setting is present
// applies, in this order: weekly, yearly, monthly, fortnightly; none lists nothing.
std::vector<double> PeriodicalOccurrences(const PeriodicalRule& rule, double StartPoint, double Today,
                                          int AnticipatedDays, std::optional<double> FinishOn);

std::vector<double> WeeklyOccurrences(double StartPoint, int DayOfWeekID, double Today, std::optional<double> FinishOn);
std::vector<double> MonthlyOccurrences(double StartPoint, int DayOfMonthID, double Today, int AnticipatedDays,
                                       std::optional<double> FinishOn);
std::vector<double> YearlyOccurrences(double StartPoint, int DayOfMonthID, int MonthOfYearID, double Today,
                                      int AnticipatedDays, std::optional<double> FinishOn);
std::vector<double> FortnightlyOccurrences(double StartPoint, double Today, std::optional<double> FinishOn);

// The title of an occurrence: the first "[format]" of the template's title filled with the date
// written in that format ("[]": the general date form), every instance of it; an occurrence after
// the 15th fills in the following month's date. "" for an empty title.
std::string PeriodicalTitle(const std::string& Title, double Occurrence);

}  // namespace generation
