// The rules of the periodical settings panel, apart from its controls: the four frequencies and
// what each writes into the template's docDocumentPeriodical row, how a stored row reads back
// into a frequency (the periodical generator reads it in the same order), which period lists a
// frequency shows, the validation messages, the module list and the repair statement in each
// dialect, and the month names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace panels {

enum class PeriodicalFrequency { Weekly, Fortnightly, Monthly, Yearly };

// A frequency with the item data of the chosen entries (0: no entry chosen).
struct PeriodicalChoice {
    PeriodicalFrequency frequency = PeriodicalFrequency::Weekly;
    std::int32_t DayOfWeekID = 0;
    std::int32_t DayOfMonthID = 0;
    std::int32_t MonthOfYearID = 0;
};

// What a save writes for a choice: an id column holds a value, Null, or nothing (the column is
// left as stored, when its list has no entry chosen).
struct PeriodicalColumns {
    std::optional<rt::Variant> DayOfWeekID;
    std::optional<rt::Variant> DayOfMonthID;
    std::optional<rt::Variant> MonthOfYearID;
    std::int16_t Fortnightly = 0;  // -1 for a fortnightly document
    std::int16_t PeriodTypeID = 1;
};
PeriodicalColumns periodicalColumns(const PeriodicalChoice& choice);

// A stored row as a choice: a weekday makes it weekly; else a month yearly (with its day); else
// a day monthly; else a true Fortnightly fortnightly; else weekly with nothing chosen. Ids are
// read through getValue (Null is 0).
PeriodicalChoice periodicalChoiceOfRow(const rt::Variant& DayOfWeekID, const rt::Variant& DayOfMonthID,
                                       const rt::Variant& MonthOfYearID, const rt::Variant& Fortnightly);

// The period controls a frequency shows.
struct PeriodControls {
    bool lblPeriod = false;
    bool cboDayOfWeek = false;
    bool cboDayOfMonth = false;
    bool cboMonthOfYear = false;
};
PeriodControls periodControls(PeriodicalFrequency frequency);

// The head of the panel's value text: "-1" for the fortnightly, weekly and monthly options, "0"
// for the yearly one.
std::string periodicalValuePrefix(PeriodicalFrequency frequency);

inline constexpr const char* kPeriodicalNoTypeOnSave = "Tiene que elegir un tipo de documento en la lista";
inline constexpr const char* kPeriodicalNoType = "Tiene que seleccionar un tipo de documento";
inline constexpr const char* kPeriodicalNoWeekday = "Tiene que seleccionar un día de la semana";
inline constexpr const char* kPeriodicalNoDay = "Tiene que seleccionar un día del mes";

// The first validation message that applies ("" when the settings may be saved): a document type
// is required; a weekly document needs its weekday, a monthly one its day; yearly and fortnightly
// documents need nothing more.
std::string periodicalValidationMessage(bool typeChosen, const PeriodicalChoice& choice);

// The Tag of the document-type list in the data layer's dialect (1 Jet, else SQL Server): the
// modules whose document type is below 200, named with their recipient, bound to ModuleID.
std::string periodicalTypeListTag(int dbEngine);
// Gives a PeriodTypeID to every row of docDocumentPeriodical that has none.
std::string periodicalRepairStatement(int dbEngine);

// The twelve month names in the system's language, January first.
std::vector<std::string> periodicalMonthNames(int year);

}  // namespace panels
