// The delivery agenda of an order of 300 deliverable items with 1,000 agenda rows: the tab's
// synchronisation over rows already loaded, the load and synchronisation together (what showing
// the tab costs), against stepping the same rows with one raw prepared SQLite statement.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "logistics/DeliveryAgendaSchedule.h"

namespace {

constexpr int kItems = 300;
// Not a multiple of kItems, so the agenda rows are spread unevenly over the items.
constexpr int kRows = 1000;

// Holds the stored order and, in items, the matching list in memory that synchronize receives. The
// two must agree, or the synchronisation would have differences to settle.
struct AgendaDatabase : bench::ModelDatabase {
    std::vector<logistics::DeliverableItem> items;

    AgendaDatabase() {
        db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID) VALUES (1, 158, 2)");
        items.resize(kItems);
        // One transaction covers the products, lines and agenda rows, about 1,600 inserts, so that
        // the setup doesn't commit each one.
        db->beginTransaction();
        for (int i = 1; i <= kItems; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (?, ?, ?)",
                {rt::Variant(i), rt::Variant("K-" + std::to_string(i)), rt::Variant("Producto " + std::to_string(i))});
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Description, "
                "Quantity) VALUES (?, 1, ?, ?, ?, 0)",
                {rt::Variant(i), rt::Variant(i), rt::Variant(i), rt::Variant("Producto " + std::to_string(i))});
            // Product, line and item share the number i, and the vector counts from 0, so line i
            // is found at i - 1.
            logistics::DeliverableItem& item = items[static_cast<std::size_t>(i - 1)];
            item.Key = "P" + std::to_string(i);
            item.DocumentItemID = i;
            item.ProductID = i;
            item.Description = "Producto " + std::to_string(i);
        }
        for (int r = 0; r < kRows; ++r) {
            const int line = r % kItems + 1;
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentDeliveryAgenda (DocumentID, DocumentItemID, ProductID, Quantity, "
                "DateDelivery, Description, DeletedBy) VALUES (1, ?, ?, 2, '2024-07-01 00:00:00', 'x', 0)",
                {rt::Variant(line), rt::Variant(line)});
            items[static_cast<std::size_t>(line - 1)].Quantity += 2;
        }
        db->commitTransaction();
    }
};

AgendaDatabase& database() {
    // Built on the first call and shared by the three benchmarks, so a benchmark that changed
    // stored rows would alter what the later ones measure.
    static AgendaDatabase d;
    return d;
}

void BM_SynchronizeItemsToDeliver(benchmark::State& state) {
    AgendaDatabase& d = database();
    logistics::DeliveryAgendaSchedule schedule;
    // Loaded once outside the loop; each pass then synchronises the rows the pass before left
    // behind.
    schedule.load(1);
    for (auto _ : state) {
        schedule.synchronize(d.items, "2024-07-15", 1);
        // Quantities already agree, so a pass should neither add nor drop rows; another count
        // means that different work was timed.
        if (schedule.rows().Count() != kRows) state.SkipWithError("rows changed");
    }
}
BENCHMARK(BM_SynchronizeItemsToDeliver)->Unit(benchmark::kMillisecond);

void BM_LoadAndSynchronize(benchmark::State& state) {
    AgendaDatabase& d = database();
    logistics::DeliveryAgendaSchedule schedule;
    for (auto _ : state) {
        // The same schedule is loaded again on each pass, and the check below also catches rows
        // piling up from one pass to the next.
        schedule.load(1);
        schedule.synchronize(d.items, "2024-07-15", 1);
        if (schedule.rows().Count() != kRows) state.SkipWithError("rows missing");
    }
}
BENCHMARK(BM_LoadAndSynchronize)->Unit(benchmark::kMillisecond);

void BM_RawAgendaRowsStepped(benchmark::State& state) {
    AgendaDatabase& d = database();
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* st = nullptr;
    // The inner join would drop an agenda row without its document line, while the left join keeps
    // one without a product. The setup gives each row both, so all 1,000 come back.
    sqlite3_prepare_v2(h,
                       "SELECT a.*, i.LineNumber, p.ProductName, i.Description FROM (docDocumentDeliveryAgenda AS a "
                       "INNER JOIN docDocumentItem AS i ON a.DocumentItemID = i.DocumentItemID) LEFT JOIN orgProduct "
                       "AS p ON a.ProductID = p.ProductID WHERE a.DeletedOn IS NULL AND a.DocumentID = ? "
                       "ORDER BY i.LineNumber",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int(st, 1, 1);
        // Stepping through to the last row makes SQLite do the whole join and sort, and the count
        // proves that nothing was filtered out.
        if (bench::stepAll(st) != static_cast<std::size_t>(kRows)) state.SkipWithError("rows missing");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawAgendaRowsStepped)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
