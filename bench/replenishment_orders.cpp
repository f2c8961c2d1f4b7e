// Purchase and production orders from the proposals: 5,000 purchase rows of 50 suppliers (one
// order of 100 lines each) and 500 production rows (one order each), written by GenerateOCyOP
// with one transaction per order, against the same rows inserted with raw prepared SQLite
// statements in one transaction per document.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "BenchDatabase.h"
#include "generation/GenerateOCyOP.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace {

// Both benchmarks share one fixture, whose proposal tables are filled once and then only read,
// while the document tables are emptied with the clock stopped before every pass. One side calls
// the generator, the other walks the same proposal rows in runRaw and writes headers and lines
// itself. After its loop each benchmark counts what the last pass left: 50 + 500 = 550 documents
// and 5,000 + 500 = 5,500 lines. A change to the row constants or to the grouping by supplier must
// keep those sums true.
constexpr int kSuppliers = 50;
constexpr int kPurchaseRows = 5000;
constexpr int kProductionRows = 500;

struct ReplenishmentFixture {
    bench::ModelDatabase m;

    ReplenishmentFixture() {
        engine::DataLayer& db = *m.db;
        // One transaction covers the whole set-up, so the thousands of inserts below do not commit
        // one by one; it ends with unit.commit().
        engine::Transaction unit(db);
        // The proposal views become tables holding the rows.
        db.Execute("DROP VIEW vwPXQGenerateOC");
        // The table takes over the name of the dropped view, so queries that use the name need no
        // change. The column order matters: runRaw reads SELECT * by position, with quantity at 5
        // and cost at 6.
        db.Execute(
            "CREATE TABLE vwPXQGenerateOC (SupplierID INTEGER, ProductID INTEGER, ProductKey TEXT, Description "
            "TEXT, Unit TEXT, Quantity REAL, CostPrice REAL)");
        db.Execute("DROP VIEW vwPXQGenerateOP");
        db.Execute(
            "CREATE TABLE vwPXQGenerateOP (ProductID INTEGER, ProductKey TEXT, Description TEXT, Unit TEXT, "
            "Quantity REAL)");
        // Supplier s belongs to business entity 1000 + s, the same sum runRaw uses to fill the
        // header without a lookup.
        for (int s = 1; s <= kSuppliers; ++s)
            db.Execute("INSERT INTO orgSupplier (SupplierID, BusinessEntityID) VALUES (?, ?)",
                       {rt::Variant(s), rt::Variant(1000 + s)});
        // Rows are dealt to the suppliers in turn: r = 0, 50, 100 and so on go to supplier 1,
        // which makes 100 rows each. Row r = 8 is product 9 of supplier 9, with quantity 8 % 7 + 1
        // = 2 and cost 18.5. As a supplier's rows are not adjacent, a reader has to sort by
        // SupplierID to get one order per supplier.
        for (int r = 0; r < kPurchaseRows; ++r)
            db.Execute("INSERT INTO vwPXQGenerateOC VALUES (?, ?, ?, ?, 'PZA', ?, ?)",
                       {rt::Variant(r % kSuppliers + 1), rt::Variant(r + 1), rt::Variant("P" + std::to_string(r + 1)),
                        rt::Variant("Producto " + std::to_string(r + 1)), rt::Variant(double(r % 7 + 1)),
                        rt::Variant(10.5 + r % 13)});
        for (int r = 0; r < kProductionRows; ++r)
            db.Execute("INSERT INTO vwPXQGenerateOP VALUES (?, ?, ?, 'PZA', ?)",
                       {rt::Variant(r + 1), rt::Variant("H" + std::to_string(r + 1)),
                        rt::Variant("Hecho " + std::to_string(r + 1)), rt::Variant(double(r % 5 + 1))});
        unit.commit();
    }
    // Empties headers and lines together. Without it the documents of earlier passes would pile up
    // and the final counts would fail.
    void clear() {
        m.db->Execute("DELETE FROM docDocument");
        m.db->Execute("DELETE FROM docDocumentItem");
    }
    int documents() { return rt::CLng(m.db->ExecuteScalar("SELECT COUNT(*) FROM docDocument")); }
    int lines() { return rt::CLng(m.db->ExecuteScalar("SELECT COUNT(*) FROM docDocumentItem")); }
};

ReplenishmentFixture& fixture() {
    // Built on the first call and kept until the program ends, so the set-up is not repeated when
    // the library calls a benchmark function again with another iteration count.
    static ReplenishmentFixture f;
    return f;
}

void BM_GenerateOCyOP(benchmark::State& state) {
    ReplenishmentFixture& f = fixture();
    ui::MessageRecorder messages;
    // Declared after the recorder it is built on, so it is destroyed first and never refers to a
    // dead object.
    ui::ScopedMessageService scoped(messages);
    generation::FolioServices folio;
    // Every order gets folio "1", the same literal the raw header insert writes, so looking up the
    // next number is not part of the comparison.
    folio.nextFolio = [](std::int32_t, const std::string&, std::int32_t, std::int32_t) { return std::string("1"); };
    for (auto _ : state) {
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(generation::GenerateOCyOP(folio));
    }
    if (f.documents() != kSuppliers + kProductionRows || f.lines() != kPurchaseRows + kProductionRows)
        state.SkipWithError("the orders were not all written");
    state.SetItemsProcessed(state.iterations() * (kPurchaseRows + kProductionRows));
}
BENCHMARK(BM_GenerateOCyOP)->Unit(benchmark::kMillisecond);

