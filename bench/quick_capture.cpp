// Quick capture's write: the four picked keys set on 10,000 selected documents through
// applyQuickCapture (one transaction, the ids bound a few hundred per statement), against one raw
// SQLite UPDATE of the same four columns over the same ids. Both alternate two sets of values, so
// every iteration changes every row.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "generation/CapturaRapida.h"

namespace {

constexpr int kDocuments = 10000;

struct Documents {
    Documents() {
        engine::Transaction tx(*base.db);
        for (int i = 1; i <= kDocuments; ++i) {
            base.db->ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, ModuleID, DepotID, SalesRepContactID, CostCenterID, ProjectID) "
                "VALUES (?, 21, 1, 1, 1, 1)",
                {rt::Variant(i)});
            ids.push_back(i);
        }
        tx.commit();
    }
    bench::ModelDatabase base;
    std::vector<std::int32_t> ids;
};

Documents& documents() {
    static Documents d;
    return d;
}

void BM_QuickCaptureWrite(benchmark::State& state) {
    Documents& d = documents();
    std::int32_t key = 2;
    for (auto _ : state) {
        generation::applyQuickCapture(*d.base.db, d.ids, {key, key, key, key});
        key = key == 2 ? 3 : 2;
    }
}
BENCHMARK(BM_QuickCaptureWrite)->Unit(benchmark::kMillisecond);

void BM_RawUpdate(benchmark::State& state) {
    Documents& d = documents();
    std::string in;
    for (const std::int32_t id : d.ids) in += (in.empty() ? "" : ",") + std::to_string(id);
    sqlite3* raw = d.base.db->nativeHandle();
    sqlite3_stmt* st[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        const std::string v = std::to_string(k + 2);
        const std::string sql = "UPDATE docDocument SET DepotID=" + v + ", SalesRepContactID=" + v +
                                ", CostCenterID=" + v + ", ProjectID=" + v + " WHERE DocumentID IN (" + in + ")";
        sqlite3_prepare_v2(raw, sql.c_str(), -1, &st[k], nullptr);
    }
    int k = 0;
    for (auto _ : state) {
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_step(st[k]);
        sqlite3_reset(st[k]);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        k = 1 - k;
    }
    for (sqlite3_stmt* s : st) sqlite3_finalize(s);
}
BENCHMARK(BM_RawUpdate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
