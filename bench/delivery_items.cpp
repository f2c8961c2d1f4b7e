// The deliverable items of a 500-line order (450 product lines and 50 kit lines of 10
// components each, a delivery of part of it stored), rebuilt by RefreshDeliveryItems; beside it
// the raw SQLite statements reading the same lines, kit tests, components and delivered rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/clsDocumentItems.h"

namespace {

// Products 1 to 450, with one order line each.
constexpr int kPlainLines = 450;
constexpr int kKitLines = 50;
// Products 451 to 460, which all the kits share as components.
constexpr int kComponents = 10;
// Key of the order; the delivery made from it takes the next one, 1001.
constexpr int kOrder = 1000;

// Builds the order, its kits and a partial delivery in the database, then loads the order's lines
// into memory. Each benchmark makes its own before its loop, so neither the setup nor the loading
// of lines is timed.
struct DeliveryOrder : bench::ModelDatabase {
    DeliveryOrder() {
        engine::Transaction unit(*db);
        // Covers the plain products and the components in one run of keys, 1 to 460.
        for (int p = 1; p <= kPlainLines + kComponents; ++p)
            db->ExecuteNonQuery("INSERT INTO orgProduct (ProductID, ProductKey, ProductTypeID) VALUES (?, ?, 1)",
                                {rt::Variant(p), rt::Variant("P" + std::to_string(p))});
        for (int k = 0; k < kKitLines; ++k) {
            // Kits take keys 5000 to 5049, clear of the products above. Their type 6 is what the
            // raw benchmark tests to tell a kit from a plain product.
            const int kit = 5000 + k;
            db->ExecuteNonQuery("INSERT INTO orgProduct (ProductID, ProductKey, ProductTypeID) VALUES (?, ?, 6)",
                                {rt::Variant(kit), rt::Variant("K" + std::to_string(kit))});
            for (int c = 1; c <= kComponents; ++c)
                db->ExecuteNonQuery(
                    "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES "
                    "(?, ?, 2)",
                    {rt::Variant(kit), rt::Variant(kPlainLines + c)});
        }
        db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, DocumentTypeID) VALUES (?, 2)",
                            {rt::Variant(kOrder)});
        // SourceDocumentID ties this document to the order, which makes its lines count as
        // deliveries of that order.
        db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, DocumentTypeID, SourceDocumentID) VALUES (?, 3, ?)",
                            {rt::Variant(kOrder + 1), rt::Variant(kOrder)});
        int line = 0;
        for (int p = 1; p <= kPlainLines; ++p) {
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, UnitPrice, "
                "MustBeDelivered, LineNumber) VALUES (?, ?, 5, 10, -1, ?)",
                {rt::Variant(kOrder), rt::Variant(p), rt::Variant(++line)});
            // One product in three, 150 in all, has 2 of its 5 units delivered, so the order mixes
            // untouched lines with partly delivered ones.
            if (p % 3 == 0)
                db->ExecuteNonQuery("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity) VALUES (?, ?, 2)",
                                    {rt::Variant(kOrder + 1), rt::Variant(p)});
        }
        for (int k = 0; k < kKitLines; ++k)
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, UnitPrice, "
                "MustBeDelivered, LineNumber) VALUES (?, ?, 1, 100, -1, ?)",
                {rt::Variant(kOrder), rt::Variant(5000 + k), rt::Variant(++line)});
        unit.commit();
        // Must follow the inserts, since it reads the order lines they wrote.
        lines.Load(kOrder);
    }
    model::clsDocumentItems lines;
};

void BM_RefreshDeliveryItems(benchmark::State& state) {
    DeliveryOrder order;
    // Declared outside the loop, so from the second pass on the refresh works on a list that the
    // previous pass already filled.
    logistics::clsDeliverItems items;
    for (auto _ : state) {
        logistics::RefreshDeliveryItems(kOrder, order.lines, items);
        benchmark::DoNotOptimize(items.Count());
    }
}
BENCHMARK(BM_RefreshDeliveryItems)->Unit(benchmark::kMillisecond);

void BM_RawStatements(benchmark::State& state) {
    DeliveryOrder order;
    sqlite3* h = order.db->nativeHandle();
    sqlite3_stmt* type = nullptr;
    sqlite3_stmt* components = nullptr;
    sqlite3_stmt* delivered = nullptr;
    // The three statements are prepared once here and reused, so their preparation isn't timed.
    sqlite3_prepare_v2(h, "SELECT ProductTypeID FROM orgProduct WHERE ProductID=?", -1, &type, nullptr);
    sqlite3_prepare_v2(
        h, "SELECT ComponentProductID, Quantity, Description, Unit FROM orgProductComponent WHERE ProductID=?", -1,
        &components, nullptr);
    // Grouping by all the selected columns folds identical rows into one, as DISTINCT would.
    sqlite3_prepare_v2(h,
                       "SELECT QtyDelivered, ID, MatrixKey1, MatrixKey2 FROM vwQTVProductsToDeliver WHERE DocumentID=? "
                       "GROUP BY QtyDelivered, ID, MatrixKey1, MatrixKey2",
                       -1, &delivered, nullptr);
    for (auto _ : state) {
        std::size_t rows = 0;
        for (const auto& line : order.lines) {
            sqlite3_bind_int(type, 1, line->ProductID);
            // The type column is read only if a row came back; a line whose product isn't found
            // counts as no kit.
            const bool kit = sqlite3_step(type) == SQLITE_ROW && sqlite3_column_int(type, 0) == 6;
            // Reset comes before the continue, so the statement is ready for the next line whether
            // or not this one is a kit.
            sqlite3_reset(type);
            if (!kit) continue;
            sqlite3_bind_int(components, 1, line->ProductID);
            // Only the 50 kit lines get here, each reading its 10 components: 500 rows per pass.
            rows += bench::stepAll(components);
            sqlite3_reset(components);
        }
        // Asked once per pass for the whole order, not line by line.
        sqlite3_bind_int(delivered, 1, kOrder);
        rows += bench::stepAll(delivered);
        sqlite3_reset(delivered);
        // Using the row count keeps the compiler from discarding it as unused.
        benchmark::DoNotOptimize(rows);
    }
    // The statements belong to the connection inside order, so they are finalized before order is
    // destroyed at the end of the function.
    sqlite3_finalize(type);
    sqlite3_finalize(components);
    sqlite3_finalize(delivered);
}
BENCHMARK(BM_RawStatements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