// Writes one document per supplier and one per production row. The purchases must arrive sorted by
// SupplierID: a change of supplier is the only sign that an order ends, so unsorted rows would
// split a supplier over several documents. Column indexes count from 0, parameter indexes from 1.
void runRaw(sqlite3* h, sqlite3_stmt* header, sqlite3_stmt* line, sqlite3_stmt* purchases, sqlite3_stmt* productions) {
    const auto exec = [h](const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); };
    sqlite3_reset(purchases);
    // No supplier has the number -1, so the first row always starts an order; open keeps that
    // first change from committing a transaction that was never begun.
    int current = -1;
    int lineNumber = 0;
    sqlite3_int64 id = 0;
    bool open = false;
    while (sqlite3_step(purchases) == SQLITE_ROW) {
        const int supplier = sqlite3_column_int(purchases, 0);
        if (supplier != current) {
            if (open) exec("COMMIT");
            exec("BEGIN IMMEDIATE");
            open = true;
            current = supplier;
            sqlite3_reset(header);
            sqlite3_bind_int(header, 1, 183);
            sqlite3_bind_int(header, 2, 1000 + supplier);
            sqlite3_step(header);
            // Has to be read before any line is inserted, because each insert into docDocumentItem
            // replaces the connection's last rowid.
            id = sqlite3_last_insert_rowid(h);
            lineNumber = 0;
        }
        const double quantity = sqlite3_column_double(purchases, 5);
        const double cost = sqlite3_column_double(purchases, 6);
        sqlite3_reset(line);
        sqlite3_bind_double(line, 1, quantity);
        sqlite3_bind_int(line, 2, sqlite3_column_int(purchases, 1));
        // The pointer from sqlite3_column_text is valid only until purchases is stepped or reset,
        // so the binding needs its own copy.
        sqlite3_bind_text(line, 3, reinterpret_cast<const char*>(sqlite3_column_text(purchases, 2)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 4, reinterpret_cast<const char*>(sqlite3_column_text(purchases, 3)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_double(line, 5, cost);
        sqlite3_bind_double(line, 6, quantity * cost);
        sqlite3_bind_int64(line, 7, id);
        sqlite3_bind_int(line, 8, ++lineNumber);
        sqlite3_step(line);
    }
    // The last supplier has no successor to trigger its commit, so it is done here. With no
    // purchase rows open is still false and nothing is committed.
    if (open) exec("COMMIT");
    sqlite3_reset(productions);
    while (sqlite3_step(productions) == SQLITE_ROW) {
        exec("BEGIN IMMEDIATE");
        sqlite3_reset(header);
        sqlite3_bind_int(header, 1, 294);
        // A reset keeps old bindings, so without this null the production orders would carry the
        // business entity of the last purchase order, 1050.
        sqlite3_bind_null(header, 2);
        sqlite3_step(header);
        id = sqlite3_last_insert_rowid(h);
        sqlite3_reset(line);
        sqlite3_bind_double(line, 1, sqlite3_column_double(productions, 4));
        sqlite3_bind_int(line, 2, sqlite3_column_int(productions, 0));
        sqlite3_bind_text(line, 3, reinterpret_cast<const char*>(sqlite3_column_text(productions, 1)), -1,
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 4, reinterpret_cast<const char*>(sqlite3_column_text(productions, 2)), -1,
                          SQLITE_TRANSIENT);
        // Production rows have no cost column, so price and total are written as zero.
        sqlite3_bind_double(line, 5, 0);
        sqlite3_bind_double(line, 6, 0);
        sqlite3_bind_int64(line, 7, id);
        sqlite3_bind_int(line, 8, 1);
        sqlite3_step(line);
        exec("COMMIT");
    }
}

void BM_RawPreparedInserts(benchmark::State& state) {
    ReplenishmentFixture& f = fixture();
    sqlite3* h = f.m.db->nativeHandle();
    sqlite3_stmt *header = nullptr, *line = nullptr, *purchases = nullptr, *productions = nullptr;
    // The four statements are compiled once, outside the loop, so the passes measure execution
    // only. They must come after fixture(), which creates the two tables they read.
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocument (OwnedBusinessEntityID, ModuleID, BusinessEntityID, Folio, LanguageID, "
                       "CurrencyID, Rate, MustBeSynchronized) VALUES (1, ?, ?, '1', 3, 3, 1, 0)",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocumentItem (Quantity, ProductID, ProductKey, Description, Unit, UnitPrice, "
                       "Total, TaxTypeID, TaxPerc, DocumentID, LineNumber) VALUES (?, ?, ?, ?, 'PZA', ?, ?, 16, 0.16, "
                       "?, ?)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(h, "SELECT * FROM vwPXQGenerateOC ORDER BY SupplierID", -1, &purchases, nullptr);
    sqlite3_prepare_v2(h, "SELECT * FROM vwPXQGenerateOP ORDER BY ProductID", -1, &productions, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
        runRaw(h, header, line, purchases, productions);
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    sqlite3_finalize(purchases);
    sqlite3_finalize(productions);
    if (f.documents() != kSuppliers + kProductionRows || f.lines() != kPurchaseRows + kProductionRows)
        state.SkipWithError("the raw inserts did not write every row");
    state.SetItemsProcessed(state.iterations() * (kPurchaseRows + kProductionRows));
}
BENCHMARK(BM_RawPreparedInserts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
