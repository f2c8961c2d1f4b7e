// The expense types a saved 20-line expense document teaches: PropagateExpenseTypes (the two Jet
// statements through the data layer's translator) over 100,000 lines of the party's other
// documents (5,000 documents) and 100,000 items of the party's registered CFDi (5,000 vouchers),
// against the same two updates written by hand for SQLite as prepared statements. Each of the
// 20 descriptions matches 100 other lines and 100 register items; the rows are put back between
// passes, outside the timing.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "BenchDatabase.h"
#include "editor/ExpenseTypePropagation.h"
#include "runtime/Convert.h"

namespace {

// Times how the expense types of one saved document spread to lines and register items with the
// same description, once through PropagateExpenseTypes and once through two hand-written updates.
// Both benchmarks share one static ExpenseData, built on first use. Since a pass changes the rows
// it matches, reset() must run before each pass, with the clock stopped; this also makes the order
// of the benchmarks irrelevant. After the loop both report the number of rows changed by the last
// pass, which shows whether the two did the same amount of work.
constexpr int kDocuments = 5000;
constexpr int kLinesPerDocument = 20;
constexpr int kDescriptions = 1000;
constexpr std::int32_t kParty = 10;
constexpr std::int32_t kSaved = 1;

// The exception copies SQLite's message at once, before another call on the connection can replace
// it.
void run(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct ExpenseData {
    bench::ModelDatabase m;
    ExpenseData() {
        sqlite3* db = m.db->nativeHandle();
        run(db, "BEGIN");
        run(db,
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (10, 'GVA010101AAA'), "
            "(11, 'OGA010101BBB')");
        // Documents 1 to 5001, all of party 10: number 1 has type 9 and is the saved one, the
        // others have type 5.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(kDocuments + 1) +
                    ") INSERT INTO docDocument (DocumentID, DocumentTypeID, BusinessEntityID) "
                    "SELECT i, CASE WHEN i = 1 THEN 9 ELSE 5 END, 10 FROM n");
        // The saved document: "Concepto 0" to "Concepto 19", types 1 to 20.
        run(db,
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19) "
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, Description, ExpenseTypeID) "
            "SELECT 1, i + 1, 'Concepto ' || i, i + 1 FROM n");
        const std::string others = std::to_string(kDocuments * kLinesPerDocument);
        // Integer division puts 20 lines in a document: i = 0 to 19 go to document 2, i = 99999 to
        // document 5001. Descriptions repeat after 1,000 lines, so "Concepto 0" stands in
        // documents 2, 52, 102 and so on, 100 in total. The literal 20 has to agree with
        // kLinesPerDocument.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + others +
                    " - 1) "
                    "INSERT INTO docDocumentItem (DocumentID, LineNumber, Description, ExpenseTypeID) "
                    "SELECT 2 + i / 20, 1 + i % 20, 'Concepto ' || (i % " +
                    std::to_string(kDescriptions) + "), NULL FROM n");
        // Every voucher carries party 10's number, the value that the raw update joins on.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                    std::to_string(kDocuments) +
                    ") INSERT INTO docDocumentCFDiSAT (DocSATID, RFCEmisor, DocumentID) SELECT i, 'GVA010101AAA', 0 "
                    "FROM n");
        // The same layout over vouchers 1 to 5000, but an item without a type starts at 0 where a
        // line starts at NULL; reset() and the updates keep that difference.
        run(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + others +
                    " - 1) "
                    "INSERT INTO docDocumentItemCFDiSAT (DocSATID, Descripcion, ExpenseTypeID) "
                    "SELECT 1 + i / 20, 'Concepto ' || (i % " +
                    std::to_string(kDescriptions) + "), 0 FROM n");
        run(db, "COMMIT");
        // Run once the rows are in, so the planner's statistics describe the full tables.
        run(db, "ANALYZE");
    }
    // The rows the last pass changed, back to what they were.
    void reset() {
        sqlite3* db = m.db->nativeHandle();
        // Leaves out document 1, whose types are the source of the propagation. The NULL and zero
        // tests limit the writes to rows that a pass changed, so the first reset changes nothing.
        run(db, "UPDATE docDocumentItem SET ExpenseTypeID = NULL WHERE DocumentID <> 1 AND ExpenseTypeID IS NOT NULL");
        run(db, "UPDATE docDocumentItemCFDiSAT SET ExpenseTypeID = 0 WHERE ExpenseTypeID <> 0");
    }
    // The rows taught by the last pass (the same for both ways: 2,000 lines and 2,000 items).
    double taught() {
        // Adds lines and items: 2,000 + 2,000 gives 4,000 after a complete pass.
        return rt::CDbl(m.db->ExecuteScalar(
            "SELECT (SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID <> 1 AND ExpenseTypeID IS NOT NULL) + "
            "(SELECT COUNT(*) FROM docDocumentItemCFDiSAT WHERE ExpenseTypeID <> 0)"));
    }
};

