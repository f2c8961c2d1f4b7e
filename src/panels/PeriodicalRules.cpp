/*
 * Translates a periodical document's schedule between the panel's choice and the row's columns,
 * and supplies the control flags, validation message and SQL texts that go with it.
 * periodicalColumns writes the frequency as PeriodTypeID, but periodicalChoiceOfRow does not read
 * that back: it infers the frequency from which of the other columns are filled. The functions
 * keep no state and can be called in whatever order.
 */
#include "panels/PeriodicalRules.h"

#include <cstdio>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace panels {

namespace {

// An entry's item data as written, or nothing when no entry is chosen.
std::optional<rt::Variant> periodicalChosen(std::int32_t itemData) {
    // No entry gives an empty optional, which is kept apart from the Null that periodicalColumns
    // gives the columns a frequency does not use.
    if (itemData == 0) return std::nullopt;
    return rt::Variant(itemData);
}

std::int32_t periodicalId(const rt::Variant& v) { return engine::toId(engine::getValue(v)); }

}  // namespace

// Each case sets all three id columns, so that changing the frequency clears what the former one
// had stored. Yearly with day 15 and month 6 gives a Null weekday, 15, 6 and type 4. Fortnightly
// is set only in its own case and otherwise keeps the default of PeriodicalColumns.
PeriodicalColumns periodicalColumns(const PeriodicalChoice& choice) {
    PeriodicalColumns c;
    const rt::Variant none = rt::Variant::null();
    switch (choice.frequency) {
        case PeriodicalFrequency::Weekly:
            c.DayOfWeekID = periodicalChosen(choice.DayOfWeekID);
            c.DayOfMonthID = none;
            c.MonthOfYearID = none;
            c.PeriodTypeID = 1;
            break;
        case PeriodicalFrequency::Monthly:
            c.DayOfWeekID = none;
            c.DayOfMonthID = periodicalChosen(choice.DayOfMonthID);
            c.MonthOfYearID = none;
            c.PeriodTypeID = 3;
            break;
        case PeriodicalFrequency::Yearly:
            c.DayOfWeekID = none;
            c.DayOfMonthID = periodicalChosen(choice.DayOfMonthID);
            c.MonthOfYearID = periodicalChosen(choice.MonthOfYearID);
            c.PeriodTypeID = 4;
            break;
        case PeriodicalFrequency::Fortnightly:
            c.DayOfWeekID = none;
            c.DayOfMonthID = none;
            c.MonthOfYearID = none;
            c.Fortnightly = -1;
            c.PeriodTypeID = 2;
            break;
    }
    return c;
}

PeriodicalChoice periodicalChoiceOfRow(const rt::Variant& DayOfWeekID, const rt::Variant& DayOfMonthID,
                                       const rt::Variant& MonthOfYearID, const rt::Variant& Fortnightly) {
    PeriodicalChoice c;
    const std::int32_t weekday = periodicalId(DayOfWeekID);
    const std::int32_t day = periodicalId(DayOfMonthID);
    const std::int32_t month = periodicalId(MonthOfYearID);
    // The order of the tests decides. A yearly row holds a day as well as a month, so month comes
    // before day: day 15 with month 6 is Yearly, day 15 with month 0 is Monthly. The Fortnightly
    // flag counts only when none of the ids has settled it, and a row with nothing filled keeps
    // the default frequency.
    if (weekday > 0) {
        c.frequency = PeriodicalFrequency::Weekly;
        c.DayOfWeekID = weekday;
    } else if (month != 0) {
        c.frequency = PeriodicalFrequency::Yearly;
        c.DayOfMonthID = day;
        c.MonthOfYearID = month;
    } else if (day != 0) {
        c.frequency = PeriodicalFrequency::Monthly;
        c.DayOfMonthID = day;
    } else if (engine::toNumber(engine::getValue(Fortnightly)) != 0) {
        c.frequency = PeriodicalFrequency::Fortnightly;
    }
    return c;
}

