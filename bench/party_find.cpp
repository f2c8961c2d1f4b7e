// The party list of the find-or-create dialog: the parties whose official name holds a typed
// filter, over 20,000 parties, through LoadBusinessEntityList (the escaped LIKE through the data
// layer into the list's entries) against one raw SQLite LIKE query with the same escaped pattern.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "generation/BusinessEntityFindOrCreate.h"

namespace {

constexpr const char* kPartyFindFilter = "EMPRESA 012";

struct FindParties {
    bench::ModelDatabase m;
    FindParties() {
        sqlite3_exec(m.db->nativeHandle(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                     "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) "
                     "SELECT 1000 + i, printf('EMPRESA %05d S.A. DE C.V.', i) FROM n",
                     nullptr, nullptr, nullptr);
    }
};

void BM_LoadBusinessEntityList(benchmark::State& state) {
    FindParties p;
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = generation::BusinessEntityFindOrCreate::LoadBusinessEntityList(kPartyFindFilter).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadBusinessEntityList)->Unit(benchmark::kMillisecond);

void BM_RawLike(benchmark::State& state) {
    FindParties p;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(p.m.db->nativeHandle(),
                       "SELECT BusinessEntityID, OfficialName FROM orgBusinessEntity WHERE DeletedOn IS NULL AND "
                       "OfficialName IS NOT NULL AND OfficialName LIKE ?1 ESCAPE '\\'",
                       -1, &st, nullptr);
    const std::string pattern = generation::BusinessEntityFindOrCreate::FilterPattern(kPartyFindFilter);
    sqlite3_bind_text(st, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
    std::size_t rows = 0;
    for (auto _ : state) {
        sqlite3_reset(st);
        rows = bench::stepAll(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RawLike)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
