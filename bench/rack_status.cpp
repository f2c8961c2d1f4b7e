// The rack status of a document of 300 products with 1,000 incoming rack rows (what the rack
// tools and the editor's save ask for), against one grouped raw SQLite query computing the same
// sums of lines and rack rows per product.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDatabase.h"
#include "logistics/GetRackStatus.h"

namespace {

// 1,000 rack rows over 300 products is three full rounds and 100 more, so products 1 to 100 get
// four rack rows and the other 200 get three.
constexpr int kProducts = 300;
constexpr int kRackRows = 1000;

struct RackDatabase : bench::ModelDatabase {
    RackDatabase() {
        db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID) VALUES (1, 22, 3)");
        // One transaction holds all the seeding, so the inserts and updates below are not
        // committed one by one.
        db->beginTransaction();
        for (int i = 1; i <= kProducts; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, BoxesPerPallet) VALUES (?, ?, ?, 10)",
                {rt::Variant(i), rt::Variant("K-" + std::to_string(i)), rt::Variant("Producto " + std::to_string(i))});
            // The line starts at quantity 0 and grows with its rack rows. Its DocumentItemID
            // equals the ProductID, which is what lets the update further down find the line by
            // product number.
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, ProductKey, "
                "Description, Quantity) VALUES (?, 1, ?, ?, ?, ?, 0)",
                {rt::Variant(i), rt::Variant(i), rt::Variant(i), rt::Variant("K-" + std::to_string(i)),
                 rt::Variant("Producto " + std::to_string(i))});
        }
        // Every product placed with exactly its quantity: the status is 1.
        for (int r = 0; r < kRackRows; ++r) {
            // Row 0 goes to product 1, row 299 to product 300 and row 300 to product 1 again.
            // Product 1 ends with 4 × 3 = 12 on both sides, product 300 with 9.
            const int product = r % kProducts + 1;
            db->ExecuteNonQuery("INSERT INTO docDocumentRack (DocumentID, ProductID, Quantity) VALUES (1, ?, 3)",
                                {rt::Variant(product)});
            db->ExecuteNonQuery("UPDATE docDocumentItem SET Quantity = Quantity + 3 WHERE DocumentItemID = ?",
                                {rt::Variant(product)});
        }
        db->commitTransaction();
    }
};

RackDatabase& database() {
    // Built on the first call and shared by both benchmarks, which only read from it.
    static RackDatabase d;
    return d;
}

void BM_GetRackStatus(benchmark::State& state) {
    // GetRackStatus takes no database argument, so this call is here just to have the data built
    // before the timing starts.
    database();
    for (auto _ : state)
        if (logistics::GetRackStatus(1, 1) != 1) state.SkipWithError("status changed");
}
BENCHMARK(BM_GetRackStatus)->Unit(benchmark::kMillisecond);

void BM_RawGroupedSums(benchmark::State& state) {
    RackDatabase& d = database();
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* st = nullptr;
    // Both subqueries use ?1, so one bind serves the two. The LEFT JOIN keeps a product that has a
    // line but no rack rows, and since each product has a single line the result is one row per
    // product.
    sqlite3_prepare_v2(h,
                       "SELECT l.ProductID, l.Qty, r.Qty FROM (SELECT ProductID, Sum(Quantity) AS Qty FROM "
                       "docDocumentItem WHERE DocumentID = ?1 AND DeletedOn IS NULL GROUP BY ProductID, ProductKey, "
                       "Description HAVING Sum(Quantity) > 0) AS l LEFT JOIN (SELECT k.ProductID, Sum(k.Quantity) AS "
                       "Qty FROM docDocumentRack AS k INNER JOIN orgProduct AS p ON k.ProductID = p.ProductID WHERE "
                       "k.DocumentID = ?1 AND k.Quantity > 0 GROUP BY k.ProductID) AS r ON l.ProductID = r.ProductID",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1);
        if (bench::stepAll(st) != static_cast<std::size_t>(kProducts)) state.SkipWithError("rows missing");
        // SQLite refuses a bind on a statement that has been stepped and not reset, so the next
        // round depends on this.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawGroupedSums)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
