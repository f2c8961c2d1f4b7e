// Opening a suite database as the program does: the checks of the file and SQLite's quick check
// of every page, on the demo database and on one grown to tens of megabytes; and a save on it,
// whose first commit is folded into the file with a new identity in its header.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/NewDatabase.h"
#include "platform/db/OpenDatabase.h"
#include "platform/engine/DataLayer.h"

namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
    static const fs::path f = [] {
        fs::path p = fs::temp_directory_path() / ("bench-open-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return f;
}

// The demo database, grown by `megabytes` of rows in a table of its own.
std::string database(int megabytes) {
    const fs::path file = folder() / ("demo-" + std::to_string(megabytes) + ".db");
    if (fs::exists(file)) return file.string();
    platform::db::createNewDatabase(file.string(), true);
    if (megabytes > 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        const std::string grow =
            "CREATE TABLE benchRow (ID INTEGER PRIMARY KEY, Text TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(megabytes * 4096) + ") INSERT INTO benchRow (Text) SELECT printf('%0200d', i) FROM n;";
        sqlite3_exec(db, grow.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return file.string();
}

void BM_OpenSuiteDatabase(benchmark::State& state) {
    const std::string file = database(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::db::openSuiteDatabase(file));
    state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}
BENCHMARK(BM_OpenSuiteDatabase)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// Open, one save (the first commit of a new log, folded into the file at once), close.
void BM_OpenSaveClose(benchmark::State& state) {
    const std::string file = database(static_cast<int>(state.range(0)));
    int saves = 0;
    for (auto _ : state) {
        auto db = platform::db::openSuiteDatabase(file);
        db->ExecuteNonQuery("UPDATE docDocument SET Title = ? WHERE DocumentID = 1",
                            {rt::Variant("Título " + std::to_string(++saves))});
    }
}
BENCHMARK(BM_OpenSaveClose)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

// The same file opened without any check, for comparison.
void BM_OpenWithoutChecks(benchmark::State& state) {
    const std::string file = database(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(engine::DataLayer::open("file:" + file + "?mode=rw"));
}
BENCHMARK(BM_OpenWithoutChecks)->Arg(0)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder());
    return 0;
}
