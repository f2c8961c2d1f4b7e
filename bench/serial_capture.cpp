// The serial-number dialog's rules on a document that holds 10,000 serials: a stock-in range of
// 10,000 new serials (each tested against the list, the line's stored rows and the stock view
// before any is added), against the same 20,000 lookups as raw prepared SQLite statements; and
// the import of a 10,000-line file (read, split, tested against the orders, added). The database
// is in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "BenchDatabase.h"
#include "logistics/SerialCapture.h"

namespace {

constexpr int kHeld = 10000;
constexpr int kRange = 10000;

// Document 5, line 1, product 10 holds kHeld stored serials H00000..; the list holds them too.
void holdSerials(bench::ModelDatabase& d, logistics::clsSerialNumbers& list) {
    sqlite3* h = d.db->nativeHandle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO docDocumentSerialNumber (DocumentID, DocumentItemID, Quantity, ProductID, SerialNumber, "
        "DepotID) VALUES (5, 1, 1, 10, ?, 1)",
        -1, &st, nullptr);
    for (int n = 0; n < kHeld; ++n) {
        const std::string s = logistics::SerialCapture::rangeSerial("H", static_cast<unsigned>(n), 5);
        sqlite3_bind_text(st, 1, s.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    list.Load(5);
}

logistics::SerialCapture capture(logistics::clsSerialNumbers& list) {
    logistics::SerialCapture c;
    c.SerialNumbers = &list;
    c.DocumentID = 5;
    c.DocumentItemID = 1;
    c.ProductID = 10;
    c.StockAffectation = 1;
    c.rangeLimit = kRange;
    return c;
}

// Takes the records added after the first kHeld back out of the list.
void dropAdded(logistics::clsSerialNumbers& list) {
    while (list.Count() > kHeld) list.Remove(rt::Variant(list.Count()));
}

void BM_StockInRangeThroughTheDialogRules(benchmark::State& state) {
    bench::ModelDatabase d;
    logistics::clsSerialNumbers list;
    holdSerials(d, list);
    auto c = capture(list);
    for (auto _ : state) {
        const auto out = c.add("N00001", "N10000", {});
        if (out.rows.size() != kRange) state.SkipWithError("the range was not added");
        state.PauseTiming();
        dropAdded(list);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRange);
}
BENCHMARK(BM_StockInRangeThroughTheDialogRules)->Unit(benchmark::kMillisecond);

// Each of these lookups reads the availability view, about 20 ms a serial: a sample of one serial
// in 20, spread over the range, gives the same rate in a twentieth of the time.
constexpr int kRawSample = 20;

void BM_StockInRangeLookupsRawSqlite(benchmark::State& state) {
    bench::ModelDatabase d;
    logistics::clsSerialNumbers list;
    holdSerials(d, list);
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* stock = nullptr;
    sqlite3_prepare_v2(
        h,
        "SELECT DocumentSerialNumberID FROM docDocumentSerialNumber WHERE CancelledOn IS NULL AND DeletedOn IS "
        "NULL AND ProductID = ? AND SerialNumber = ? AND DocumentItemID = ? LIMIT 1",
        -1, &line, nullptr);
    sqlite3_prepare_v2(
        h, "SELECT Quantity FROM vwQTVProductSerialNumberAvailable WHERE SerialNumber = ? AND ProductID = ? LIMIT 1",
        -1, &stock, nullptr);
    for (auto _ : state) {
        std::size_t found = 0;
        for (int n = 1; n <= kRange; n += kRawSample) {
            const std::string s = logistics::SerialCapture::rangeSerial("N", static_cast<unsigned>(n), 5);
            sqlite3_bind_int(line, 1, 10);
            sqlite3_bind_text(line, 2, s.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(line, 3, 1);
            found += bench::stepAll(line);
            sqlite3_reset(line);
            sqlite3_bind_text(stock, 1, s.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(stock, 2, 10);
            found += bench::stepAll(stock);
            sqlite3_reset(stock);
        }
        benchmark::DoNotOptimize(found);
    }
    sqlite3_finalize(line);
    sqlite3_finalize(stock);
    state.SetItemsProcessed(state.iterations() * (kRange / kRawSample));
}
BENCHMARK(BM_StockInRangeLookupsRawSqlite)->Unit(benchmark::kMillisecond);

void BM_ImportTenThousandLines(benchmark::State& state) {
    bench::ModelDatabase d;
    logistics::clsSerialNumbers list;
    holdSerials(d, list);
    const auto path =
        std::filesystem::temp_directory_path() / ("serial_import_bench_" + std::to_string(::getpid()) + ".csv");
    {
        std::ofstream out(path, std::ios::binary);
        for (int n = 1; n <= kRange; ++n)
            out << logistics::SerialCapture::rangeSerial("F", static_cast<unsigned>(n), 5) << ",0," << n % 40 << ",L"
                << n % 7 << ",A-" << n % 30 << ",Importado\r\n";
    }
    auto c = capture(list);
    for (auto _ : state) {
        std::unordered_set<std::string> listed;
        const auto rows = c.importFile(path.string(), listed);
        if (rows.size() != kRange) state.SkipWithError("the file was not imported");
        state.PauseTiming();
        dropAdded(list);
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kRange);
}
BENCHMARK(BM_ImportTenThousandLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
