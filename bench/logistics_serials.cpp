// The serial numbers of one document: 10,000 records added, flagged and saved through
// clsSerialNumbers.Save (one transaction, one updatable recordset per record) and loaded back with
// clsSerialNumbers.Load, against the same rows inserted with one prepared INSERT and read back with
// a prepared SELECT stepped into values. The database is in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "logistics/clsSerialNumbers.h"

namespace {

constexpr int kSerials = 10000;
constexpr int kDocument = 77;

std::string serialText(int n) { return "SN-" + std::to_string(100000 + n); }

// Not inlined, so that an instruction count can leave it out (callgrind --toggle-collect).
[[gnu::noinline]] void clearRows(sqlite3* h) {
    sqlite3_exec(h, "DELETE FROM docDocumentSerialNumber", nullptr, nullptr, nullptr);
}

// kSerials new records of the document, flagged to be written.
void fill(logistics::clsSerialNumbers& list) {
    for (int n = 0; n < kSerials; ++n) {
        std::string key = "IDNew";
        auto r = list.Add(key);
        r->DocumentID = kDocument;
        r->DocumentItemID = 1 + n % 10;
        r->Quantity = 1;
        r->ProductID = 10;
        r->SerialNumber = serialText(n);
        r->DepotID = 1;
        r->CreatedOn = rt::Variant("2024-06-01 09:00:00");
        r->CreatedBy = 1;
        r->Dirty = true;
    }
}

void BM_SerialNumbersSaveAndLoad(benchmark::State& state) {
    bench::ModelDatabase d;
    for (auto _ : state) {
        state.PauseTiming();
        clearRows(d.db->nativeHandle());
        state.ResumeTiming();
        logistics::clsSerialNumbers list;
        fill(list);
        list.Save();
        logistics::clsSerialNumbers loaded;
        loaded.Load(kDocument);
        if (loaded.Count() != kSerials) state.SkipWithError("serial numbers lost");
        benchmark::DoNotOptimize(loaded.Count());
    }
    state.SetItemsProcessed(state.iterations() * kSerials);
}
BENCHMARK(BM_SerialNumbersSaveAndLoad)->Unit(benchmark::kMillisecond);

void BM_SerialNumbersFill(benchmark::State& state) {
    for (auto _ : state) {
        logistics::clsSerialNumbers list;
        fill(list);
    }
}
BENCHMARK(BM_SerialNumbersFill)->Unit(benchmark::kMillisecond);

// The two halves apart: the save of the new records, and the load of the stored rows.
void BM_SerialNumbersSave(benchmark::State& state) {
    bench::ModelDatabase d;
    for (auto _ : state) {
        state.PauseTiming();
        clearRows(d.db->nativeHandle());
        logistics::clsSerialNumbers list;
        fill(list);
        state.ResumeTiming();
        list.Save();
    }
    state.SetItemsProcessed(state.iterations() * kSerials);
}
BENCHMARK(BM_SerialNumbersSave)->Unit(benchmark::kMillisecond);

void BM_SerialNumbersLoad(benchmark::State& state) {
    bench::ModelDatabase d;
    logistics::clsSerialNumbers list;
    fill(list);
    list.Save();
    for (auto _ : state) {
        logistics::clsSerialNumbers loaded;
        loaded.Load(kDocument);
        if (loaded.Count() != kSerials) state.SkipWithError("serial numbers lost");
    }
    state.SetItemsProcessed(state.iterations() * kSerials);
}
BENCHMARK(BM_SerialNumbersLoad)->Unit(benchmark::kMillisecond);

void BM_SerialNumbersRaw(benchmark::State& state) {
    bench::ModelDatabase d;
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocumentSerialNumber (DocumentID, DocumentItemID, Quantity, ProductID, "
                       "SerialNumber, DepotID, CancelledOn, CancelledBy, CreatedOn, CreatedBy, DeletedOn, DeletedBy, "
                       "PaletID, LotNumber, StatusID, RackPosition, Comments) "
                       "VALUES (?, ?, 1, 10, ?, 1, NULL, 0, '2024-06-01 09:00:00', 1, NULL, 0, 0, NULL, 0, NULL, NULL)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(h, "SELECT * FROM docDocumentSerialNumber WHERE DeletedOn Is Null AND DocumentID = ?", -1,
                       &select, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        clearRows(h);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 0; n < kSerials; ++n) {
            const std::string serial = serialText(n);
            sqlite3_reset(insert);
            sqlite3_bind_int(insert, 1, kDocument);
            sqlite3_bind_int(insert, 2, 1 + n % 10);
            sqlite3_bind_text(insert, 3, serial.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_reset(select);
        sqlite3_bind_int(select, 1, kDocument);
        if (bench::stepAll(select) != kSerials) state.SkipWithError("serial numbers lost");
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kSerials);
}
BENCHMARK(BM_SerialNumbersRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
