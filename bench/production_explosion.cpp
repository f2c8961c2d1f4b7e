// The stock check before a production order starts: a 20-line order whose products explode
// through a bill 5 levels deep, 6 components at each level (7,776 paths per line, 155,520 leaf
// quantities), every raw material stocked in depot 1, against one raw recursive SQLite query
// giving the same leaf quantities.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "BenchDatabase.h"
#include "generation/ComponentBill.h"
#include "generation/StartProduction.h"

namespace {

constexpr int kLines = 20;
constexpr int kLevels = 5;
constexpr int kWidth = 6;
constexpr std::int32_t kOrder = 1;

// Level 0 holds the 20 ordered products (ids 1 to 20); level n (1 to 5) the products 100n+1 to
// 100n+6, each of level n-1 made of all six of level n, one more unit at each position.
std::int32_t productAt(int level, int position) { return level == 0 ? position : 100 * level + position; }

struct ProductionFixture {
    bench::ModelDatabase m;

    ProductionFixture() {
        engine::DataLayer& db = *m.db;
        engine::Transaction unit(db);
        db.Execute("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Planta')");
        for (int level = 0; level <= kLevels; ++level)
            for (int p = 1; p <= (level == 0 ? kLines : kWidth); ++p)
                db.Execute(
                    "INSERT INTO orgProduct (ProductID, ProductName, ProductTypeID) VALUES (?, ?, 1)",
                    {rt::Variant(productAt(level, p)), rt::Variant("Producto " + std::to_string(productAt(level, p)))});
        for (int level = 0; level < kLevels; ++level)
            for (int p = 1; p <= (level == 0 ? kLines : kWidth); ++p)
                for (int c = 1; c <= kWidth; ++c)
                    db.Execute(
                        "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (?, ?, ?)",
                        {rt::Variant(productAt(level, p)), rt::Variant(productAt(level + 1, c)),
                         rt::Variant(static_cast<double>(c % 3 + 1))});
        for (int p = 1; p <= kWidth; ++p)
            db.Execute("INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled) VALUES (?, 1, 1e9, 0)",
                       {rt::Variant(productAt(kLevels, p))});
        db.Execute("INSERT INTO docDocument (DocumentID, ModuleID, DepotID) VALUES (?, 294, 1)", {rt::Variant(kOrder)});
        for (int line = 1; line <= kLines; ++line)
            db.Execute("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity) VALUES (?, ?, ?, 2)",
                       {rt::Variant(kOrder), rt::Variant(line), rt::Variant(productAt(0, line))});
        unit.commit();
    }
};

ProductionFixture& fixture() {
    static ProductionFixture f;
    return f;
}

constexpr const char* kRawLeaves =
    "WITH RECURSIVE path(ProductID, Quantity) AS ("
    " SELECT ProductID, Quantity FROM docDocumentItem WHERE DocumentID = 1 AND ProductID > 0 AND DeletedOn IS NULL"
    " UNION ALL"
    " SELECT c.ComponentProductID, path.Quantity * c.Quantity FROM path"
    " INNER JOIN orgProductComponent AS c ON c.ProductID = path.ProductID)"
    " SELECT path.ProductID, path.Quantity FROM path"
    " WHERE NOT EXISTS (SELECT 1 FROM orgProductComponent AS c WHERE c.ProductID = path.ProductID)";

// The leaf quantities both ways, once, so that the two sides are known to agree.
void checkSameLeaves(ProductionFixture& f) {
    generation::ComponentBill bill(*f.m.db);
    double exploded = 0;
    std::size_t leaves = 0;
    for (int line = 1; line <= kLines; ++line)
        for (const auto& leaf : bill.explode(productAt(0, line), 2)) {
            exploded += leaf.Quantity;
            ++leaves;
        }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.m.db->nativeHandle(), kRawLeaves, -1, &st, nullptr);
    double raw = 0;
    std::size_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        raw += sqlite3_column_double(st, 1);
        ++rows;
    }
    sqlite3_finalize(st);
    if (rows != leaves || std::fabs(raw - exploded) > 1e-6 * raw)
        std::fprintf(stderr, "the explosion and the raw query disagree: %zu/%zu leaves, %g/%g units\n", leaves, rows,
                     exploded, raw);
}

void BM_ExplodeAndCheckOrder(benchmark::State& state) {
    ProductionFixture& f = fixture();
    checkSameLeaves(f);
    for (auto _ : state) {
        generation::ComponentBill bill(*f.m.db);
        const bool ok = generation::ValidateProductionStock(kOrder, 294, 1, bill);
        if (!ok) state.SkipWithError("the stock check failed");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ExplodeAndCheckOrder)->Unit(benchmark::kMillisecond);

void BM_RawRecursiveLeaves(benchmark::State& state) {
    ProductionFixture& f = fixture();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(f.m.db->nativeHandle(), kRawLeaves, -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bench::stepAll(st));
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawRecursiveLeaves)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
