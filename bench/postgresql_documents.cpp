// The module's document work on a PostgreSQL server, beside the same work on SQLite and beside
// raw libpq prepared statements: a document's 1,000 lines saved through the line list and loaded
// back, and 1,000 received CFDi 3.3 files recorded in the SAT register. The server's database is
// made for the run (the whole schema, as `suite --new-database` makes it) and dropped at its end.
// The server is the one DOCUMENTS_TEST_POSTGRESQL names (`scripts/test-postgresql
// build/bin/bench_postgresql_documents`); without it nothing runs.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchLines.h"
#include "ReceivedInvoices.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/db/NewServerDatabase.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PgConnection.h"
#include "registration/SaveXMLToSAT.h"
#include "runtime/Variant.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 1000;
constexpr std::int32_t kDocument = 500;
constexpr int kFiles = bench::kRegisterFiles;

const char* serverAddress() {
    const char* url = std::getenv("DOCUMENTS_TEST_POSTGRESQL");
    return url && *url ? url : nullptr;
}

// The run's own database on the server, with the whole schema; dropped when the run ends.
class BenchServerDatabase {
public:
    BenchServerDatabase() : name_("bench_documents_" + std::to_string(::getpid())) {
        admin("DROP DATABASE IF EXISTS " + name_);
        admin("CREATE DATABASE " + name_);
        const std::string url = serverAddress();
        const std::size_t slash = url.find('/', url.find("://") + 3);
        const std::size_t end = url.find_first_of("?#", slash + 1);
        address_ = url.substr(0, slash + 1) + name_ + (end == std::string::npos ? std::string() : url.substr(end));
        auto db = engine::PgConnection::open(address_);
        platform::db::buildServerSchema(*db, false, (fs::temp_directory_path() / name_).string());
    }
    ~BenchServerDatabase() {
        try {
            admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
        } catch (...) {
        }
    }
    BenchServerDatabase(const BenchServerDatabase&) = delete;
    BenchServerDatabase& operator=(const BenchServerDatabase&) = delete;
    const std::string& address() const { return address_; }

private:
    static void admin(const std::string& sql) { engine::PgConnection::open(serverAddress())->execNative(sql); }
    std::string name_;
    std::string address_;
};

BenchServerDatabase* server = nullptr;

// The model's engine over a connection to the run's server database.
struct ServerModel {
    explicit ServerModel(std::int32_t ownedBusinessEntityID) {
        db = engine::DataLayer::openServer(server->address());
        engine::Session session;
        session.UserID = 1;
        session.OwnedBusinessEntityID = ownedBusinessEntityID;
        eng = engine::Engine::create(db, session);
        model::useEngine(eng);
    }
    ~ServerModel() { model::useEngine(nullptr); }
    ServerModel(const ServerModel&) = delete;
    ServerModel& operator=(const ServerModel&) = delete;
    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
};

// ---- raw libpq ---------------------------------------------------------------------------------

// A raw connection to the run's database; a failed call stops the benchmark with its message.
class RawPg {
public:
    explicit RawPg(benchmark::State& state) : state_(state) { conn_ = PQconnectdb(server->address().c_str()); }
    ~RawPg() { PQfinish(conn_); }
    RawPg(const RawPg&) = delete;
    RawPg& operator=(const RawPg&) = delete;
    PGconn* handle() const { return conn_; }
    void prepare(const char* name, const std::string& sql) { check(PQprepare(conn_, name, sql.c_str(), 0, nullptr)); }
    void exec(const char* sql) { check(PQexec(conn_, sql)); }
    // Runs a prepared statement with the values (nullptr for NULL); the result is the caller's.
    PGresult* run(const char* name, const std::vector<const char*>& values) {
        PGresult* res =
            PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) state_.SkipWithError(PQresultErrorMessage(res));
        return res;
    }

private:
    void check(PGresult* res) {
        const ExecStatusType status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) state_.SkipWithError(PQresultErrorMessage(res));
        PQclear(res);
    }
    benchmark::State& state_;
    PGconn* conn_;
};