ExpenseData& data() {
    static ExpenseData d;
    return d;
}

void BM_PropagateExpenseTypes(benchmark::State& state) {
    ExpenseData& d = data();
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        // The 9 is the DocumentTypeID that the setup gave to the saved document.
        editor::PropagateExpenseTypes(*d.m.db, 9, kSaved, kParty);
    }
    state.counters["taught"] = d.taught();
}
BENCHMARK(BM_PropagateExpenseTypes)->Unit(benchmark::kMillisecond);

// The same two updates for SQLite, prepared once.
void BM_RawPropagation(benchmark::State& state) {
    ExpenseData& d = data();
    sqlite3* db = d.m.db->nativeHandle();
    sqlite3_stmt* items = nullptr;
    sqlite3_stmt* lines = nullptr;
    // Goes from the party to its documents and their typed lines, and by its official number to
    // the vouchers whose items share a description. It accepts a typed line from any of the
    // party's documents, not only the saved one. Run before the line update, it finds just the 20
    // typed lines of document 1; run after it, it would join 2,020.
    sqlite3_prepare_v2(
        db,
        "UPDATE docDocumentItemCFDiSAT AS s SET ExpenseTypeID = l.ExpenseTypeID "
        "FROM orgBusinessEntityMainInfo AS b JOIN docDocument AS d ON d.BusinessEntityID = b.BusinessEntityID "
        "JOIN docDocumentItem AS l ON l.DocumentID = d.DocumentID "
        "JOIN docDocumentCFDiSAT AS c ON c.RFCEmisor = b.OfficialNumber "
        "WHERE b.BusinessEntityID = ?1 AND l.ExpenseTypeID > 0 AND s.DocSATID = c.DocSATID "
        "AND s.Descripcion = l.Description AND (s.ExpenseTypeID = 0 OR s.ExpenseTypeID IS NULL)",
        -1, &items, nullptr);
    // ?1 appears twice but is bound once: it selects the source lines and keeps the saved document
    // from being its own target. Lines that already have a type are left alone.
    sqlite3_prepare_v2(db,
                       "UPDATE docDocumentItem AS o SET ExpenseTypeID = l.ExpenseTypeID "
                       "FROM docDocumentItem AS l JOIN docDocument AS d ON d.DocumentID = l.DocumentID "
                       "JOIN docDocument AS od ON od.BusinessEntityID = d.BusinessEntityID "
                       "WHERE l.DocumentID = ?1 AND l.ExpenseTypeID > 0 AND o.DocumentID = od.DocumentID "
                       "AND od.DocumentID <> ?1 AND o.Description = l.Description AND o.ExpenseTypeID IS NULL",
                       -1, &lines, nullptr);
    // A failed prepare leaves its pointer null, so the error is reported here and the loop never
    // starts.
    if (!items || !lines) {
        state.SkipWithError(sqlite3_errmsg(db));
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        sqlite3_bind_int(items, 1, kParty);
        // An UPDATE without RETURNING yields no rows, so one step carries it out completely.
        sqlite3_step(items);
        // A statement must be reset before its parameter can be bound again in the next pass.
        sqlite3_reset(items);
        sqlite3_bind_int(lines, 1, kSaved);
        sqlite3_step(lines);
        sqlite3_reset(lines);
    }
    state.counters["taught"] = d.taught();
    // The database outlives this function in the static, so the statements have to be released
    // here.
    sqlite3_finalize(items);
    sqlite3_finalize(lines);
}
BENCHMARK(BM_RawPropagation)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
