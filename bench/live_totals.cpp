// The editor's live totals (the part of UpdateTotal below the widgets: a new calculator, every
// line handed with its volume, the calculation, the line results written back) of a 1,000-line
// and a 10,000-line document (one keystroke's work), against the same amounts computed in a plain loop with the rates
// and volumes read by raw prepared SQLite statements. In memory: the figures are the cost of the code.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <string>
#include <unordered_map>

#include "BenchDatabase.h"
#include "editor/LiveTotals.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace {

struct Document : bench::ModelDatabase {
    explicit Document(std::int64_t count) {
        db->ExecuteNonQuery("UPDATE orgProduct SET ProductVolume = 0.25");
        for (int n = 0; n < static_cast<int>(count); ++n) {
            std::string key = "IDNew";
            model::clsDocumentItem& line = *lines.Add(key);
            line.Quantity = n % 7 + 1;
            line.UnitPrice = 12.5 + n;
            line.ProductID = n % 5 + 1;
            line.DiscountPerc = 0.05;
            line.TaxTypeID = n % 3 == 0 ? 5 : 16;
            line.CostPrice = 8.25;
            line.CoefUnit = 1;
        }
        doc.DocRecipient = 1;
        doc.CurrencyID = 3;
        doc.VolumeShown = true;
    }
    model::clsDocumentItems lines;
    editor::LiveTotalsDocument doc;
};

double round4(double x) { return std::round(x * 1e4) / 1e4; }

void BM_LiveTotalsWithVolume(benchmark::State& state) {
    Document d(state.range(0));
    for (auto _ : state) {
        const editor::LiveTotalsRun run = editor::computeLiveTotals(d.eng, d.lines, d.doc);
        benchmark::DoNotOptimize(run.Calculator->Total);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LiveTotalsWithVolume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One keystroke: a line's quantity changed (a different line each time), then the live totals
// again from the last run's calculator, as the editor runs them. Out of line so that callgrind
// counts it alone (--toggle-collect='*keystroke*').
[[gnu::noinline]] editor::LiveTotalsRun keystroke(Document& d, const editor::LiveTotalsRun& last, int at) {
    model::clsDocumentItem& line = *d.lines.Item(rt::Variant(at));
    line.Quantity = line.Quantity == 9 ? 8 : 9;
    return editor::computeLiveTotals(d.eng, d.lines, d.doc, &last);
}

void BM_KeystrokeLiveTotals(benchmark::State& state) {
    Document d(state.range(0));
    editor::LiveTotalsRun last = editor::computeLiveTotals(d.eng, d.lines, d.doc);
    int at = 0;
    for (auto _ : state) {
        at = at % static_cast<int>(state.range(0)) + 1;
        last = keystroke(d, last, at);
        benchmark::DoNotOptimize(last.Calculator->Total);
    }
}
BENCHMARK(BM_KeystrokeLiveTotals)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Net amount, tax, withholding, volume and cost of every line, with each line's rates and its
// product's volume read by prepared statements.
void BM_PlainLoopWithRawReads(benchmark::State& state) {
    Document d(state.range(0));
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* rates = nullptr;
    sqlite3_stmt* volume = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT engTaxTypeItem.TaxPerc, engTaxItem.Retention FROM engTaxTypeItem INNER JOIN engTaxItem "
                       "ON engTaxTypeItem.TaxItemID = engTaxItem.TaxItemID WHERE engTaxTypeItem.TaxTypeID = ?",
                       -1, &rates, nullptr);
    sqlite3_prepare_v2(h, "SELECT ProductVolume FROM orgProduct WHERE ProductID = ?", -1, &volume, nullptr);
    for (auto _ : state) {
        double subTotal = 0, tax = 0, retention = 0, totalVolume = 0, cost = 0;
        for (const auto& line : d.lines) {
            sqlite3_reset(rates);
            sqlite3_bind_int(rates, 1, line->TaxTypeID);
            double t = 0, r = 0;
            while (sqlite3_step(rates) == SQLITE_ROW)
                (sqlite3_column_int(rates, 1) != 0 ? r : t) += sqlite3_column_double(rates, 0) / 100;
            sqlite3_reset(volume);
            sqlite3_bind_int(volume, 1, line->ProductID);
            const double unitVolume = sqlite3_step(volume) == SQLITE_ROW ? sqlite3_column_double(volume, 0) : 0;
            const double total = line->Quantity * line->UnitPrice;
            const double net = round4(total * (1 - line->DiscountPerc));
            subTotal += total;
            tax += round4(net * t);
            retention += round4(net * r);
            totalVolume += line->Quantity * unitVolume;
            cost += line->Quantity * line->CostPrice;
            line->AmountWithTax = round4(net + round4(net * t) - round4(net * r));
            line->DiscountAmount = round4(total - net);
        }
        benchmark::DoNotOptimize(subTotal + tax + retention + totalVolume + cost);
    }
    sqlite3_finalize(rates);
    sqlite3_finalize(volume);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainLoopWithRawReads)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
