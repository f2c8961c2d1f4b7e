// The combined rate of a line's tax type: GetTaxPerc (the type's items read afresh through the
// data layer on each call) against the same sum from one raw SQLite query per call over the
// catalogue view. 5,000 calls over the seeded tax types.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "editor/LineTax.h"

namespace {

constexpr int kCalls = 5000;
constexpr std::int32_t kTypes[] = {16, 5, 6, 7, 8, 9, 1, 3};

void BM_GetTaxPerc(benchmark::State& state) {
    bench::ModelDatabase base;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kCalls; ++i) sum += editor::GetTaxPerc(*base.db, kTypes[i % 8]);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetTaxPerc)->Unit(benchmark::kMillisecond);

// The same sums, the items of the type read by a prepared statement bound per call.
void BM_RawQueryPerCall(benchmark::State& state) {
    bench::ModelDatabase base;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(base.db->nativeHandle(),
                       "SELECT TaxPerc, Retention, IVASobreIEPS, TypeTax FROM vwQTVTaxTypeDetail WHERE TaxTypeID = ? "
                       "ORDER BY TaxItemID",
                       -1, &st, nullptr);
    for (auto _ : state) {
        double total = 0;
        for (int i = 0; i < kCalls; ++i) {
            sqlite3_reset(st);
            sqlite3_bind_int(st, 1, kTypes[i % 8]);
            std::vector<editor::TaxCatalogueItem> items;
            while (sqlite3_step(st) == SQLITE_ROW) {
                editor::TaxCatalogueItem item;
                item.TaxTypeID = kTypes[i % 8];
                item.TaxPerc = sqlite3_column_double(st, 0);
                item.Retention = sqlite3_column_int(st, 1) != 0;
                item.IVASobreIEPS = sqlite3_column_int(st, 2) != 0;
                item.TypeTax = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
                items.push_back(std::move(item));
            }
            total += editor::GetTaxPerc(items, kTypes[i % 8]);
        }
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawQueryPerCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