// A value as a parameter's text, as the suite sends it (Booleans -1 and 0); nullopt for NULL.
std::optional<std::string> rawParamText(const rt::Variant& v) {
    char number[32];
    switch (v.type()) {
        case rt::VarType::Integer:
            return std::to_string(v.intValue());
        case rt::VarType::Long:
            return std::to_string(v.longValue());
        case rt::VarType::Double:
            std::snprintf(number, sizeof number, "%.17g", v.doubleValue());
            return std::string(number);
        case rt::VarType::Boolean:
            return std::string(v.boolValue() ? "-1" : "0");
        case rt::VarType::String:
            return v.str();
        default:
            return std::nullopt;
    }
}

// Reads every column of every row into values, by the column's type, as a data layer would.
// Kept out of line so that a profile can count its work apart.
[[gnu::noinline]] std::size_t rawReadAll(const PGresult* res) {
    std::vector<std::vector<rt::Variant>> rows;
    const int columns = PQnfields(res);
    for (int r = 0; r < PQntuples(res); ++r) {
        std::vector<rt::Variant> row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(res, r, c)) {
                row.emplace_back(rt::Variant::null());
                continue;
            }
            const char* text = PQgetvalue(res, r, c);
            switch (PQftype(res, c)) {
                case 21:  // int2, int4, int8
                case 23:
                case 20:
                    row.emplace_back(static_cast<std::int32_t>(std::strtol(text, nullptr, 10)));
                    break;
                case 700:  // float4, float8, numeric
                case 701:
                case 1700:
                    row.emplace_back(std::strtod(text, nullptr));
                    break;
                default:
                    row.emplace_back(std::string(text, static_cast<std::size_t>(PQgetlength(res, r, c))));
                    break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows.size();
}

// ---- a document's 1,000 lines ----------------------------------------------------------------

// The CPU time the server process of a connection has used so far, in milliseconds, when the
// server runs on this machine (its /proc entry readable); a negative number when it does not.
double serverCpuMs(PGconn* conn) {
    std::ifstream in("/proc/" + std::to_string(PQbackendPID(conn)) + "/schedstat");
    double ns = -1e6;
    in >> ns;
    return ns / 1e6;
}

// Adds the server's CPU time of the timed work to the counters ("server_ms" per iteration).
class ServerCpu {
public:
    explicit ServerCpu(PGconn* conn) : conn_(conn) {}
    void start() { at_ = serverCpuMs(conn_); }
    void stop() { used_ += serverCpuMs(conn_) - at_; }
    void report(benchmark::State& state) const {
        if (used_ >= 0)
            state.counters["server_ms"] = benchmark::Counter(used_ / static_cast<double>(state.iterations()));
    }

private:
    PGconn* conn_;
    double at_ = 0;
    double used_ = 0;
};

// Empties the lines' table before a pass. On the server the dead rows the DELETE leaves are
// vacuumed away at once: otherwise each pass finds the garbage of all the passes before it (of
// whichever benchmark ran them) in the table and its indexes, and its time depends on that
// history more than on its own work.
void clearLines(engine::DataLayer& db) {
    db.ExecuteNonQuery("DELETE FROM docDocumentItem");
    if (engine::PgConnection* server = db.server()) server->execNative("VACUUM docdocumentitem");
}

// A new list of the benchmark's lines, not yet saved.
std::shared_ptr<model::clsDocumentItems> newLines() {
    auto lines = std::make_shared<model::clsDocumentItems>();
    for (int n = 0; n < kLines; ++n) {
        std::string key = "IDNew";
        bench::fillLine(*lines->Add(key), n);
    }
    return lines;
}

// Runs one pass of a benchmark's timed work, out of line so that callgrind can count the timed
// passes alone (--toggle-collect='*timedPass*'); a pass made untimed calls the work itself.
template <class Work, class... Args>
[[gnu::noinline]] auto timedPass(Work& work, Args&... args) {
    return work(args...);
}

// The new lines saved (one transaction) and the document's lines loaded back into a new list,
// which is freed inside the pass, as raw libpq frees the rows it read: the lines loaded.
std::size_t saveAndLoadPass(model::clsDocumentItems& lines) {
    lines.Save(kDocument);
    auto back = std::make_unique<model::clsDocumentItems>();
    back->Load(kDocument);
    const auto count = static_cast<std::size_t>(back->Count());
    back.reset();
    return count;
}

void saveAndLoadLines(benchmark::State& state, engine::DataLayer& db, ServerCpu* server = nullptr) {
    // The first pass on a connection translates and prepares its statements and learns the
    // columns they give: it is made once, untimed, so that every pass timed is a later one
    // (BM_PgLineListSaveAndLoadFirstPass counts the first).
    clearLines(db);
    saveAndLoadPass(*newLines());
    for (auto _ : state) {
        state.PauseTiming();
        clearLines(db);
        auto lines = newLines();
        if (server) server->start();
        state.ResumeTiming();

        const std::size_t loaded = timedPass(saveAndLoadPass, *lines);
        if (loaded != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(loaded);

        state.PauseTiming();
        if (server) server->stop();
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    if (server) server->report(state);
}

void BM_PgLineListSaveAndLoad(benchmark::State& state) {
    ServerModel database(0);
    ServerCpu server(database.db->server()->nativeHandle());
    saveAndLoadLines(state, *database.db, &server);
}
BENCHMARK(BM_PgLineListSaveAndLoad)->Unit(benchmark::kMillisecond);

void BM_SqliteLineListSaveAndLoad(benchmark::State& state) {
    bench::ModelDatabase database(0);
    saveAndLoadLines(state, *database.db);
}
BENCHMARK(BM_SqliteLineListSaveAndLoad)->Unit(benchmark::kMillisecond);

// The timed passes of a raw client once its statements are prepared: the lines emptied and the
// server's CPU counted around each pass (`work` returns the keys' sum and the rows read back).
template <class Work>
void rawLaterPasses(benchmark::State& state, engine::DataLayer& db, ServerCpu& server, Work&& work) {
    for (auto _ : state) {
        state.PauseTiming();
        clearLines(db);
        server.start();
        state.ResumeTiming();

        const auto [keys, read] = timedPass(work);
        if (read != kLines) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(keys);

        state.PauseTiming();
        server.stop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    server.report(state);
}

// The same rows by raw libpq: one prepared INSERT of the same columns with the same values (each
// new key read back, as the list reads it) in one transaction, then the load's SELECT with its
// joins as a prepared statement, every column read into values.
void BM_RawLibpqSaveAndLoad(benchmark::State& state) {
    ServerModel database(0);  // the lines' values are read through the model's records
    RawPg pg(state);

    std::vector<std::string> names;
    const model::ColumnSet& cols = model::clsDocumentItem::columns().set();
    for (int i = 1; i < cols.size(); ++i) {
        const std::string& n = cols.at(i).name;
        if (n == "ExpenseName" || n == "PayrollType" || n == "Cuota" || n == "CuotaIVAsIEPS") continue;
        names.push_back(n);
    }
    std::string insertSql = "INSERT INTO docdocumentitem (";
    std::string marks;
    for (std::size_t i = 0; i < names.size(); ++i) {
        insertSql += (i ? ", " : "") + names[i];
        marks += (i ? ", $" : "$") + std::to_string(i + 1);
    }
    insertSql += ") VALUES (" + marks + ") RETURNING documentitemid";
    std::vector<std::vector<std::optional<std::string>>> source(kLines);
    for (int n = 0; n < kLines; ++n) {
        model::clsDocumentItem line;
        bench::fillLine(line, n);
        line.DocumentID = kDocument;
        line.LineNumber = static_cast<std::int16_t>(n + 1);
        line.QuantityInit = line.Quantity;  // as the save sets it
        for (const std::string& c : names)
            source[static_cast<std::size_t>(n)].push_back(rawParamText(line.Value(rt::Variant(c))));
    }
    pg.prepare("raw_line_insert", insertSql);
    pg.prepare("raw_line_select",
               "SELECT docdocumentitem.*, orgproduct.cuota, orgproduct.cuotaivasieps, coalesce(e.categoryname, '') "
               "|| CASE WHEN coalesce(e.itemname, '') <> '' THEN ' - ' ELSE '' END || coalesce(e.itemname, '') AS "
               "expensename, p.value AS payrolltype FROM docdocumentitem "
               "LEFT JOIN vwqtvfinancialrefexpenselist e ON docdocumentitem.expensetypeid = e.expenseid "
               "LEFT JOIN vwcbopayrolltype p ON docdocumentitem.payrolltypeid = p.id "
               "LEFT JOIN orgproduct ON docdocumentitem.productid = orgproduct.productid "
               "WHERE docdocumentitem.deletedon IS NULL AND docdocumentitem.documentid = $1 "
               "ORDER BY docdocumentitem.linenumber");
    const std::string document = std::to_string(kDocument);
    std::vector<const char*> values(names.size());
    ServerCpu server(pg.handle());
    // The inserts in one transaction, then the SELECT read: the keys' sum and the rows read.
    auto work = [&] {
        std::int64_t keys = 0;
        pg.exec("BEGIN");
        for (const auto& row : source) {
            for (std::size_t i = 0; i < row.size(); ++i) values[i] = row[i] ? row[i]->c_str() : nullptr;
            PGresult* res = pg.run("raw_line_insert", values);
            if (PQntuples(res) == 1) keys += std::strtoll(PQgetvalue(res, 0, 0), nullptr, 10);
            PQclear(res);
        }
        pg.exec("COMMIT");
        PGresult* res = pg.run("raw_line_select", {document.c_str()});
        const std::size_t read = rawReadAll(res);
        PQclear(res);
        return std::pair{keys, read};
    };
    // One pass untimed, as the suite's.
    clearLines(*database.db);
    work();
    rawLaterPasses(state, *database.db, server, work);
}
BENCHMARK(BM_RawLibpqSaveAndLoad)->Unit(benchmark::kMillisecond);

// A user's first save after opening the database: each pass on a connection opened for it
// (untimed), so that the pass translates and prepares its statements and learns their columns.
void BM_PgLineListSaveAndLoadFirstPass(benchmark::State& state) {
    auto database = std::make_unique<ServerModel>(0);
    for (auto _ : state) {
        state.PauseTiming();
        clearLines(*database->db);
        database.reset();
        database = std::make_unique<ServerModel>(0);
        auto lines = newLines();
        state.ResumeTiming();

        const std::size_t loaded = timedPass(saveAndLoadPass, *lines);
        if (loaded != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(loaded);

        state.PauseTiming();
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PgLineListSaveAndLoadFirstPass)->Unit(benchmark::kMillisecond);

// ---- raw libpq writing as the suite writes -----------------------------------------------------

// The lines as a raw client holds them: each line's values of the columns written, made once
// (their parameters' texts are made inside each pass).
struct RawLines {
    std::vector<std::string> names;
    std::vector<std::vector<rt::Variant>> values;
};

RawLines rawLines() {
    RawLines out;
    const model::ColumnSet& cols = model::clsDocumentItem::columns().set();
    for (int i = 1; i < cols.size(); ++i) {
        const std::string& n = cols.at(i).name;
        if (n == "ExpenseName" || n == "PayrollType" || n == "Cuota" || n == "CuotaIVAsIEPS") continue;
        out.names.push_back(n);
    }
    for (int n = 0; n < kLines; ++n) {
        model::clsDocumentItem line;
        bench::fillLine(line, n);
        line.DocumentID = kDocument;
        line.LineNumber = static_cast<std::int16_t>(n + 1);
        line.QuantityInit = line.Quantity;  // as the save sets it
        auto& row = out.values.emplace_back();
        for (const std::string& c : out.names) row.push_back(line.Value(rt::Variant(c)));
    }
    return out;
}

// A raw client that writes as the suite does: its new lines 64 to an INSERT, the rest in
// statements of 32, 16, … rows (each statement's shape prepared when first needed), the keys read
// back (RETURNING), in one transaction; each value's text made in the pass (numbers by
// std::to_chars, texts where they are, Booleans -1 and 0); then the load's SELECT, every column
// read into values and freed.
class RawBatchedLines {
public:
    RawBatchedLines(RawPg& pg, const RawLines& lines) : pg_(pg), lines_(lines) {}

    // One pass: the keys' sum and the rows read.
    std::pair<std::int64_t, std::size_t> pass() {
        std::int64_t keys = 0;
        pg_.exec("BEGIN");
        const std::size_t columns = lines_.names.size();
        for (std::size_t at = 0; at < lines_.values.size();) {
            const std::size_t left = lines_.values.size() - at;
            std::size_t rows = kRowsAStatement;
            while (rows > left) rows /= 2;
            const char* name = statement(rows);
            rooms_.resize(rows * columns * kRoom);
            texts_.resize(rows * columns);
            char* room = rooms_.data();
            const char** text = texts_.data();
            for (std::size_t r = 0; r < rows; ++r)
                for (const rt::Variant& v : lines_.values[at + r]) {
                    *text++ = rawText(v, room);
                    room += kRoom;
                }
            PGresult* res = pg_.run(name, texts_);
            for (int k = 0; k < PQntuples(res); ++k) keys += std::strtoll(PQgetvalue(res, k, 0), nullptr, 10);
            PQclear(res);
            at += rows;
        }
        pg_.exec("COMMIT");
        if (!selectReady_) {
            pg_.prepare("raw_batched_select", kLinesSelect);
            selectReady_ = true;
        }
        PGresult* res = pg_.run("raw_batched_select", {document_.c_str()});
        const std::size_t read = rawReadAll(res);
        PQclear(res);
        return {keys, read};
    }

    static constexpr const char* kLinesSelect =
        "SELECT docdocumentitem.*, orgproduct.cuota, orgproduct.cuotaivasieps, coalesce(e.categoryname, '') "
        "|| CASE WHEN coalesce(e.itemname, '') <> '' THEN ' - ' ELSE '' END || coalesce(e.itemname, '') AS "
        "expensename, p.value AS payrolltype FROM docdocumentitem "
        "LEFT JOIN vwqtvfinancialrefexpenselist e ON docdocumentitem.expensetypeid = e.expenseid "
        "LEFT JOIN vwcbopayrolltype p ON docdocumentitem.payrolltypeid = p.id "
        "LEFT JOIN orgproduct ON docdocumentitem.productid = orgproduct.productid "
        "WHERE docdocumentitem.deletedon IS NULL AND docdocumentitem.documentid = $1 "
        "ORDER BY docdocumentitem.linenumber";

private:
    static constexpr std::size_t kRowsAStatement = 64;
    static constexpr std::size_t kRoom = 32;

    // A value's parameter text: in `room` for a number or a flag, where it is for a text, null
    // for NULL.
    static const char* rawText(const rt::Variant& v, char* room) {
        switch (v.type()) {
            case rt::VarType::String:
                return v.str().c_str();
            case rt::VarType::Integer:
                *std::to_chars(room, room + kRoom - 1, v.intValue()).ptr = '\0';
                return room;
            case rt::VarType::Long:
                *std::to_chars(room, room + kRoom - 1, v.longValue()).ptr = '\0';
                return room;
            case rt::VarType::Double:
                *std::to_chars(room, room + kRoom - 1, v.doubleValue()).ptr = '\0';
                return room;
            case rt::VarType::Boolean:
                return v.boolValue() ? "-1" : "0";
            default:
                return nullptr;
        }
    }

    // The prepared INSERT of `rows` rows, prepared when first needed.
    const char* statement(std::size_t rows) {
        std::string& name = names_[rows];
        if (name.empty()) {
            const std::size_t columns = lines_.names.size();
            std::string sql = "INSERT INTO docdocumentitem (";
            for (std::size_t i = 0; i < columns; ++i) sql += (i ? ", " : "") + lines_.names[i];
            sql += ") VALUES ";
            std::size_t n = 0;
            for (std::size_t r = 0; r < rows; ++r) {
                sql += r ? ", (" : "(";
                for (std::size_t i = 0; i < columns; ++i) sql += (i ? ", $" : "$") + std::to_string(++n);
                sql += ')';
            }
            sql += " RETURNING documentitemid";
            name = "raw_batched_insert_" + std::to_string(rows);
            pg_.prepare(name.c_str(), sql);
        }
        return name.c_str();
    }

    RawPg& pg_;
    const RawLines& lines_;
    const std::string document_ = std::to_string(kDocument);
    std::map<std::size_t, std::string> names_;  // rows -> prepared name
    bool selectReady_ = false;
    std::vector<char> rooms_;
    std::vector<const char*> texts_;
};

// One raw pass, as timedPass takes it.
std::pair<std::int64_t, std::size_t> rawBatchedPass(RawBatchedLines& raw) { return raw.pass(); }

void BM_RawLibpqBatchedSaveAndLoad(benchmark::State& state) {
    ServerModel database(0);  // the lines' values are read through the model's records
    const RawLines lines = rawLines();
    RawPg pg(state);
    RawBatchedLines raw(pg, lines);
    ServerCpu server(pg.handle());
    // One pass untimed, as the suite's later passes: its statements prepared.
    clearLines(*database.db);
    raw.pass();
    rawLaterPasses(state, *database.db, server, [&raw] { return rawBatchedPass(raw); });
}
BENCHMARK(BM_RawLibpqBatchedSaveAndLoad)->Unit(benchmark::kMillisecond);

// The same on a connection opened for each pass (untimed): its statements prepared in the pass.
void BM_RawLibpqBatchedSaveAndLoadFirstPass(benchmark::State& state) {
    ServerModel database(0);
    const RawLines lines = rawLines();
    for (auto _ : state) {
        state.PauseTiming();
        clearLines(*database.db);
        auto pg = std::make_unique<RawPg>(state);
        RawBatchedLines raw(*pg, lines);
        state.ResumeTiming();

        const auto [keys, read] = timedPass(rawBatchedPass, raw);
        if (read != kLines) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(keys);

        state.PauseTiming();
        pg.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawLibpqBatchedSaveAndLoadFirstPass)->Unit(benchmark::kMillisecond);

// ---- 1,000 received CFDi recorded in the SAT register ------------------------------------------

const fs::path& invoiceFolder() {
    static const fs::path dir = bench::receivedInvoiceFolder("bench_pg_register");
    return dir;
}

std::vector<std::string> placeInvoices() { return bench::placeReceivedInvoices(invoiceFolder()); }

// Empties the register before a pass; on the server its dead rows are vacuumed away at once, as
// the lines' are (clearLines), so that no pass pays for the garbage of the passes before it.
void clearSatRegister(engine::DataLayer& db) {
    db.ExecuteNonQuery("DELETE FROM docDocumentItemTaxCFDiSAT");
    db.ExecuteNonQuery("DELETE FROM docDocumentItemCFDiSAT");
    db.ExecuteNonQuery("DELETE FROM docDocumentCFDiSAT");
    if (engine::PgConnection* server = db.server())
        server->execNative("VACUUM docdocumentitemtaxcfdisat, docdocumentitemcfdisat, docdocumentcfdisat");
}

void recordInvoices(benchmark::State& state, engine::DataLayer& db) {
    for (auto _ : state) {
        state.PauseTiming();
        clearSatRegister(db);
        const auto paths = placeInvoices();
        state.ResumeTiming();
        for (const std::string& path : paths) {
            model::clsDocument doc;
            if (registration::SaveXMLRecibidoToSAT(doc, path) != registration::SatRecording::Added)
                state.SkipWithError("a file was not recorded");
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    fs::remove_all(invoiceFolder());
}

void BM_PgSaveXMLRecibidoToSAT(benchmark::State& state) {
    ServerModel database(1);
    recordInvoices(state, *database.db);
}
BENCHMARK(BM_PgSaveXMLRecibidoToSAT)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SqliteSaveXMLRecibidoToSAT(benchmark::State& state) {
    bench::ModelDatabase database(1);
    recordInvoices(state, *database.db);
}
BENCHMARK(BM_SqliteSaveXMLRecibidoToSAT)->Unit(benchmark::kMillisecond)->Iterations(2);

std::string rawAttribute(xmlNodePtr node, const char* name) {
    xmlChar* v = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    xmlFree(v);
    return out;
}

xmlNodePtr rawChild(xmlNodePtr node, const char* name) {
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, reinterpret_cast<const xmlChar*>(name)) == 0) return c;
    return nullptr;
}

// The same work by hand, writing the same rows with the same values: libxml2 parsing, the values
// taken from the tree; in one transaction per file the look-ups those values need (the UUID not
// registered yet, the three catalogue texts of the header, the document or operation the UUID
// is linked to, the texts of the product-service and unit keys, each once per file), the
// register row (its key read back), each concept row (its key read back) and its tax row, by raw
// prepared libpq statements; and the same file move.
void BM_RawLibpqParseAndInsert(benchmark::State& state) {
    ServerModel database(1);
    RawPg pg(state);
    pg.prepare("raw_sat_held", "SELECT docsatid FROM docdocumentcfdisat WHERE uuid = $1");
    pg.prepare("raw_sat_forma", "SELECT value FROM vwcboanexo20v33_formapago WHERE clave = $1");
    pg.prepare("raw_sat_metodo", "SELECT value FROM vwcboanexo20v33_metododepago WHERE clave = $1");
    pg.prepare("raw_sat_uso", "SELECT value FROM vwcboanexo20v33_usocfdi WHERE clave = $1");
    pg.prepare("raw_sat_operation",
               "SELECT financialoperationid FROM docdocumentcfd WHERE cfdifoliofiscal = $1 AND "
               "financialoperationid > 0");
    pg.prepare("raw_sat_document",
               "SELECT documentid FROM docdocumentcfd WHERE cfdifoliofiscal = $1 AND documentid > 0");
    pg.prepare("raw_sat_product", "SELECT descripcion FROM engrefclaveprodserv WHERE clave = $1");
    pg.prepare("raw_sat_unit", "SELECT nombre FROM engrefclaveunidad WHERE clave = $1");
    pg.prepare("raw_sat_header",
               "INSERT INTO docdocumentcfdisat (ownedbusinessentityid, uuid, fechacertificacion, fechaemision, "
               "subtotal, total, razonsocial, rfcemisor, rfcpac, rfcreceptor, status, tipoemisionid, xmlfilename, "
               "tipocomprobante, serie, folio, moneda, tipocambio, formadepago, condicionesdepago, metododepago, "
               "usocfdi, descuento, iva0, iva16, ieps, ivaretenido, isrretenido, deletedon, deletedby, version, "
               "ivareconstituida, errorivareconstituida, documentid) VALUES (1, $1, $2, $3, $4, $5, $6, $7, $8, $9, "
               "'Vigente', 0, $10, 'I - Ingreso', $11, $12, $13, $14, $15, NULL, $16, $17, 0, 0, $18, 0, 0, 0, "
               "NULL, 0, $19, -1, NULL, $20) RETURNING docsatid");
    pg.prepare("raw_sat_line",
               "INSERT INTO docdocumentitemcfdisat (docsatid, cantidad, unidad, noidentificacion, descripcion, "
               "valorunitario, importe, ivaperc, iepsperc, productid, expensetypeid, claveprodserv, claveunidad, "
               "descuento, ivatrasladado, iepstrasladado, isrretenido, ivaretenido, iepsretenido) VALUES ($1, $2, $3, "
               "$4, $5, $6, $7, 0.16, 0, 0, 0, $8, $9, 0, $10, 0, 0, 0, 0) RETURNING itemid");
    pg.prepare("raw_sat_tax",
               "INSERT INTO docdocumentitemtaxcfdisat (docsatid, itemid, impuesto, tipofactor, tasaocuota, base, "
               "importe, retencion) VALUES ($1, $2, $3, $4, $5, $6, $7, 0)");
    // The first column of the first row of a prepared look-up ("" when there is none).
    auto lookUp = [&pg](const char* name, const std::string& value) {
        PGresult* res = pg.run(name, {value.c_str()});
        std::string out = PQntuples(res) > 0 ? PQgetvalue(res, 0, 0) : "";
        PQclear(res);
        return out;
    };
    auto stamp = [](std::string text) {
        if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
        return text;
    };
    for (auto _ : state) {
        state.PauseTiming();
        clearSatRegister(*database.db);
        const auto paths = placeInvoices();
        state.ResumeTiming();
        for (const std::string& path : paths) {
            xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
            xmlNodePtr root = xmlDocGetRootElement(doc);
            xmlNodePtr seal = rawChild(rawChild(root, "Complemento"), "TimbreFiscalDigital");
            xmlNodePtr issuer = rawChild(root, "Emisor");
            xmlNodePtr receiver = rawChild(root, "Receptor");
            const std::string uuid = rawAttribute(seal, "UUID");
            pg.exec("BEGIN");
            if (!lookUp("raw_sat_held", uuid).empty()) state.SkipWithError("the UUID was registered already");
            std::string linked = lookUp("raw_sat_operation", uuid);
            if (linked.empty()) linked = lookUp("raw_sat_document", uuid);
            if (linked.empty()) linked = "0";
            const std::string forma = lookUp("raw_sat_forma", rawAttribute(root, "FormaPago"));
            const std::string metodo = lookUp("raw_sat_metodo", rawAttribute(root, "MetodoPago"));
            const std::string uso = lookUp("raw_sat_uso", rawAttribute(receiver, "UsoCFDI"));
            const std::vector<std::string> header = {
                uuid,
                stamp(rawAttribute(seal, "FechaTimbrado")),
                stamp(rawAttribute(root, "Fecha")),
                rawAttribute(root, "SubTotal"),
                rawAttribute(root, "Total"),
                rawAttribute(issuer, "Nombre"),
                rawAttribute(issuer, "Rfc"),
                rawAttribute(seal, "RfcProvCertif"),
                rawAttribute(receiver, "Rfc"),
                fs::path(path).filename().string(),
                rawAttribute(root, "Serie"),
                rawAttribute(root, "Folio"),
                rawAttribute(root, "Moneda"),
                rawAttribute(root, "TipoCambio"),
                forma.substr(0, 50),
                metodo.substr(0, 50),
                uso.substr(0, 50),
                rawAttribute(rawChild(root, "Impuestos"), "TotalImpuestosTrasladados"),
                rawAttribute(root, "Version"),
                linked};
            std::vector<const char*> values;
            for (const std::string& v : header) values.push_back(v.c_str());
            PGresult* res = pg.run("raw_sat_header", values);
            const std::string id = PQntuples(res) == 1 ? PQgetvalue(res, 0, 0) : "0";
            PQclear(res);
            std::map<std::string, std::string> products;
            std::map<std::string, std::string> units;
            auto keyText = [&](std::map<std::string, std::string>& known, const char* name, const std::string& key) {
                auto it = known.find(key);
                if (it == known.end()) it = known.emplace(key, lookUp(name, key)).first;
                return key + " - " + it->second;
            };
            for (xmlNodePtr c = rawChild(root, "Conceptos")->children; c; c = c->next) {
                if (c->type != XML_ELEMENT_NODE) continue;
                xmlNodePtr tax = rawChild(rawChild(rawChild(c, "Impuestos"), "Traslados"), "Traslado");
                const std::vector<std::string> line = {
                    id,
                    rawAttribute(c, "Cantidad"),
                    rawAttribute(c, "Unidad"),
                    rawAttribute(c, "NoIdentificacion"),
                    rawAttribute(c, "Descripcion"),
                    rawAttribute(c, "ValorUnitario"),
                    rawAttribute(c, "Importe"),
                    keyText(products, "raw_sat_product", rawAttribute(c, "ClaveProdServ")),
                    keyText(units, "raw_sat_unit", rawAttribute(c, "ClaveUnidad")),
                    rawAttribute(tax, "Importe")};
                values.clear();
                for (const std::string& v : line) values.push_back(v.c_str());
                res = pg.run("raw_sat_line", values);
                const std::string item = PQntuples(res) == 1 ? PQgetvalue(res, 0, 0) : "0";
                PQclear(res);
                const std::vector<std::string> taxRow = {id,
                                                         item,
                                                         rawAttribute(tax, "Impuesto"),
                                                         rawAttribute(tax, "TipoFactor"),
                                                         rawAttribute(tax, "TasaOCuota"),
                                                         rawAttribute(tax, "Base"),
                                                         rawAttribute(tax, "Importe")};
                values.clear();
                for (const std::string& v : taxRow) values.push_back(v.c_str());
                PQclear(pg.run("raw_sat_tax", values));
            }
            pg.exec("COMMIT");
            xmlFreeDoc(doc);
            const fs::path processed = invoiceFolder() / "Procesado";
            fs::create_directories(processed);
            fs::copy_file(path, processed / fs::path(path).filename(), fs::copy_options::overwrite_existing);
            fs::remove(path);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    fs::remove_all(invoiceFolder());
}
BENCHMARK(BM_RawLibpqParseAndInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (!serverAddress()) {
        std::puts("bench_postgresql_documents: DOCUMENTS_TEST_POSTGRESQL names no server; nothing measured.");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    BenchServerDatabase database;
    server = &database;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}
