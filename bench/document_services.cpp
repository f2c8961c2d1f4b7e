// The engine's document services over a database of 20,000 orders with 5 deliverable lines
// each, one delivery of each order and 20,000 paid invoices: rebuilding stock movements, the
// delivery status of one order and the paid information of one invoice. The per-document views
// must read one document's rows, whatever the size of the database.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"

namespace {

// Builds one in-memory database on first use and times five engine or data-layer calls against it.
// fixture() loads 60,001 documents with their lines and payments through run(), and its single
// static instance keeps whatever the benchmarks write. Four benchmarks call the engine by document
// number, which works because the numbers form fixed blocks computed from kOrders: orders,
// deliveries, invoices, then one large sale. Three of them walk their block and wrap at its end,
// so successive iterations meet different documents. The fifth only reads the status view, as a
// yardstick.
constexpr int kOrders = 20000;
constexpr int kLines = 5;

// Throws when a statement fails, with the SQL appended to SQLite's message. SQLite allocated that
// message, so it is copied into text before being freed; a null message becomes "?".
void run(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message ? message : "?";
        sqlite3_free(message);
        throw std::runtime_error(text + "\n" + sql);
    }
}

struct Fixture {
    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    std::int32_t sale = 0;  // a sale of 50 lines
};

// Orders 1..20000, their deliveries 20001..40000, invoices 40001..60000 with three payments each.
Fixture& fixture() {
    // Initialised on the first call only, which comes before that benchmark's loop, so loading
    // stays out of the timings. If the lambda throws, the static stays uninitialised and the next
    // call builds again.
    static Fixture f = [] {
        Fixture x;
        x.db = engine::DataLayer::open(":memory:");
        sqlite3* h = x.db->nativeHandle();
        platform::db::applyMigrations(h);
        engine::Session session;
        session.UserID = 7;
        x.eng = engine::Engine::create(x.db, session);
        // One transaction around the whole load; without it each INSERT would commit on its own.
        run(h, "BEGIN");
        run(h,
            "INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (9001, 'Ventas', 'Document'), "
            "(9005, 'Pedidos', 'Document'), (9006, 'Entregas', 'Document')");
        run(h,
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (9001, 'StockAffectation', '-1'), "
            "(9005, 'StockAffectation', '-2'), (9006, 'StockAffectation', '-1')");
        // Products 1 to 200, exactly the range that 1 + (...) % 200 yields for the lines below.
        run(h,
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductTypeID, Unit) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
            "SELECT i, 'P' || i, 1, 'Pieza' FROM n");
        const std::string n = std::to_string(kOrders);
        // Delivery i + 20000 names order i as its source: 20001 points to order 1, 40000 to order
        // 20000. Changing the offsets here means changing the walks in the benchmarks too.
        run(h,
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DepotID, DateDocument, "
            "SourceDocumentID, Total) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                n +
                ") SELECT i, 9005, 2, 1, 1, '2026-01-01', 0, 0 FROM n UNION ALL "
                "SELECT i + " +
                n +
                ", 9006, 3, 1, 1, '2026-01-02', i, 0 FROM n UNION ALL "
                "SELECT i + 2 * " +
                n + ", 9001, 5, 1, 1, '2026-01-03', 0, 300 FROM n");
        // The cross join of n and l gives 100,000 order lines and as many delivery lines. Both
        // halves use the same product expression, so a delivery repeats its order's products:
        // order 1 and delivery 20001 both hold products 9 to 13, with 10 ordered and 4 delivered
        // of each.
        run(h,
            "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, Unit, MustBeDelivered, CostPrice) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                n +
                "), "
                "l(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM l WHERE j < " +
                std::to_string(kLines) +
                ") "
                "SELECT i, 1 + (i * 7 + j) % 200, 10, 'Pieza', -1, 5 FROM n, l UNION ALL "
                "SELECT i + " +
                n + ", 1 + (i * 7 + j) % 200, 4, 'Pieza', 0, 5 FROM n, l");
        // Three payments of 50 make 150 against the invoice's Total of 300.
        run(h,
            "INSERT INTO docDocumentPayment (DocumentID, Amount) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                n +
                "), "
                "p(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM p WHERE k < 3) "
                "SELECT i + 2 * " +
                n + ", 50 FROM n, p");
        // 60001, one past the last invoice, so the invoice walk never reaches it.
        x.sale = 3 * kOrders + 1;
        run(h,
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DepotID, DateDocument) "
            "VALUES (" +
                std::to_string(x.sale) + ", 9001, 5, 1, 1, '2026-01-04')");
        run(h,
            "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, Unit, CostPrice) "
            "WITH RECURSIVE l(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM l WHERE j < 50) "
            "SELECT " +
                std::to_string(x.sale) + ", j, 2, 'Pieza', 5 FROM l");
        run(h, "COMMIT");
        return x;
    }();
    return f;
}

// One order's delivery status through vwQTVDocumentStatusDelivered.
void BM_UpdateStatusDelivery(benchmark::State& state) {
    Fixture& f = fixture();
    std::int32_t order = 1;
    for (auto _ : state) {
        f.eng->UpdateStatusDelivery(order);
        // 20000 % 20000 + 1 is 1, so the last order is followed by the first.
        order = order % kOrders + 1;
    }
}
BENCHMARK(BM_UpdateStatusDelivery)->Unit(benchmark::kMicrosecond);

// A delivery of 5 lines: its kardex rows and its order's delivery status.
void BM_AffectStockOfADelivery(benchmark::State& state) {
    Fixture& f = fixture();
    std::int32_t delivery = kOrders + 1;
    for (auto _ : state) {
        f.eng->AffectStock(delivery);
        // After 40000 comes 20001; one step further would be an invoice's number.
        delivery = delivery == 2 * kOrders ? kOrders + 1 : delivery + 1;
    }
}
BENCHMARK(BM_AffectStockOfADelivery)->Unit(benchmark::kMicrosecond);

// A sale of 50 lines.
void BM_AffectStockOfA50LineSale(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.eng->AffectStock(f.sale);
    // Counts lines, not calls, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_AffectStockOfA50LineSale)->Unit(benchmark::kMicrosecond);

// An invoice with three payments among 20,000.
void BM_UpdateDocumentPaidInfo(benchmark::State& state) {
    Fixture& f = fixture();
    std::int32_t invoice = 2 * kOrders + 1;
    for (auto _ : state) {
        f.eng->UpdateDocumentPaidInfo(invoice);
        // After 60000 comes 40001, which keeps the walk off the 50-line sale.
        invoice = invoice == 3 * kOrders ? 2 * kOrders + 1 : invoice + 1;
    }
}
BENCHMARK(BM_UpdateDocumentPaidInfo)->Unit(benchmark::kMicrosecond);

// For scale: the delivery status of every document at once (a full evaluation of the view).
void BM_StatusDeliveredOfAllDocuments(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.db->ExecuteScalar("SELECT COUNT(*) FROM vwQTVDocumentStatusDelivered WHERE StatusDeliveredID = 2"));
}
BENCHMARK(BM_StatusDeliveredOfAllDocuments)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
