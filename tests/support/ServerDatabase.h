// A fresh PostgreSQL database with the suite's schema (and, when asked, the demo company) on the
// server DOCUMENTS_TEST_POSTGRESQL names (scripts/test-postgresql starts a throw-away one).
// The schema is built once in a template database named after what makes it (the migrations, the
// demo script, the server functions; the demo's also after the day, as its dates count from it),
// kept on the server for every later test program and shard, and each ServerDatabase is a copy
// of it (CREATE DATABASE … TEMPLATE), dropped when the object goes: a copy takes a fraction of a
// second where applying the migrations takes seconds.
//
//     SERVERDB_REQUIRE_SERVER();
//     serverdb::ServerDatabase db(serverdb::WithDemo);
//     auto layer = db.open();  // engine::DataLayer over it
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/Demo.h"
#include "platform/db/Migrations.h"
#include "platform/db/NewServerDatabase.h"
#include "platform/db/PgSchemaFunctions.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgJetDialect.h"
#include "runtime/Error.h"

namespace serverdb {

enum Contents { SchemaOnly, WithDemo };

inline const char* serverAddress() {
    const char* url = std::getenv("DOCUMENTS_TEST_POSTGRESQL");
    return url && *url ? url : nullptr;
}

// The address of the server's database `name`: the test address with its database replaced.
inline std::string addressOf(const std::string& name) {
    const std::string url = serverAddress();
    const std::size_t slash = url.find('/', url.find("://") + 3);
    const std::size_t end = url.find_first_of("?#", slash + 1);
    return url.substr(0, slash + 1) + name + (end == std::string::npos ? std::string() : url.substr(end));
}

// Statements outside a transaction on the test address's own database (CREATE / DROP DATABASE).
inline void onServer(const std::string& sql) { engine::PgConnection::open(serverAddress())->execNative(sql); }

namespace detail {

// FNV-1a over the texts that make the schema: a change of any of them names a new template.
inline std::string schemaFingerprint() {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::string_view text) {
        for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    };
    for (const platform::db::Migration& m : platform::db::builtinMigrations()) {
        mix(m.name);
        mix(m.sql);
        mix(m.serverSql);
    }
    mix(platform::db::PgSchemaFunctions::script());
    mix(engine::pgJetDialectScript());
    mix(platform::db::demoScript());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The template of a kind, made by the first program that needs it while the others wait on a
// server lock; a template is complete once its comment says so.
inline std::string templateName(Contents contents) {
    static std::mutex mutex;
    static std::string names[2];
    std::lock_guard<std::mutex> lock(mutex);
    std::string& name = names[contents];
    if (!name.empty()) return name;
    // The demo's dates count from the day it is made: a demo template serves its day only.
    std::string day;
    if (contents == WithDemo) {
        char text[16];
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(text, sizeof text, "_%Y%m%d", &local);
        day = text;
    }
    const std::string made =
        "documents_tpl_" + schemaFingerprint() + (contents == WithDemo ? "_demo" + day : "_schema");
    auto admin = engine::PgConnection::open(serverAddress());
    admin->execNative("SELECT pg_advisory_lock(5452006180)");
    try {
        bool complete = true;
        try {
            admin->execNative("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_database d WHERE d.datname = '" + made +
                              "' AND shobj_description(d.oid, 'pg_database') = 'complete') THEN "
                              "RAISE EXCEPTION 'no template'; END IF; END $$");
        } catch (const rt::Error&) {
            complete = false;
        }
        if (!complete) {
            admin->execNative("DROP DATABASE IF EXISTS " + made + " WITH (FORCE)");
            admin->execNative("CREATE DATABASE " + made);
            {
                auto db = engine::PgConnection::open(addressOf(made));
                const std::filesystem::path files =
                    std::filesystem::temp_directory_path() / ("documents-serverdb-" + std::to_string(::getpid()));
                platform::db::buildServerSchema(*db, contents == WithDemo, (files / "demo").string());
                std::error_code ec;
                std::filesystem::remove_all(files, ec);
            }
            admin->execNative("COMMENT ON DATABASE " + made + " IS 'complete'");
        }
    } catch (...) {
        admin->execNative("SELECT pg_advisory_unlock(5452006180)");
        throw;
    }
    admin->execNative("SELECT pg_advisory_unlock(5452006180)");
    name = made;
    return name;
}

}  // namespace detail

class ServerDatabase {
public:
    explicit ServerDatabase(Contents contents = SchemaOnly) {
        static std::atomic<int> counter{0};
        const std::string from = detail::templateName(contents);
        name = "documents_t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        onServer("DROP DATABASE IF EXISTS " + name);
        // A file copy: quicker than the WAL-logged copy for a small database on a test server.
        onServer("CREATE DATABASE " + name + " TEMPLATE " + from + " STRATEGY FILE_COPY");
        address = addressOf(name);
    }
    ~ServerDatabase() {
        try {
            onServer("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
        } catch (...) {
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    // The data layer over the copy (another connection each call: another user).
    std::shared_ptr<engine::DataLayer> open() const { return engine::DataLayer::openServer(address); }

    std::string name;
    std::string address;  // postgresql://… of the copy
};

}  // namespace serverdb

// Skips the test when no server is named.
#define SERVERDB_REQUIRE_SERVER()                                                                    \
    do {                                                                                             \
        if (!serverdb::serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server"; \
    } while (0)
