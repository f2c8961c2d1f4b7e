// The editor's product list (mode 1 of 20,000 products, loaded at every editor setup) against
// stepping the same SELECT in raw SQLite, and the spread of import expenses over 10,000 reception
// lines against the same costs written by raw prepared UPDATEs, one per row. The database is in
// memory, so the figures are the cost of the code between the caller and SQLite.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "model/CostRecalculation.h"
#include "model/EngineAccess.h"
#include "model/clsProducts.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"

namespace {

// The list benchmark checks its loaded count against this number, and the product names count down
// from it.
constexpr int kProducts = 20000;
constexpr int kReceptionLines = 10000;

struct Database : bench::ModelDatabase {
    Database() : bench::ModelDatabase(0) {}
    sqlite3* raw() const { return db->nativeHandle(); }
    void run(const char* sql) const { sqlite3_exec(raw(), sql, nullptr, nullptr, nullptr); }
};

void fillProducts(Database& d) {
    // One transaction holds the 20,000 inserts; without it SQLite would open and commit a
    // transaction of its own for each row.
    d.run("BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.raw(), "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (?, ?, ?)", -1, &st,
                       nullptr);
    for (int i = 1; i <= kProducts; ++i) {
        // Adding to 100000 keeps the keys at one width: product 1 gets K100001 and product 20000
        // gets K120000.
        const std::string key = "K" + std::to_string(100000 + i);
        // Names run against the ids, so ordering by name is real work and not the order of
        // insertion: product 1 is named with 19999 and product 20000 with 0. They sort as text, so
        // 10 comes before 9.
        const std::string name = "Producto de prueba " + std::to_string(kProducts - i);
        sqlite3_bind_int(st, 1, i);
        // SQLITE_TRANSIENT makes SQLite copy the text, because key and name are destroyed at the
        // end of each turn of the loop.
        sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    d.run("COMMIT");
}

void BM_ProductsLoadMode1(benchmark::State& state) {
    Database d;
    fillProducts(d);
    for (auto _ : state) {
        // A new list per pass, so its construction and destruction are part of the measured time.
        model::clsProducts list;
        list.Load(1, 0, "", "ProductName", 0);
        // A load that dropped rows would look faster than it is, so a wrong count marks the
        // benchmark as failed.
        if (list.Count() != kProducts) state.SkipWithError("not every product was loaded");
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ProductsLoadMode1)->Unit(benchmark::kMillisecond);

void BM_ProductsRawSelect(benchmark::State& state) {
    Database d;
    fillProducts(d);
    sqlite3_stmt* st = nullptr;
    // Compiled once before the loop, so the passes time stepping and copying, not parsing SQL. The
    // filter drops NULL keys and names, which is also what lets the loop build strings straight
    // from the column text.
    sqlite3_prepare_v2(d.raw(),
                       "SELECT ProductID, ProductKey, ProductName FROM orgProduct WHERE ProductName IS NOT NULL AND "
                       "DeletedOn IS NULL AND ProductKey IS NOT NULL ORDER BY ProductName",
                       -1, &st, nullptr);
    struct Row {
        int id;
        std::string key;
        std::string name;
    };
    for (auto _ : state) {
        // The text pointers SQLite returns stay valid just until the next step, so every row is
        // copied into strings, as a caller that keeps the list would have to do.
        std::vector<Row> rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int(st, 0), reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                            reinterpret_cast<const char*>(sqlite3_column_text(st, 2))});
        // Rewinds the SELECT; the next pass runs it again from the first row.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(rows.size());
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_ProductsRawSelect)->Unit(benchmark::kMillisecond);

// One supplier reception of import 1 with 10,000 lines and one expense document.
void fillImport(Database& d) {
    d.run("BEGIN");
    // Document 1, of type 3 and recipient 2, is the reception, and document 2 is the expense. Rate
    // 1 and no global discount leave the line discounts as the one factor that changes a value.
    d.run(
        "INSERT INTO docDocument (DocumentID, DocumentTypeID, DocRecipientID, Rate, DiscountGlobalPerc) VALUES "
        "(1, 3, 2, 1, 0), (2, 10, 2, 1, 0)");
    d.run("INSERT INTO docDocumentExtra (DocumentID, ProductImportID) VALUES (1, 1), (2, 1)");
    // The whole amount to spread: one line without discount, so the expense sum is 12345.67.
    d.run("INSERT INTO docDocumentItem (DocumentID, ProductID, Total, DiscountPerc) VALUES (2, 0, 12345.67, 0)");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.raw(),
                       "INSERT INTO docDocumentItem (DocumentID, ProductID, Total, DiscountPerc, CostPrice) VALUES "
                       "(1, ?, ?, 0.05, 0)",
                       -1, &st, nullptr);
    for (int i = 1; i <= kReceptionLines; ++i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_double(st, 2, 100.0 + i % 97);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    d.run("COMMIT");
}

void BM_ExpenseDistribution(benchmark::State& state) {
    Database d;
    fillImport(d);
    for (auto _ : state) model::RecalcularReparticionGastosPedimento(1);
}
BENCHMARK(BM_ExpenseDistribution)->Unit(benchmark::kMillisecond);

// The same work by hand: the expenses, the reception lines and their sum, one prepared UPDATE per
// line, in one transaction.
void BM_ExpenseDistributionRaw(benchmark::State& state) {
    Database d;
    fillImport(d);
    sqlite3_stmt* expenses = nullptr;
    sqlite3_stmt* lines = nullptr;
    sqlite3_stmt* update = nullptr;
    // Both queries share these joins and filters, so expenses and lines come from the same import
    // and skip the same deleted or cancelled rows. Each query appends its own document type
    // condition.
    const std::string from =
        " FROM docDocument INNER JOIN docDocumentItem ON docDocument.DocumentID = docDocumentItem.DocumentID INNER "
        "JOIN "
        "docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID WHERE "
        "docDocumentExtra.ProductImportID=1 AND docDocumentItem.DeletedOn IS NULL AND docDocument.DeletedOn IS NULL "
        "AND "
        "docDocument.CancelledOn IS NULL";
    sqlite3_prepare_v2(d.raw(),
                       ("SELECT "
                        "Sum(docDocument.Rate*docDocumentItem.Total*(1-docDocument.DiscountGlobalPerc)*(1-"
                        "docDocumentItem.DiscountPerc))" +
                        from + " AND docDocument.DocumentTypeID<>3")
                           .c_str(),
                       -1, &expenses, nullptr);
    sqlite3_prepare_v2(
        d.raw(),
        ("SELECT docDocumentItem.DocumentItemID, "
         "docDocument.Rate*docDocumentItem.Total*(1-docDocument.DiscountGlobalPerc)*(1-docDocumentItem.DiscountPerc)" +
         from + " AND docDocument.DocumentTypeID=3 AND docDocument.DocRecipientID=2")
            .c_str(),
        -1, &lines, nullptr);
    sqlite3_prepare_v2(d.raw(), "UPDATE docDocumentItem SET CostPrice=? WHERE DocumentItemID=?", -1, &update, nullptr);
    // A statement that failed to compile is null. Reporting it here, before the loop, keeps the
    // loop from running at all.
    if (!expenses || !lines || !update) state.SkipWithError(sqlite3_errmsg(d.raw()));
    for (auto _ : state) {
        d.run("BEGIN IMMEDIATE");
        // One step is enough: a Sum without GROUP BY gives exactly one row, and its NULL for no
        // matches reads as 0.
        sqlite3_step(expenses);
        const double e = sqlite3_column_double(expenses, 0);
        sqlite3_reset(expenses);
        std::vector<std::pair<int, double>> rows;
        double total = 0;
        // The lines are read to the end before the first update, because a share needs the total
        // of them all.
        while (sqlite3_step(lines) == SQLITE_ROW) {
            rows.emplace_back(sqlite3_column_int(lines, 0), sqlite3_column_double(lines, 1));
            total += rows.back().second;
        }
        sqlite3_reset(lines);
        if (rows.size() != kReceptionLines) state.SkipWithError("not every reception line was read");
        for (const auto& [id, value] : rows) {
            // Share of the expense in proportion to value: with an expense of 1000 and lines worth
            // 95 and 285, the costs are 250 and 750. A zero expense or a zero total stores 0,
            // which also avoids dividing by zero.
            sqlite3_bind_double(update, 1, e * total == 0 ? 0 : e * value / total);
            sqlite3_bind_int(update, 2, id);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        d.run("COMMIT");
    }
    sqlite3_finalize(expenses);
    sqlite3_finalize(lines);
    sqlite3_finalize(update);
}
BENCHMARK(BM_ExpenseDistributionRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
