// A small in-memory database with the suite's schema, an engine over it handed to the records,
// and a message recorder in place of the message boxes.
//
// With DOCUMENTS_TEST_ON_SERVER set (the ctest entries labelled "postgresql" set it), the same
// tests run on the PostgreSQL server DOCUMENTS_TEST_POSTGRESQL names: one copy of the schema per
// program, each test on a connection of its own inside a transaction rolled back at its end (the
// key sequences put back too), so that every test starts from the schema as the migrations left
// it, as an in-memory database does. Without a server named, such a run skips every test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "model/DocumentItemExtraFields.h"
#include "model/EngineAccess.h"
#include "platform/db/PgSchemaConverter.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PgConnection.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Variant.h"
#include "support/SchemaCopy.h"
#include "support/ServerDatabase.h"

// A Long (32-bit) value, as the records' id columns take it.
inline rt::Variant L(std::int32_t v) { return rt::Variant(v); }

namespace modeldb {

// Whether this run puts the tests' databases on the server.
inline bool onServer() {
    const char* flag = std::getenv("DOCUMENTS_TEST_ON_SERVER");
    return flag && *flag && std::string(flag) != "0";
}

// Skips the whole program when it is to run on the server and no server is named.
class ServerRunCheck : public ::testing::Environment {
public:
    void SetUp() override {
        if (onServer() && !serverdb::serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server";
    }
};
inline ::testing::Environment* const serverRunCheck = ::testing::AddGlobalTestEnvironment(new ServerRunCheck);

// The program's database on the server and its one connection, which each test's data layer
// shares: a connection of its own per test would start a server process with nothing known yet.
class ServerRun {
public:
    static ServerRun& instance() {
        static ServerRun run;
        return run;
    }
    // A data layer inside a transaction of the program's, which the data layer's levels join.
    // A test that sets up afresh gets a fresh database again, as a new in-memory one would be.
    std::shared_ptr<engine::DataLayer> open() {
        if (open_) close();
        connection_->execNative("BEGIN");
        open_ = true;
        return engine::DataLayer::openServer(connection_);
    }
    // Everything the test wrote undone, its keys handed out again.
    void close() {
        open_ = false;
        try {
            while (connection_->transactionDepth() > 0) connection_->rollbackTransaction();
        } catch (const rt::Error&) {  // the ROLLBACK below ends them all
        }
        connection_->execNative("ROLLBACK; " + sequencesBack_);
    }

private:
    ServerRun() : connection_(engine::PgConnection::open(database_.address)) {
        const engine::PgRows sequences = connection_->queryNative(
            "SELECT format('%I.%I', schemaname, sequencename), coalesce(last_value, start_value), "
            "last_value IS NOT NULL FROM pg_sequences");
        for (const auto& row : sequences.rows)
            sequencesBack_ += (sequencesBack_.empty() ? "SELECT " : ", ") + std::string("setval(") +
                              engine::quoteText(rt::CStr(row[0])) + ", " + rt::CStr(row[1]) + ", " +
                              (row[2].toDouble() != 0 ? "true" : "false") + ")";
    }
    serverdb::ServerDatabase database_;
    std::shared_ptr<engine::PgConnection> connection_;
    std::string sequencesBack_;  // a statement putting every sequence back as the copy has it
    bool open_ = false;
};

}  // namespace modeldb

class ModelDb : public ::testing::Test {
protected:
    void SetUp() override {
        if (modeldb::onServer()) {
            db = modeldb::ServerRun::instance().open();
        } else {
            db = engine::DataLayer::open(":memory:");
            testsupport::applySchema(*db);
        }
        engine::Session session;
        session.UserID = 7;
        eng = engine::Engine::create(db, session);
        model::useEngine(eng);
        model::DocumentItemExtraFields::reset();
    }
    void TearDown() override {
        model::useEngine(nullptr);
        model::DocumentItemExtraFields::reset();
        if (db && db->server()) modeldb::ServerRun::instance().close();
    }

    rt::Variant scalar(const std::string& sql, const engine::Params& params = {}) {
        return db->ExecuteScalar(sql, params);
    }
    // A statement of the test; on the server a trigger the test adds (SQLite text) is written as
    // the server's, as the schema's own triggers are.
    void exec(const std::string& sql, const engine::Params& params = {}) {
        if (db->server() && params.empty() && sql.starts_with("CREATE TRIGGER")) {
            for (const std::string& statement : platform::db::PgSchemaConverter::convertScript(sql))
                db->server()->execNative(statement);
            return;
        }
        if (db->server() && params.empty() && sql.starts_with("DROP TRIGGER ")) {  // the server names its table
            for (const auto& row :
                 db->server()
                     ->queryNative("SELECT format('DROP TRIGGER %I ON %s', tgname, "
                                   "tgrelid::regclass) FROM pg_trigger WHERE tgname = lower($1)",
                                   {rt::Variant(sql.substr(sql.starts_with("DROP TRIGGER IF EXISTS ") ? 23 : 13))})
                     .rows)
                db->server()->execNative(rt::CStr(row[0]));
            return;
        }
        db->ExecuteNonQuery(sql, params);
    }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};