// The last three flags follow the columns each frequency fills in periodicalColumns: weekday, day
// of the month, month. Fortnightly fills none of them and gets the empty result at the end.
PeriodControls periodControls(PeriodicalFrequency frequency) {
    switch (frequency) {
        case PeriodicalFrequency::Weekly:
            return {true, true, false, false};
        case PeriodicalFrequency::Monthly:
            return {true, false, true, false};
        case PeriodicalFrequency::Yearly:
            return {true, false, true, true};
        case PeriodicalFrequency::Fortnightly:
            break;
    }
    return {};
}

std::string periodicalValuePrefix(PeriodicalFrequency frequency) {
    return frequency == PeriodicalFrequency::Yearly ? "0" : "-1";
}

// The first failing check gives the message and an empty string means the choice passes. An id is
// tested only under a frequency that uses it, so a missing weekday does not stop a Monthly choice.
std::string periodicalValidationMessage(bool typeChosen, const PeriodicalChoice& choice) {
    if (!typeChosen) return kPeriodicalNoType;
    if (choice.frequency == PeriodicalFrequency::Weekly && choice.DayOfWeekID == 0) return kPeriodicalNoWeekday;
    if (choice.frequency == PeriodicalFrequency::Monthly && choice.DayOfMonthID == 0) return kPeriodicalNoDay;
    return {};
}

// Both texts build the same list, a module name followed by its recipient in parentheses if there
// is one: "Carta" with "Cliente" reads "Carta (Cliente)". Engine 1 gets IIf and "&", the others
// CASE and "+". The display expression is repeated in ORDER BY, so a change to one must be made in
// the other.
std::string periodicalTypeListTag(int dbEngine) {
    if (dbEngine == 1)
        return "SELECT ModuleID,  [ModuleName] & IIf(IsNull([RecipientName]),'',' (' & [RecipientName] & ')') AS "
               "TypeName From vwQTVModuleDocumentTypeName WHERE DocumentTypeID<" +
               engine::idText(engine::documentType::kPeriodicalTemplate) +
               " ORDER BY [ModuleName] & "
               "IIf(IsNull([RecipientName]),'',' (' & [RecipientName] & ')')|2ModuleID@";
    return "SELECT ModuleID,  [ModuleName] + CASE WHEN [RecipientName] is Null THEN '' ELSE ' (' + [RecipientName] + "
           "')' END AS TypeName  From vwQTVModuleDocumentTypeName WHERE DocumentTypeID < " +
           engine::idText(engine::documentType::kPeriodicalTemplate) +
           " ORDER BY [ModuleName] + "
           "CASE WHEN [RecipientName] is Null THEN '' ELSE ' (' + [RecipientName] + ')' END|2ModuleID@";
}

std::string periodicalRepairStatement(int dbEngine) {
    // Limits the repair to rows without a type. Every branch assigns a number from 1 to 4, so a
    // second run finds nothing left to change.
    const char* where =
        " WHERE (((docDocumentPeriodical.PeriodTypeID) Is Null Or (docDocumentPeriodical.PeriodTypeID)=0));";
    if (dbEngine == 1)
        return std::string(
                   "UPDATE docDocumentPeriodical SET PeriodTypeID = "
                   "IIf([DayOfWeekID]>0,1,IIf([DayOfMonthID]>0,3,IIf([MonthOfYearID]>0,4,2)))") +
               where;
    return std::string(
               " UPDATE docDocumentPeriodical SET PeriodTypeID = CASE WHEN "
               "[DayOfWeekID]>0 THEN 1 WHEN [DayOfMonthID]>0 THEN 3 WHEN [MonthOfYearID]>0 THEN 4 ELSE 2 END") +
           where;
}

std::vector<std::string> periodicalMonthNames(int year) {
    std::vector<std::string> names;
    names.reserve(12);
    for (int m = 1; m <= 12; ++m) {
        // A four-digit year needs 11 characters with the terminator; snprintf cuts a longer text
        // instead of overrunning the buffer.
        char text[16];
        std::snprintf(text, sizeof text, "%d-%02d-01", year, m);
        // Formatting the first day of each month takes the names from rt::Format instead of a
        // fixed list; for 2024 the third text is "2024-03-01".
        names.push_back(rt::Format(rt::Variant(std::string(text)), "mmmm"));
    }
    return names;
}

}  // namespace panels
