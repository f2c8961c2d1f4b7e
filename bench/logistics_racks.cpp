// The rack dialog's summary: per product key, the document quantity of 1,000 products and the
// rack and assigned quantities of their rack rows (2,500 to 10,000), as RackPositioning::summary
// sums them through a key map; beside it the same sums found by searching the list of summary
// rows for each rack row, the form whose time grows with products times rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "logistics/RackPositioning.h"

namespace {

constexpr int kProducts = 1000;

std::string productKey(int n) { return "PRD-" + std::to_string(10000 + n); }

// 1,000 products and `rows` rack rows spread over them, every second one on a rack.
logistics::RackPositioning positioning(int rows) {
    logistics::RackPositioning p;
    p.Products = std::make_shared<model::clsProducts>();
    for (int n = 0; n < kProducts; ++n) {
        std::string key = "IDNew";
        auto e = p.Products->Add(key);
        e->ProductID = n + 1;
        e->ProductKey = productKey(n);
        e->ProductName = "Producto " + std::to_string(n);
        e->Quantity = 10;
    }
    p.DocumentRacks = std::make_shared<logistics::clsDocumentRacks>();
    for (int n = 0; n < rows; ++n) {
        std::string key = "IDNew";
        auto r = p.DocumentRacks->Add(key);
        r->ProductKey = productKey((n * 7) % kProducts);
        r->Quantity = 1;
        if (n % 2) r->Rack = "A-01";
    }
    return p;
}

void BM_RackSummaryKeyMap(benchmark::State& state) {
    const auto p = positioning(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(p.summary());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RackSummaryKeyMap)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();

// The same sums with a search of the summary rows for every rack row.
void BM_RackSummaryListSearch(benchmark::State& state) {
    const auto p = positioning(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<logistics::RackPositioning::SummaryRow> rows;
        for (const auto& e : *p.Products) rows.push_back({e->ProductKey, e->Quantity, 0, 0, e->ProductName});
        for (const auto& r : *p.DocumentRacks) {
            auto* row = static_cast<logistics::RackPositioning::SummaryRow*>(nullptr);
            for (auto& s : rows)
                if (s.ProductKey == r->ProductKey) {
                    row = &s;
                    break;
                }
            if (!row)
                row =
                    &rows.emplace_back(logistics::RackPositioning::SummaryRow{r->ProductKey, 0, 0, 0, r->Description});
            row->RackQuantity += r->Quantity;
            if (!r->Rack.empty()) row->AssignedQuantity += r->Quantity;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RackSummaryListSearch)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
