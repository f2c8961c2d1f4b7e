// The PostgreSQL server the tests run against, named by DOCUMENTS_TEST_POSTGRESQL (a
// postgresql:// address; scripts/test-postgresql starts a throw-away server and sets it). Each
// test works in a schema of its own, with the Jet dialect installed, dropped at the end.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgJetDialect.h"

namespace pgtest {

inline const char* serverAddress() {
    const char* url = std::getenv("DOCUMENTS_TEST_POSTGRESQL");
    return url && *url ? url : nullptr;
}

// The data layer on the server, working in a fresh schema; dropping the schema takes everything
// the test made. `db` is its server connection.
class Schema {
public:
    Schema() {
        static std::atomic<int> counter{0};
        layer = engine::DataLayer::openServer(serverAddress());
        db = layer->server();
        name = "jt_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        db->execNative("CREATE SCHEMA " + name + "; SET search_path TO " + name + ", pg_catalog");
        engine::installPgJetDialect(*db);
    }
    ~Schema() {
        try {
            if (db->transactionDepth() > 0) db->execNative("ROLLBACK");
            db->execNative("DROP SCHEMA " + name + " CASCADE");
        } catch (...) {  // the server went away: nothing left to drop
        }
    }
    // A second connection to the same schema: another user of the same database.
    std::unique_ptr<engine::PgConnection> anotherUser() const {
        auto other = engine::PgConnection::open(serverAddress());
        other->execNative("SET search_path TO " + name + ", pg_catalog");
        return other;
    }
    // The data layer of another user of the same schema.
    std::shared_ptr<engine::DataLayer> anotherLayer() const {
        auto other = engine::DataLayer::openServer(serverAddress());
        other->server()->execNative("SET search_path TO " + name + ", pg_catalog");
        return other;
    }
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    std::shared_ptr<engine::DataLayer> layer;
    engine::PgConnection* db = nullptr;
    std::string name;
};

}  // namespace pgtest

// Skips the test when no server is named.
#define PGTEST_REQUIRE_SERVER()                                                                    \
    do {                                                                                           \
        if (!pgtest::serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server"; \
    } while (0)
