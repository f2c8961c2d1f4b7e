// The paid-status rebuild over 100,000 documents of a module that takes payments, 5,000 of them
// with a stored paid amount out of line with their live payments, against one raw SQLite
// UPDATE ... FROM that writes the same TotalPaid, Balance and StatusPaidID. The mismatches are put
// back before each round, outside the timing. In-memory database, no progress window (the engine
// has no windows here), the final message taken by a recorder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "BenchDatabase.h"
#include "finance/UpdateAllDocumentsPaidInfo.h"
#include "platform/ui/MessageService.h"

namespace {

constexpr int kDocuments = 100000;
constexpr int kMismatches = 5000;  // every twentieth document

struct Database : bench::ModelDatabase {
    Database() {
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'FinancialAffectation', '1')");
        // Documents of 1,000 with 400 paid, in one or two payment rows, a tenth of them without any.
        const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                                    std::to_string(kDocuments) + ") ";
        exec(numbers +
             "INSERT INTO docDocument (DocumentID, ModuleID, Total, TotalPaid, Balance, StatusPaidID) "
             "SELECT i, 901, 1000, CASE WHEN i % 10 = 3 THEN 0 ELSE 400 END, "
             "CASE WHEN i % 10 = 3 THEN 1000 ELSE 600 END, CASE WHEN i % 10 = 3 THEN 3 ELSE 2 END FROM n");
        exec(numbers +
             "INSERT INTO docDocumentPayment (DocumentID, Amount, AmountPaidCurrency, Rate) "
             "SELECT i, CASE WHEN i % 2 = 0 THEN 400 ELSE 150 END, 0, 1 FROM n WHERE i % 10 <> 3 "
             "UNION ALL SELECT i, 250, 0, 1 FROM n WHERE i % 2 = 1 AND i % 10 <> 3");
    }
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db->nativeHandle(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
    // Stale figures on every twentieth document (the ones ending in 0 or 5 paid 400 live).
    void spoil() {
        exec("UPDATE docDocument SET TotalPaid = 0, Balance = -1, StatusPaidID = 9 WHERE DocumentID % 20 = 0");
    }
    // A checksum of the three columns over the whole table.
    std::string figures() {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db->nativeHandle(),
                           "SELECT SUM(TotalPaid), SUM(Balance), SUM(StatusPaidID), "
                           "SUM(CASE WHEN DocumentID % 20 = 0 THEN StatusPaidID * DocumentID END) FROM docDocument",
                           -1, &st, nullptr);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 4; ++i) out += std::to_string(sqlite3_column_double(st, i)) + "/";
        sqlite3_finalize(st);
        return out;
    }
};

// What the rebuild leaves: the figures of a database where nothing was spoiled.
std::string expectedFigures() {
    Database d;
    return d.figures();
}

void BM_UpdateAllDocumentsPaidInfo(benchmark::State& state) {
    const std::string expected = expectedFigures();
    Database d;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped(messages);
    for (auto _ : state) {
        state.PauseTiming();
        d.spoil();
        state.ResumeTiming();
        finance::UpdateAllDocumentsPaidInfo();
        state.PauseTiming();
        if (d.figures() != expected || messages.last().text != "Actualización terminada")
            state.SkipWithError("the rebuild did not restore the figures");
        messages.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMismatches);
}
BENCHMARK(BM_UpdateAllDocumentsPaidInfo)->Unit(benchmark::kMillisecond);

// The same selection and the engine's paid status in one statement, prepared once.
void BM_RawUpdateFrom(benchmark::State& state) {
    const std::string expected = expectedFigures();
    Database d;
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* upd = nullptr;
    if (sqlite3_prepare_v2(h,
                           "UPDATE docDocument SET TotalPaid = s.Paid, Balance = ROUND(docDocument.Total - s.Paid, 2), "
                           "StatusPaidID = CASE "
                           "WHEN ABS(s.Paid) < 0.005 THEN CASE WHEN ABS(docDocument.Total) < 0.005 THEN 1 ELSE 3 END "
                           "WHEN ABS(docDocument.Total - s.Paid) <= 0.01 + 1e-9 THEN 1 "
                           "WHEN ABS(s.Paid) - ABS(docDocument.Total) > 0.01 + 1e-9 THEN 4 ELSE 2 END "
                           "FROM (SELECT d.DocumentID, IFNULL(v.TotalPaid, 0) AS Paid FROM docDocument AS d "
                           "INNER JOIN engModuleParameter AS m ON d.ModuleID = m.ModuleID "
                           "LEFT JOIN vwQTVDocumentTotalPaid AS v ON d.DocumentID = v.DocumentID "
                           "WHERE m.ParameterKey = 'FinancialAffectation' AND m.Value <> '0' "
                           "AND ROUND(ABS(IFNULL(v.TotalPaid, 0) - d.TotalPaid), 2) > 0.1) AS s "
                           "WHERE docDocument.DocumentID = s.DocumentID",
                           -1, &upd, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(h));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        d.spoil();
        sqlite3_reset(upd);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        if (d.figures() != expected) state.SkipWithError("the raw update did not restore the figures");
        state.ResumeTiming();
    }
    sqlite3_finalize(upd);
    state.SetItemsProcessed(state.iterations() * kMismatches);
}
BENCHMARK(BM_RawUpdateFrom)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
