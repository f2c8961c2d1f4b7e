// The due list of periodical templates: 1,000 weekly templates never generated, started ten years
// ago (about 520,000 due rows), rebuilt through RebuildPeriodicalDueList (one transaction: the
// list emptied, the templates read, each occurrence computed, titled and inserted), beside the
// same rows, computed beforehand, inserted with one raw prepared SQLite statement in one
// transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "generation/AutoGeneratePeriodicalDocument.h"
#include "generation/PeriodicalOccurrences.h"
#include "runtime/DateTime.h"

namespace {

constexpr int kTemplates = 1000;
// A fixed moment instead of the clock keeps the number of due rows the same on whatever day the
// benchmark runs.
const double kNow = rt::DateSerial(2026, 6, 15) + rt::TimeSerial(9, 0, 0);
const double kStart = rt::DateSerial(2016, 6, 15);

void templates(engine::DataLayer& db) {
    engine::Transaction unit(db);
    for (int i = 1; i <= kTemplates; ++i) {
        db.ExecuteNonQuery("INSERT INTO docDocument (DocumentID, ModuleID, Title) VALUES (?, 22, 'Renta [mmmm]')",
                           {rt::Variant(i)});
        // 1 + i % 7 spreads the templates over day numbers 1 to 7: i = 6 gives 7, i = 7 gives 1.
        // BM_RawDueListInsert repeats the expression, so change both together or the two
        // benchmarks stop writing the same rows.
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfWeekID, PeriodTypeID, StartOn) VALUES (?, "
            "21, ?, 1, ?)",
            {rt::Variant(i), rt::Variant(1 + i % 7), rt::Variant(rt::isoDateTime(kStart))});
    }
    unit.commit();
}

void BM_RebuildPeriodicalDueList(benchmark::State& state) {
    bench::ModelDatabase database;
    templates(*database.db);
    std::int32_t rows = 0;
    // Seeding is done before the loop and stays out of the timing; rows keeps the count of the
    // last rebuild only.
    for (auto _ : state) rows = generation::RebuildPeriodicalDueList(kNow);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_RebuildPeriodicalDueList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawDueListInsert(benchmark::State& state) {
    bench::ModelDatabase database;
    struct Row {
        int templateID;
        std::string date;
        std::string title;
    };
    std::vector<Row> due;
    // Dates and titles are worked out here, before the timed loop, so that the loop measures
    // SQLite's work alone.
    for (int i = 1; i <= kTemplates; ++i)
        for (double d : generation::WeeklyOccurrences(kStart - 1, 1 + i % 7, kNow, {}))
            due.push_back({i, rt::isoDateTime(d), generation::PeriodicalTitle("Renta [mmmm]", d)});
    sqlite3* h = database.db->nativeHandle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO TempDocumentPeriodical (PeriodicalDocumentID, DateDocument, ModuleID, Title) "
                       "VALUES (?, ?, 21, ?)",
                       -1, &st, nullptr);
    for (auto _ : state) {
        // The DELETE shares the transaction with the inserts and runs in every iteration; without
        // it the rows of earlier iterations would pile up.
        sqlite3_exec(h, "BEGIN; DELETE FROM TempDocumentPeriodical;", nullptr, nullptr, nullptr);
        for (const Row& r : due) {
            sqlite3_bind_int(st, 1, r.templateID);
            // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so due must
            // not change while the loop runs.
            sqlite3_bind_text(st, 2, r.date.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, r.title.c_str(), -1, SQLITE_STATIC);
            sqlite3_step(st);
            // A stepped statement must be reset before its parameters can be bound again for the
            // next row.
            sqlite3_reset(st);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(due.size());
}
BENCHMARK(BM_RawDueListInsert)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
