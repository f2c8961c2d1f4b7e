// The items grid's cell edit: a quantity edit of a 2,000-line document (the column's rule, then
// the live totals) against the live totals alone; and a description found among 100,000
// products with the description list loaded, against a raw indexed SQLite lookup by ProductName.
// In memory: the figures are the cost of the code.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "BenchDatabase.h"
#include "editor/ItemCellEdit.h"
#include "editor/LiveTotals.h"
#include "editor/ProductLineRow.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace {

constexpr int kLines = 2000;
constexpr int kProducts = 100000;

// A row of cells by key, standing for the grid's current row.
class MapRow : public editor::ProductLineRow {
public:
    rt::Variant cell(std::string_view key) const override {
        auto f = cells.find(std::string(key));
        return f == cells.end() ? rt::Variant() : f->second;
    }
    void setCell(std::string_view key, const rt::Variant& value) override { cells[std::string(key)] = value; }
    bool hasColumn(std::string_view) const override { return true; }
    std::map<std::string, rt::Variant> cells;
};

struct Lines : bench::ModelDatabase {
    Lines() {
        for (int n = 0; n < kLines; ++n) {
            std::string key = "IDNew";
            model::clsDocumentItem& line = *lines.Add(key);
            line.Quantity = n % 7 + 1;
            line.UnitPrice = 12.5 + n;
            line.ProductID = n % 5 + 1;
            line.TaxTypeID = 16;
            line.CostPrice = 8.25;
            line.CoefUnit = 1;
        }
        doc.DocRecipient = 1;
        doc.CurrencyID = 3;
    }
    model::clsDocumentItems lines;
    editor::LiveTotalsDocument doc;
};

void BM_UpdateTotalAlone(benchmark::State& state) {
    Lines d;
    for (auto _ : state) benchmark::DoNotOptimize(editor::computeLiveTotals(d.eng, d.lines, d.doc).Calculator);
}
BENCHMARK(BM_UpdateTotalAlone)->Unit(benchmark::kMillisecond);

// The quantity of line 1 typed as 3: the rule (price type lookup, line total, cost) and the totals.
void BM_QuantityEditWithTotals(benchmark::State& state) {
    Lines d;
    editor::ItemCellDocument doc;
    doc.DocRecipient = 1;
    doc.DocumentTypeID = 5;
    doc.CurrencyID = 3;
    doc.CurrencyRate = 1;
    editor::ItemCellState cellState;
    model::clsDocumentItem& first = *d.lines.Item(1);
    for (auto _ : state) {
        MapRow row;
        row.cells = {{"ProductID", rt::Variant(first.ProductID)},
                     {"Quantity", rt::Variant(3.0)},
                     {"UnitPrice", rt::Variant(first.UnitPrice)},
                     {"CostPrice", rt::Variant(first.CostPrice)}};
        editor::ItemCellServices services;
        services.UpdateTotal = [&] {
            first.Quantity = 3;  // the row's write-back
            benchmark::DoNotOptimize(editor::computeLiveTotals(d.eng, d.lines, d.doc).Calculator);
        };
        editor::ItemCellEdit(*d.eng, row, doc, cellState, services).ColumnUpdated("Quantity");
    }
}
BENCHMARK(BM_QuantityEditWithTotals)->Unit(benchmark::kMillisecond);

struct Catalogue : bench::ModelDatabase {
    Catalogue() {
        sqlite3* h = db->nativeHandle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            h, "INSERT INTO orgProduct (ProductID, ProductName, ProductKey, AvailableForSale) VALUES (?, ?, ?, -1)", -1,
            &st, nullptr);
        for (int n = 1; n <= kProducts; ++n) {
            const std::string name = "Producto " + std::to_string(n);
            const std::string key = "P" + std::to_string(n);
            sqlite3_bind_int(st, 1, n);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(h, "CREATE INDEX IF NOT EXISTS bench_ProductName ON orgProduct (ProductName)", nullptr, nullptr,
                     nullptr);
    }
};

const std::string kWanted = "Producto 77777";

// The description rule with its list already loaded: the row already holds the product found.
void BM_DescriptionFoundInTheList(benchmark::State& state) {
    Catalogue c;
    editor::ItemCellDocument doc;
    doc.DocRecipient = 1;
    doc.ItemDescription = 1;
    editor::ItemCellState cellState;
    MapRow row;
    row.cells = {{"Description", rt::Variant(kWanted)}, {"ProductID", rt::Variant(77777)}};
    editor::ItemCellEdit(*c.eng, row, doc, cellState).ColumnUpdated("Description");  // loads the list
    for (auto _ : state) {
        editor::ItemCellEdit(*c.eng, row, doc, cellState).ColumnUpdated("Description");
        benchmark::DoNotOptimize(row.cells);
    }
}
BENCHMARK(BM_DescriptionFoundInTheList)->Unit(benchmark::kMicrosecond);

void BM_RawIndexedLookupByName(benchmark::State& state) {
    Catalogue c;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        c.db->nativeHandle(),
        "SELECT ProductID FROM orgProduct WHERE DeletedOn IS NULL AND ProductName = ? AND AvailableForSale <> 0", -1,
        &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, kWanted.c_str(), -1, SQLITE_STATIC);
        const int id = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
        benchmark::DoNotOptimize(id);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawIndexedLookupByName)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
