// The lines of a delivery taken from an order of 2,000 pending lines (LoadItemsToDeliver) against
// stepping the same view, filtered the same way, in raw SQLite.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDatabase.h"
#include "editor/LoadItemsToDeliver.h"
#include "model/clsDocumentItems.h"

namespace {

// Both benchmarks compare their row count with this number, so a filter that drops lines stops the
// measurement with an error.
constexpr int kLines = 2000;

// Holds one order, document 1 of business entity 5, with a product, a supplier reference and an
// order line for each number from 1 to 2,000. No delivery is inserted, so the full quantity of 3
// is still to be delivered on each line.
struct OrderDatabase : bench::ModelDatabase {
    OrderDatabase() {
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, Folio, DocumentTypeID, "
            "DocRecipientID) VALUES (1, 20, 5, '101', 2, 1)");
        // Groups the 6,000 inserts, three a line, into one commit.
        db->beginTransaction();
        for (int i = 1; i <= kLines; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (?, ?, ?)",
                {rt::Variant(i), rt::Variant("K-" + std::to_string(i)), rt::Variant("Producto " + std::to_string(i))});
            db->ExecuteNonQuery("INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier) VALUES (?, 3, ?)",
                                {rt::Variant(i), rt::Variant("S-" + std::to_string(i))});
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Description, Unit, "
                "Quantity, TaxTypeID, TaxPerc, MustBeDelivered) VALUES (?, 1, ?, ?, 'PZA', 3, 16, 0.16, -1)",
                {rt::Variant(i), rt::Variant(i), rt::Variant("Producto " + std::to_string(i))});
        }
        db->commitTransaction();
    }
};

// Built on the first call and shared by both benchmarks, which ask for it before their loops, so
// the setup is never timed. Both need the 2,000 lines still pending at each pass, so nothing may
// deliver them in between.
OrderDatabase& database() {
    static OrderDatabase d;
    return d;
}

void BM_LoadItemsToDeliver(benchmark::State& state) {
    OrderDatabase& d = database();
    // These values have to match the seeded rows: entity 5, order 1 and supplier 3. The raw query
    // uses the same order and entity.
    editor::ItemsToDeliverFacts facts;
    facts.BusinessEntityID = 5;
    facts.OrderID = 1;
    facts.SupplierID = 3;
    facts.DepotID = 2;
    for (auto _ : state) {
        // New collections in each pass make Count() the result of this load alone; creating and
        // destroying them is part of the measured time.
        model::clsDocumentItems lines, removed;
        editor::LoadItemsToDeliver(*d.db, lines, removed, facts);
        if (lines.Count() != kLines) state.SkipWithError("lines missing");
    }
}
BENCHMARK(BM_LoadItemsToDeliver)->Unit(benchmark::kMillisecond);

void BM_RawViewStepped(benchmark::State& state) {
    OrderDatabase& d = database();
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* st = nullptr;
    // Prepared once before the loop, so the raw figure covers binding, stepping and resetting but
    // not the parsing of the SQL.
    sqlite3_prepare_v2(h,
                       "SELECT p.ProductKey, t.* FROM (SELECT * FROM vwQTVProductsToDeliver WHERE DocumentID = ?) AS t "
                       "LEFT JOIN orgProduct AS p ON t.ProductID = p.ProductID "
                       "WHERE (t.QtyOrdered - t.QtyDelivered) > 0 AND t.BusinessEntityID = 5",
                       -1, &st, nullptr);
    for (auto _ : state) {
        // SQLite accepts a binding only on a statement that is new or has been reset, hence the
        // reset at the end of each pass.
        sqlite3_bind_int(st, 1, 1);
        if (bench::stepAll(st) != kLines) state.SkipWithError("rows missing");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawViewStepped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
