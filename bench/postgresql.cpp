// The data layer over a PostgreSQL server against raw libpq: a translated SELECT by key (cached
// translation and prepared statement) through the server connection and through a recordset,
// the same SELECT as a raw libpq prepared statement, and through the data layer on SQLite
// beside; and five clients writing documents at once (header and ten lines in one transaction,
// the folio taken from a shared counter row under its lock). The server is the one
// DOCUMENTS_TEST_POSTGRESQL names (scripts/test-postgresql starts one: `scripts/test-postgresql
// build/bin/bench_postgresql`); without it nothing runs.
#include <benchmark/benchmark.h>

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgJetDialect.h"
#include "platform/engine/Recordset.h"

namespace {

constexpr int kRows = 1000;
const std::string kSchema = "bench_" + std::to_string(::getpid());

const char* serverAddress() {
    const char* url = std::getenv("DOCUMENTS_TEST_POSTGRESQL");
    return url && *url ? url : nullptr;
}

std::unique_ptr<engine::PgConnection> connect() {
    auto db = engine::PgConnection::open(serverAddress());
    db->execNative("SET search_path TO " + kSchema + ", pg_catalog");
    return db;
}

void makeSchema() {
    auto db = engine::PgConnection::open(serverAddress());
    db->execNative("DROP SCHEMA IF EXISTS " + kSchema + " CASCADE; CREATE SCHEMA " + kSchema + "; SET search_path TO " +
                   kSchema + ", pg_catalog");
    engine::installPgJetDialect(*db);
    db->execute(
        "CREATE TABLE docDocumentItem (DocumentItemID INTEGER PRIMARY KEY, DocumentID INTEGER, "
        "LineNumber INTEGER, Description TEXT(100), Qty DOUBLE, UnitPrice DOUBLE)");
    db->execute(
        "CREATE TABLE docDocument (DocumentID AUTOINCREMENT PRIMARY KEY, Serie TEXT(10), Folio LONG, "
        "Total DOUBLE)");
    db->execute(
        "CREATE TABLE docLine (LineID AUTOINCREMENT PRIMARY KEY, DocumentID LONG, LineNumber LONG, "
        "Qty DOUBLE, UnitPrice DOUBLE)");
    db->execute("CREATE TABLE docFolio (Serie TEXT(10) PRIMARY KEY, LastFolio LONG)");
    db->execute("INSERT INTO docFolio (Serie, LastFolio) VALUES ('A', 0)");
    db->beginTransaction();
    for (int i = 1; i <= kRows; ++i)
        db->execute("INSERT INTO docDocumentItem VALUES (?, 1, ?, ?, 2.5, 10)",
                    {rt::Variant(i), rt::Variant(i), rt::Variant("Producto " + std::to_string(i))});
    db->commitTransaction();
}

void dropSchema() {
    auto db = engine::PgConnection::open(serverAddress());
    db->execNative("DROP SCHEMA IF EXISTS " + kSchema + " CASCADE");
}

const char* const kSelectJet =
    "SELECT [Description], [Qty], [UnitPrice] FROM [docDocumentItem] WHERE [DocumentItemID] = ?;";

// The Jet text through the server connection: translation and prepared statement cached.
void BM_PgSelectByKeyTranslated(benchmark::State& state) {
    auto db = connect();
    int id = 0;
    double sum = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        engine::PgRows rows = db->query(kSelectJet, {rt::Variant(id)});
        sum += rows.rows[0][1].toDouble();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PgSelectByKeyTranslated)->Iterations(20000);

// The same through the data layer: a read recordset, one field read, disposed.
void BM_PgSelectByKeyRecordset(benchmark::State& state) {
    auto layer = engine::DataLayer::openServer(serverAddress());
    layer->server()->execNative("SET search_path TO " + kSchema + ", pg_catalog");
    int id = 0;
    double sum = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        auto rs = layer->GetRecordset(kSelectJet, {rt::Variant(id)});
        sum += rs->value(1).toDouble();
        layer->Dispose(rs);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PgSelectByKeyRecordset)->Iterations(20000);

// The same through the data layer on an in-memory SQLite database with the same rows.
void BM_SqliteSelectByKeyRecordset(benchmark::State& state) {
    auto layer = engine::DataLayer::open(":memory:");
    layer->ExecuteNonQuery(
        "CREATE TABLE docDocumentItem (DocumentItemID INTEGER PRIMARY KEY, DocumentID INTEGER, "
        "LineNumber INTEGER, Description TEXT(100), Qty DOUBLE, UnitPrice DOUBLE)");
    {
        engine::Transaction tx(*layer);
        for (int i = 1; i <= kRows; ++i)
            layer->ExecuteNonQuery("INSERT INTO docDocumentItem VALUES (?, 1, ?, ?, 2.5, 10)",
                                   {rt::Variant(i), rt::Variant(i), rt::Variant("Producto " + std::to_string(i))});
        tx.commit();
    }
    int id = 0;
    double sum = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        auto rs = layer->GetRecordset(kSelectJet, {rt::Variant(id)});
        sum += rs->value(1).toDouble();
        layer->Dispose(rs);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SqliteSelectByKeyRecordset)->Iterations(20000);

// The same SELECT as a raw libpq prepared statement, reading the same three columns.
void BM_PgSelectByKeyRawPrepared(benchmark::State& state) {
    auto db = connect();
    PGconn* conn = db->nativeHandle();
    PGresult* prepared =
        PQprepare(conn, "raw_select",
                  "SELECT description, qty, unitprice FROM docdocumentitem WHERE documentitemid = $1", 1, nullptr);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) state.SkipWithError(PQresultErrorMessage(prepared));
    PQclear(prepared);
    int id = 0;
    double sum = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        const std::string key = std::to_string(id);
        const char* values[] = {key.c_str()};
        PGresult* res = PQexecPrepared(conn, "raw_select", 1, values, nullptr, nullptr, 0);
        std::string description = PQgetvalue(res, 0, 0);
        sum += std::strtod(PQgetvalue(res, 0, 1), nullptr) + std::strtod(PQgetvalue(res, 0, 2), nullptr) * 0;
        benchmark::DoNotOptimize(description);
        PQclear(res);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_PgSelectByKeyRawPrepared)->Iterations(20000);

