// Purchase documents from the buy order panel's rows: 500 rows of 20 suppliers (20 documents of
// 25 lines, each with its delivery-agenda rows and stock effect) written by GenerateBuyOrders in
// one transaction, against the same headers, lines and agenda rows inserted with raw prepared
// SQLite statements in one transaction.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "panels/BuyOrderGenerator.h"
#include "panels/clsBuyOrderProducts.h"
#include "runtime/Convert.h"

namespace {

// Compares two ways of turning the same supplier rows into purchase documents, both against one
// shared fixture. The fixture holds the database, the suppliers with their prices and the list of
// rows. Each iteration first empties the written tables with the clock paused, then writes the
// documents through the generator or through raw statements. After the loop the table counts show
// whether the last iteration wrote everything, which works only because of that emptying.
constexpr int kBuyOrderSuppliers = 20;
constexpr int kBuyOrderRows = 500;

// The database is declared before the rows, so it is open when the constructor body fills both and
// is destroyed after them.
struct BuyOrderFixture {
    bench::ModelDatabase m;
    panels::clsBuyOrderProducts rows;

    BuyOrderFixture() {
        engine::DataLayer& db = *m.db;
        engine::Transaction unit(db);
        // Supplier s is business entity 1000 + s. The rows carry the entity number and the prices
        // the supplier number, so the raw price lookup joins the two through this table.
        for (int s = 1; s <= kBuyOrderSuppliers; ++s)
            db.Execute("INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID) VALUES (?, 1, ?)",
                       {rt::Variant(s), rt::Variant(1000 + s)});
        for (int r = 0; r < kBuyOrderRows; ++r) {
            // Deals the rows out in turn: rows 0 and 20 go to supplier 1, row 19 to supplier 20.
            // Each supplier ends up with 25 rows, scattered through the list, so the writer has to
            // group them.
            const int supplier = r % kBuyOrderSuppliers + 1;
            db.Execute("INSERT INTO orgProductSupplier (ProductID, SupplierID, CostPrice) VALUES (?, ?, ?)",
                       {rt::Variant(r + 1), rt::Variant(supplier), rt::Variant(10.5 + r % 13)});
            std::string key = "ID" + std::to_string(r + 1);
            const auto row = rows.Add(key);
            row->ProductID = r + 1;
            row->Description = "Componente " + std::to_string(r + 1);
            row->ProductKey = "C" + std::to_string(r + 1);
            row->BusinessEntityID = 1000 + supplier;
            // Runs from 1 to 7 and so stays above zero; a zero would be skipped by the raw writer
            // and the line count would fall short of 500.
            row->Balance = r % 7 + 1;
            row->TaxTypeID = 16;
        }
        unit.commit();
    }
    // Suppliers, prices and the row list stay, as both benchmarks reuse them. If documents stayed
    // as well, a second run would leave 40 headers where complete() expects 20.
    void clear() {
        for (const char* table : {"docDocument", "docDocumentItem", "docDocumentDeliveryAgenda", "orgProductKardex"})
            m.db->Execute(std::string("DELETE FROM ") + table);
    }
    int count(const char* table) { return rt::CLng(m.db->ExecuteScalar(std::string("SELECT COUNT(*) FROM ") + table)); }
    // Counts whole tables, so it holds only when clear() came before the latest run and nothing
    // else wrote to them.
    bool complete() {
        return count("docDocument") == kBuyOrderSuppliers && count("docDocumentItem") == kBuyOrderRows &&
               count("docDocumentDeliveryAgenda") == kBuyOrderRows;
    }
};

// Built on the first call, ahead of the caller's timed loop, and kept until the process ends, so
// both benchmarks work on the same connection and the same rows.
BuyOrderFixture& fixture() {
    static BuyOrderFixture f;
    return f;
}

void BM_GenerateBuyOrders(benchmark::State& state) {
    BuyOrderFixture& f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
        // The generator is constructed with the clock running, so its setup belongs to the
        // measured cost.
        panels::BuyOrderGenerator generator(1);
        benchmark::DoNotOptimize(generator.GenerateBuyOrders(f.rows));
    }
    if (!f.complete()) state.SkipWithError("the purchase documents were not all written");
    state.SetItemsProcessed(state.iterations() * kBuyOrderRows);
}
BENCHMARK(BM_GenerateBuyOrders)->Unit(benchmark::kMillisecond);

// Has no destructor: the benchmark that prepares these five statements also finalizes them, and
// runRawBuyOrders only borrows them.
struct RawStatements {
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* agenda = nullptr;
    sqlite3_stmt* cost = nullptr;
    sqlite3_stmt* totals = nullptr;
};

