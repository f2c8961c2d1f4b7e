/*
 * Turns the active document templates into rows of TempDocumentPeriodical. The templates are read
 * in full into memory, with their dates as serials, and filtered by calendar day; each is then
 * expanded into occurrences, and every occurrence is titled and inserted. Deleting the old rows
 * and inserting the new ones share a transaction that is committed only at the end, while a
 * failing row is reported and skipped.
 */
#include "generation/AutoGeneratePeriodicalDocument.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "generation/PeriodicalOccurrences.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace generation {

namespace {

using rt::Variant;

// What the rebuild needs from one template. startPoint is the serial handed on as the start for
// finding occurrences, and an absent finishOn means no end date.
struct Template {
    std::int32_t documentID = 0;
    std::int32_t targetModule = 0;
    PeriodicalRule rule;
    double startPoint = 0;
    std::optional<double> finishOn;
    std::string title;
};

// A stored date, or none when empty; text that is no date raises 13.
std::optional<double> storedDate(const Variant& v) {
    if (v.isNull() || v.isEmpty() || (v.isString() && v.toString().empty())) return std::nullopt;
    return rt::CDate(v);
}

// Drops the time of day, so that a start at 15:00 today already counts as started when the rebuild
// runs at 9:00.
double calendarDayOf(double d) { return rt::DateSerial(rt::Year(d), rt::Month(d), rt::Day(d)); }

// The active templates: a live, uncancelled document of a module whose setting names a target
// module, is not disabled, and whose start and end days enclose today.
std::vector<Template> activeTemplates(engine::DataLayer& db, double now) {
    // The LEFT JOIN keeps templates that have never been generated; their LastGeneratedOn is null.
    // The values below are read by column position, so the SELECT's order matters.
    model::RecordsetGuard rs{
        db, db.GetRecordset(
                "SELECT docDocumentPeriodical.DocumentID, docDocumentPeriodical.ModuleID, DayOfWeekID, DayOfMonthID, "
                "MonthOfYearID, Fortnightly, StartOn, FinishOn, docDocument.Title, "
                "vwQTVDocDocumentPeriodicalLastGenerated.LastGeneratedOn FROM (docDocument INNER JOIN "
                "docDocumentPeriodical ON docDocument.DocumentID = docDocumentPeriodical.DocumentID) LEFT JOIN "
                "vwQTVDocDocumentPeriodicalLastGenerated ON docDocument.DocumentID = "
                "vwQTVDocDocumentPeriodicalLastGenerated.DocumentID WHERE docDocument.ModuleID>0 AND "
                "docDocumentPeriodical.ModuleID Is Not Null AND docDocument.DeletedOn is Null AND "
                "docDocument.CancelledOn is Null AND (DocumentPeriodicalDisabled Is Null OR "
                "DocumentPeriodicalDisabled=0) ORDER BY docDocumentPeriodical.DocumentPeriodicalID")};
    engine::requireOpen(db, rs.rs);
    const double today = calendarDayOf(now);
    std::vector<Template> out;
    for (; !rs->eof(); rs->MoveNext()) {
        const std::optional<double> start = storedDate(rs->value(6));
        // A template without a start date is skipped; a finish day equal to today still passes the
        // test below.
        if (!start || calendarDayOf(*start) > today) continue;
        Template t;
        t.finishOn = storedDate(rs->value(7));
        if (t.finishOn && calendarDayOf(*t.finishOn) < today) continue;
        t.documentID = engine::toId(rs->value(0));
        t.targetModule = engine::toId(rs->value(1));
        t.rule.DayOfWeekID = engine::toId(engine::getValue(rs->value(2)));
        t.rule.DayOfMonthID = engine::toId(engine::getValue(rs->value(3)));
        t.rule.MonthOfYearID = engine::toId(engine::getValue(rs->value(4)));
        t.rule.Fortnightly = rt::CBool(rs->value(5));
        const std::optional<double> last = storedDate(rs->value(9));
        // A template never generated starts one day before StartOn: 45000 gives 44999, so StartOn
        // itself lies after the start point.
        t.startPoint = last ? *last : *start - 1;
        t.title = engine::textOf(rs->value(8));
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

std::int32_t RebuildPeriodicalDueList(double Now) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    // Cut to whole days: a setting of 2.7 counts as 2.
    const int anticipated = static_cast<int>(
        engine::toNumber(engine::getValue(Variant(eng.GetDefaultValue("PeriodicDocumentNbrAnticipatedDays")))));
    engine::Transaction unit(db);
    db.ExecuteNonQuery("DELETE FROM TempDocumentPeriodical WHERE DocumentTempID is Not Null");
    std::int32_t written = 0;
    for (const Template& t : activeTemplates(db, Now)) {
        for (const double occurrence : PeriodicalOccurrences(t.rule, t.startPoint, Now, anticipated, t.finishOn)) {
            // The try covers one row, so the next occurrence is still tried, and written counts
            // only inserts that succeeded.
            try {
                const std::string title = PeriodicalTitle(t.title, occurrence);
                db.ExecuteNonQuery(
                    "INSERT INTO TempDocumentPeriodical (PeriodicalDocumentID, DateDocument, "
                    "ModuleID, Title) VALUES (?, ?, ?, ?)",
                    {Variant(t.documentID), Variant(rt::isoDateTime(occurrence)), Variant(t.targetModule),
                     title.empty() ? Variant::null() : Variant(title)});
                ++written;
            } catch (const std::exception& e) {
                model::showFailure(kPeriodicalRowTitle, e);
            }
        }
    }
    // Not reached when an exception escapes the loop, and the transaction then ends without a
    // commit.
    unit.commit();
    return written;
}

void AutoGeneratePeriodicalDocument() {
    try {
        RebuildPeriodicalDueList(rt::Now());
    } catch (const std::exception& e) {
        model::showFailure(kPeriodicalListTitle, e);
    }
}

}  // namespace generation
