// The stock check before a save: 2,000 lines of 500 products (four lines each, grouped by product)
// on an invoice that takes stock out of depot 1, every product with enough stock, against one raw
// SQLite aggregate query of the same stock figures.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include "BenchDatabase.h"
#include "editor/LineValidation.h"
#include "editor/ValidationView.h"
#include "editor/ValidationWrites.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace {

constexpr int kProducts = 500;
// 2000 / 500 gives each product four lines, so the check has quantities to add up per product.
constexpr int kLines = 2000;

// The editor as the stock check reads it: depot 1 chosen, the lines, nothing else.
class StockView : public editor::ValidationView {
public:
    // Public, like the lines below, so that the fixture can fill them directly; state() and
    // lines() hand out references to these same objects on every call.
    editor::ValidationEditorState st;
    model::clsDocumentItems items;

    editor::ValidationWindow window() override { return {}; }
    editor::ValidationEditorState& state() override { return st; }
    // Only the stock direction has a value: -1 takes stock out. Any other parameter reads as "0".
    std::string moduleParameter(const std::string& key) override { return key == "StockAffectation" ? "-1" : "0"; }
    bool visible(const std::string&) override { return true; }
    bool enabled(const std::string&) override { return true; }
    std::string text(const std::string&) override { return {}; }
    void setText(const std::string&, const std::string&) override {}
    void focus(const std::string&) override {}
    bool checked(const std::string&) override { return false; }
    rt::Variant date(const std::string&) override { return rt::Variant::null(); }
    // Must agree with selectedID: the depot box is the only one with a selection, and its ID is 1,
    // the depot the raw query filters on.
    bool hasSelection(const std::string& name) override { return name == "cboDepot"; }
    std::int32_t selectedID(const std::string& name) override { return name == "cboDepot" ? 1 : 0; }
    std::vector<std::string> entries(const std::string&) override { return {}; }
    void select(const std::string&, int) override {}
    int addEntry(const std::string&, const std::string&, std::int32_t) override { return 0; }
    void setItemData(const std::string&, int, std::int32_t) override {}
    std::vector<std::string> combos() override { return {}; }
    bool listStyle(const std::string&) override { return true; }
    void selectByText(const std::string&) override {}
    void refreshGrid() override {}
    model::clsDocumentItems& lines() override { return items; }
    std::shared_ptr<logistics::clsLots> lots() override { return {}; }
    std::shared_ptr<logistics::clsSerialNumbers> serialNumbers() override { return {}; }
    double discountedUnitPrice(const std::string&) override { return 0; }
    bool validateBalancePerProduct() override { return true; }
    rt::Variant folioService() override { return {}; }
};

struct StockFixture {
    bench::ModelDatabase m;
    StockView view;

    StockFixture() {
        // The second depot holds stock as well, so both sides have rows of another depot to leave
        // out.
        m.db->Execute("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Matriz'), (2, 'Sucursal')");
        for (int p = 1; p <= kProducts; ++p) {
            m.db->Execute(
                "INSERT INTO orgProduct (ProductID, ProductName, ProductTypeID, CanSaleNegative) VALUES (?, ?, 1, 0)",
                {rt::Variant(p), rt::Variant("Producto " + std::to_string(p))});
            // One movement of 100 per product and depot, 1,000 rows in all.
            for (int depot = 1; depot <= 2; ++depot)
                m.db->Execute(
                    "INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled) VALUES (?, ?, 100, 0)",
                    {rt::Variant(p), rt::Variant(depot)});
        }
        for (int i = 0; i < kLines; ++i) {
            std::string key = "IDNew";
            auto line = view.items.Add(key, 0);
            line->ProductID = 1 + i % kProducts;
            line->Description = "Producto";
            // Four lines of 2 take 8 of the 100 in the depot, so no product runs short. A larger
            // quantity could turn the benchmark into one of the refusal path.
            line->Quantity = 2;
        }
    }
};

StockFixture& fixture() {
    // Built on the first call and shared by both benchmarks, which fetch it before their loops, so
    // filling the database is not timed and both read the same rows.
    static StockFixture f;
    return f;
}

void StockCheckOfTheLines(benchmark::State& state) {
    StockFixture& f = fixture();
    for (auto _ : state) {
        // New objects in each iteration, so nothing these two hold carries over from one check to
        // the next.
        editor::ValidationWrites writes;
        editor::LineValidation checks(f.view, *f.m.eng, writes);
        benchmark::DoNotOptimize(checks.stock(f.view.window()));
    }
    // Counts lines, so the rate reads as lines checked per second.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(StockCheckOfTheLines)->Unit(benchmark::kMillisecond);

// The same stock figures by one aggregate query: each product's quantity in depot 1.
void RawAggregateOfTheStock(benchmark::State& state) {
    StockFixture& f = fixture();
    // The handle still belongs to the data layer: the statement is finalized here, but the
    // connection must not be closed.
    sqlite3* db = f.m.db->nativeHandle();
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop, so the timing covers running the query and not parsing it.
    sqlite3_prepare_v2(db,
                       "SELECT k.ProductID, SUM(k.Quantity) FROM orgProductKardex AS k INNER JOIN orgProduct AS p ON "
                       "p.ProductID = k.ProductID WHERE k.DepotID = 1 AND k.Cancelled = 0 AND p.ProductTypeID <> 4 "
                       "GROUP BY k.ProductID",
                       -1, &st, nullptr);
    for (auto _ : state) {
        // A statement that has run to its end must be reset before it runs again; on the first
        // pass this changes nothing.
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bench::stepAll(st));
    }
    sqlite3_finalize(st);
    // Uses the line count too, although the query returns one row per product, so the two rates
    // can be compared directly.
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(RawAggregateOfTheStock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