// Rows grouped by supplier in the order the rows first name them, as the run writes them.
void runRawBuyOrders(sqlite3* h, const panels::clsBuyOrderProducts& rows, const RawStatements& s) {
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Counting suppliers upward matches the order in which the rows first name them, since row r
    // belongs to supplier r % 20 + 1. The whole list is scanned once per supplier, 20 x 500 =
    // 10,000 visits.
    for (int supplier = 1; supplier <= kBuyOrderSuppliers; ++supplier) {
        // Reset comes before binding, because SQLite rejects a bind on a statement that was
        // stepped and not reset. On a fresh statement it does nothing.
        sqlite3_reset(s.header);
        sqlite3_bind_int(s.header, 1, 1000 + supplier);
        sqlite3_step(s.header);
        // Read right after the header insert, since the line and agenda inserts below move the
        // connection's last rowid.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
        int lineNumber = 0;
        double subTotal = 0;
        for (const auto& r : rows) {
            if (r->BusinessEntityID != 1000 + supplier || !(r->Balance > 0)) continue;
            sqlite3_reset(s.cost);
            sqlite3_bind_int(s.cost, 1, r->ProductID);
            sqlite3_bind_int(s.cost, 2, r->BusinessEntityID);
            // A product with no price row for this supplier is written at price 0 rather than
            // skipped. The value is read before the statement is reset for the next row.
            const double price = sqlite3_step(s.cost) == SQLITE_ROW ? sqlite3_column_double(s.cost, 0) : 0;
            sqlite3_reset(s.line);
            sqlite3_bind_double(s.line, 1, r->Balance);
            sqlite3_bind_int(s.line, 2, r->ProductID);
            sqlite3_bind_text(s.line, 3, r->ProductKey.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s.line, 4, r->Description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(s.line, 5, price);
            sqlite3_bind_double(s.line, 6, price * r->Balance);
            sqlite3_bind_int64(s.line, 7, id);
            sqlite3_bind_int(s.line, 8, ++lineNumber);
            sqlite3_step(s.line);
            // For supplier 1, row 0 adds 10.5 x 1 and row 20 adds 17.5 x 7 = 122.5, giving 133
            // after two lines.
            subTotal += price * r->Balance;
            sqlite3_reset(s.agenda);
            sqlite3_bind_int64(s.agenda, 1, id);
            // At this point the last rowid is that of the line just inserted. Stepping the agenda
            // insert moves it, so the two inserts can't trade places.
            sqlite3_bind_int64(s.agenda, 2, sqlite3_last_insert_rowid(h));
            sqlite3_bind_int(s.agenda, 3, r->ProductID);
            sqlite3_bind_double(s.agenda, 4, r->Balance);
            sqlite3_step(s.agenda);
        }
        // The header goes in without totals because the lines need its number first; the sums are
        // filled in once the lines are known. The total adds 16 percent: 133 becomes 154.28.
        sqlite3_reset(s.totals);
        sqlite3_bind_double(s.totals, 1, subTotal);
        sqlite3_bind_double(s.totals, 2, subTotal * 1.16);
        sqlite3_bind_int64(s.totals, 3, id);
        sqlite3_step(s.totals);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_RawPreparedBuyOrders(benchmark::State& state) {
    BuyOrderFixture& f = fixture();
    sqlite3* h = f.m.db->nativeHandle();
    RawStatements s;
    // Prepared once ahead of the loop, so compiling the SQL stays out of the raw figure.
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocument (OwnedBusinessEntityID, ModuleID, BusinessEntityID, DocumentTypeID, "
                       "DocRecipientID, CurrencyID, Rate, SourceDocumentID, CreatedBy) VALUES (1, 30, ?, 2, 2, 3, 1, "
                       "1, 1)",
                       -1, &s.header, nullptr);
    // The literal 16 is the tax type the fixture puts on its rows, and has to change with it.
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocumentItem (Quantity, ProductID, ProductKey, Description, UnitPrice, Total, "
                       "TaxTypeID, MustBeDelivered, DocumentID, LineNumber) VALUES (?, ?, ?, ?, ?, ?, 16, -1, ?, ?)",
                       -1, &s.line, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, ProductID, Quantity, "
                       "QtyDelivered, CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, 0, '2026-01-01 00:00:00', 1)",
                       -1, &s.agenda, nullptr);
    sqlite3_prepare_v2(
        h,
        "SELECT CostPrice FROM orgProductSupplier INNER JOIN orgSupplier ON orgProductSupplier.SupplierID "
        "= orgSupplier.SupplierID WHERE ProductID = ? AND BusinessEntityID = ? AND "
        "OwnedBusinessEntityID = 1",
        -1, &s.cost, nullptr);
    sqlite3_prepare_v2(h, "UPDATE docDocument SET SubTotal = ?, Total = ? WHERE DocumentID = ?", -1, &s.totals,
                       nullptr);
    for (auto _ : state) {
        // The deletes are kept off the clock here just as in the generator's benchmark, so the two
        // figures cover writing alone.
        state.PauseTiming();
        f.clear();
        state.ResumeTiming();
        runRawBuyOrders(h, f.rows, s);
    }
    for (sqlite3_stmt* st : {s.header, s.line, s.agenda, s.cost, s.totals}) sqlite3_finalize(st);
    if (!f.complete()) state.SkipWithError("the raw inserts did not write every row");
    state.SetItemsProcessed(state.iterations() * kBuyOrderRows);
}
BENCHMARK(BM_RawPreparedBuyOrders)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
