// Five clients saving documents at once, each on its own connection, each save one user action
// (DataLayer::userAction): the next folio of the series read as the folio service reads it (1 +
// the largest folio of the series), the header and ten lines written, the total read back from
// the lines. On a database file (BEGIN IMMEDIATE: the savers take turns) and, when
// DOCUMENTS_TEST_POSTGRESQL names a server, on PostgreSQL (SERIALIZABLE: a save that meets another
// one's folio runs once more, taking the user actions' lock alone). Items are documents saved; "told" counts
// the saves refused after their second run; a folio given twice stops the benchmark.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgJetDialect.h"
#include "runtime/Error.h"

namespace {

constexpr int kClients = 5;
constexpr int kEach = 40;
const std::string kSchema = "bench_actions_" + std::to_string(::getpid());
const std::filesystem::path kFile =
    std::filesystem::temp_directory_path() / ("bench-user-actions-" + std::to_string(::getpid()) + ".db");

const char* serverAddress() {
    const char* url = std::getenv("DOCUMENTS_TEST_POSTGRESQL");
    return url && *url ? url : nullptr;
}

std::shared_ptr<engine::DataLayer> connectFile() { return engine::DataLayer::open(kFile.string()); }

std::shared_ptr<engine::DataLayer> connectServer() {
    auto db = engine::DataLayer::openServer(serverAddress());
    db->server()->execNative("SET search_path TO " + kSchema + ", pg_catalog");
    return db;
}

void makeFile() {
    std::filesystem::remove(kFile);
    auto db = connectFile();
    const char* schema =
        "CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY AUTOINCREMENT, FolioPrefix TEXT, Folio INTEGER, "
        "Total REAL);"
        "CREATE INDEX docDocumentFolio ON docDocument (FolioPrefix, Folio);"
        "CREATE TABLE docLine (LineID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID INTEGER, LineNumber INTEGER, "
        "Qty REAL, UnitPrice REAL);"
        "CREATE INDEX docLineDocument ON docLine (DocumentID);";
    if (sqlite3_exec(db->nativeHandle(), schema, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db->nativeHandle()));
}

void makeServerSchema() {
    auto pg = engine::PgConnection::open(serverAddress());
    pg->execNative("DROP SCHEMA IF EXISTS " + kSchema + " CASCADE; CREATE SCHEMA " + kSchema + "; SET search_path TO " +
                   kSchema + ", pg_catalog");
    engine::installPgJetDialect(*pg);
    pg->execute(
        "CREATE TABLE docDocument (DocumentID AUTOINCREMENT PRIMARY KEY, FolioPrefix TEXT(10), Folio LONG, "
        "Total DOUBLE)");
    pg->execute("CREATE INDEX docDocumentFolio ON docDocument (FolioPrefix, Folio)");
    pg->execute(
        "CREATE TABLE docLine (LineID AUTOINCREMENT PRIMARY KEY, DocumentID LONG, LineNumber LONG, Qty DOUBLE, "
        "UnitPrice DOUBLE)");
    pg->execute("CREATE INDEX docLineDocument ON docLine (DocumentID)");
    // The user actions' lock, as the schema's migrations make it.
    pg->execute("CREATE TABLE engUserActionLock (LockID LONG PRIMARY KEY)");
}

void dropServerSchema() {
    auto pg = engine::PgConnection::open(serverAddress());
    pg->execNative("DROP SCHEMA IF EXISTS " + kSchema + " CASCADE");
}

// One document saved as one user action.
void saveDocument(engine::DataLayer& db) {
    db.userAction([&] {
        const rt::Variant folio(static_cast<std::int32_t>(
            db.ExecuteScalar("SELECT Max(Folio) FROM docDocument WHERE FolioPrefix = 'A'").toDouble() + 1));
        std::int32_t id = 0;
        const char* header = "INSERT INTO docDocument (FolioPrefix, Folio, Total) VALUES ('A', ?, 0)";
        if (engine::PgConnection* server = db.server()) {
            id = static_cast<std::int32_t>(server->insertReturningKey(header, "DocumentID", {folio}));
        } else {
            db.ExecuteNonQuery(header, {folio});
            id = static_cast<std::int32_t>(db.lastInsertId());
        }
        const rt::Variant key(id);
        for (int line = 1; line <= 10; ++line)
            db.ExecuteNonQuery("INSERT INTO docLine (DocumentID, LineNumber, Qty, UnitPrice) VALUES (?, ?, 2, 10.5)",
                               {key, rt::Variant(line)});
        db.ExecuteNonQuery(
            "UPDATE docDocument SET Total = (SELECT Sum(Qty * UnitPrice) FROM docLine WHERE DocumentID = ?) "
            "WHERE DocumentID = ?",
            {key, key});
    });
}

void fiveClients(benchmark::State& state, std::shared_ptr<engine::DataLayer> (*connect)()) {
    std::vector<std::shared_ptr<engine::DataLayer>> clients;
    for (int c = 0; c < kClients; ++c) clients.push_back(connect());
    auto check = connect();
    const double before = check->ExecuteScalar("SELECT Count(*) FROM docDocument").toDouble();
    std::atomic<int> told{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (auto& client : clients)
            threads.emplace_back([&db = *client, &told] {
                for (int i = 0; i < kEach; ++i) {
                    try {
                        saveDocument(db);
                    } catch (const rt::Error&) {
                        ++told;
                    }
                }
            });
        for (auto& t : threads) t.join();
    }
    const double all = check->ExecuteScalar("SELECT Count(*) FROM docDocument").toDouble();
    const double folios =
        check->ExecuteScalar("SELECT Count(*) FROM (SELECT DISTINCT FolioPrefix, Folio FROM docDocument) AS f")
            .toDouble();
    if (all != folios) state.SkipWithError("a folio was given twice");
    state.SetItemsProcessed(static_cast<std::int64_t>(all - before));
    state.counters["told"] = told.load();
}

void BM_FileFiveClientsUserActions(benchmark::State& state) { fiveClients(state, connectFile); }
BENCHMARK(BM_FileFiveClientsUserActions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_PgFiveClientsUserActions(benchmark::State& state) {
    if (!serverAddress()) {
        state.SkipWithError("DOCUMENTS_TEST_POSTGRESQL names no server");
        return;
    }
    fiveClients(state, connectServer);
}
BENCHMARK(BM_PgFiveClientsUserActions)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    makeFile();
    if (serverAddress()) makeServerSchema();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (serverAddress()) dropServerSchema();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(kFile.string() + suffix);
    return 0;
}
