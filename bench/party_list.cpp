// The party list of a new document: 31,999 of 40,000 parties through FillBusinessEntityList (the
// data layer's recordset into the entries of a list) against stepping the same SELECT in raw
// SQLite into values.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <utility>
#include <vector>

#include "BenchDatabase.h"
#include "editor/PartyRecords.h"

namespace {

// A list with no window behind it: add() appends each text and key to a vector, so the benchmark
// measures building the entries and no drawing. The text and selectData calls do nothing, and
// selectLast only records an index, which stays -1 until an entry has been selected.
class ListEntries : public editor::EntryCombo {
public:
    std::vector<std::pair<std::string, std::int32_t>> entries;
    int index = -1;
    std::string text() const override { return {}; }
    void setText(const std::string&) override {}
    bool selected() const override { return index >= 0; }
    std::int32_t selectedData() const override { return 0; }
    void clear() override { entries.clear(); }
    void add(const std::string& t, std::int32_t key) override { entries.emplace_back(t, key); }
    void selectLast() override { index = static_cast<int>(entries.size()) - 1; }
    void selectData(std::int32_t) override {}
};

// The names carry a zero-padded number, so text order equals numeric order: EMPRESA 00002 sorts
// before EMPRESA 00010. Both benchmarks build their own copy before their loop, so the inserts are
// not timed.
struct Parties {
    bench::ModelDatabase m;
    Parties() {
        sqlite3_exec(m.db->nativeHandle(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                     "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) "
                     "SELECT 1000 + i, printf('EMPRESA %05d S.A. DE C.V.', i) FROM n",
                     nullptr, nullptr, nullptr);
    }
};

void BM_FillBusinessEntityList(benchmark::State& state) {
    Parties p;
    ListEntries combo;
    for (auto _ : state) {
        editor::FillBusinessEntityList(*p.m.eng, {1, 1, 0, ""}, combo, 0);
        benchmark::DoNotOptimize(combo.entries.size());
    }
    // Taken after the last round from a list shared by all rounds, so entries piling up from one
    // round to the next would show here as a larger count than the raw benchmark's.
    state.counters["rows"] = static_cast<double>(combo.entries.size());
}
BENCHMARK(BM_FillBusinessEntityList)->Unit(benchmark::kMillisecond);

void BM_RawSelect(benchmark::State& state) {
    Parties p;
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the loop, so the rounds time the sort and the stepping but not the SQL
    // parsing.
    sqlite3_prepare_v2(p.m.db->nativeHandle(),
                       "SELECT * FROM orgBusinessEntity WHERE DeletedOn is null AND OfficialName is not null "
                       "ORDER BY OfficialName LIMIT 31999",
                       -1, &st, nullptr);
    std::size_t rows = 0;
    for (auto _ : state) {
        // A statement that has run to its end must be rewound before it is stepped again; on the
        // first round this has no effect.
        sqlite3_reset(st);
        rows = bench::stepAll(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