// One document as a user saves it: the next folio of the series taken under the row's lock (the
// other clients wait for it rather than fail), the header and ten lines written, the total read
// back from the lines; one transaction.
void saveDocument(engine::PgConnection& db) {
    db.beginTransaction();
    try {
        const auto folio = db.scalar(
            "UPDATE docFolio SET LastFolio = LastFolio + 1 WHERE Serie = 'A' "
            "RETURNING LastFolio");
        const std::int64_t id = db.insertReturningKey(
            "INSERT INTO docDocument (Serie, Folio, Total) VALUES ('A', ?, 0)", "DocumentID", {folio});
        const rt::Variant key(static_cast<std::int32_t>(id));
        for (int line = 1; line <= 10; ++line)
            db.execute("INSERT INTO docLine (DocumentID, LineNumber, Qty, UnitPrice) VALUES (?, ?, 2, 10.5)",
                       {key, rt::Variant(line)});
        db.execute(
            "UPDATE docDocument SET Total = (SELECT Sum(Qty * UnitPrice) FROM docLine WHERE DocumentID = ?) "
            "WHERE DocumentID = ?",
            {key, key});
        db.commitTransaction();
    } catch (...) {
        if (db.transactionDepth() > 0) db.rollbackTransaction();
        throw;
    }
}

// Five clients, each its own connection, saving documents at once; items are documents saved,
// "failed" the saves that failed (none expected).
void BM_PgFiveClientsSaving(benchmark::State& state) {
    constexpr int kClients = 5;
    constexpr int kEach = 40;
    std::vector<std::unique_ptr<engine::PgConnection>> clients;
    for (int c = 0; c < kClients; ++c) clients.push_back(connect());
    auto check = connect();
    const double before = check->scalar("SELECT Count(*) FROM docDocument").toDouble();
    std::atomic<int> failed{0};
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (auto& client : clients)
            threads.emplace_back([&db = *client, &failed] {
                for (int i = 0; i < kEach; ++i) {
                    try {
                        saveDocument(db);
                    } catch (const std::exception&) {
                        ++failed;
                    }
                }
            });
        for (auto& t : threads) t.join();
    }
    const double all = check->scalar("SELECT Count(*) FROM docDocument").toDouble();
    const double folios = check->scalar("SELECT Count(*) FROM (SELECT DISTINCT Folio FROM docDocument)").toDouble();
    if (all != folios) state.SkipWithError("a folio was given twice");
    state.SetItemsProcessed(static_cast<std::int64_t>(all - before));
    state.counters["failed"] = failed.load();
}
BENCHMARK(BM_PgFiveClientsSaving)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!serverAddress()) {
        std::puts("bench_postgresql: DOCUMENTS_TEST_POSTGRESQL names no server; nothing measured.");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    makeSchema();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dropSchema();
    return 0;
}
