// A fresh PostgreSQL database with the suite's schema (and, when asked, the demo company) on the
// server DOCUMENTS_TEST_POSTGRESQL names (scripts/test-postgresql starts a throw-away one).
// The schema is built once per test program in a template database and each ServerDatabase is a
// copy of it (CREATE DATABASE … TEMPLATE), dropped when the object goes: a copy takes a fraction
// of a second where applying the migrations takes seconds.
//
//     SERVERDB_REQUIRE_SERVER();
//     serverdb::ServerDatabase db(serverdb::WithDemo);
//     auto layer = db.open();  // engine::DataLayer over it
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "platform/db/NewServerDatabase.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"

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

// The templates of this program: made on first use, dropped when the program ends.
class Templates {
public:
    static Templates& instance() {
        static Templates t;
        return t;
    }
    const std::string& name(Contents contents) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string& name = contents == WithDemo ? demo_ : schema_;
        if (name.empty()) {
            const std::string made =
                "documents_tpl_" + std::to_string(::getpid()) + (contents == WithDemo ? "_demo" : "_schema");
            onServer("DROP DATABASE IF EXISTS " + made);
            onServer("CREATE DATABASE " + made);
            try {
                auto db = engine::PgConnection::open(addressOf(made));
                const std::filesystem::path files =
                    std::filesystem::temp_directory_path() / ("documents-serverdb-" + std::to_string(::getpid()));
                platform::db::buildServerSchema(*db, contents == WithDemo, (files / "demo").string());
                std::error_code ec;
                std::filesystem::remove_all(files, ec);
            } catch (...) {
                onServer("DROP DATABASE IF EXISTS " + made);
                throw;
            }
            name = made;
        }
        return name;
    }
    ~Templates() {
        for (const std::string& name : {schema_, demo_}) {
            if (name.empty()) continue;
            try {
                onServer("DROP DATABASE IF EXISTS " + name);
            } catch (...) {  // the server is gone with it
            }
        }
    }

private:
    std::mutex mutex_;
    std::string schema_, demo_;
};

}  // namespace detail

class ServerDatabase {
public:
    explicit ServerDatabase(Contents contents = SchemaOnly) {
        static std::atomic<int> counter{0};
        const std::string& from = detail::Templates::instance().name(contents);
        name = "documents_t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
        onServer("DROP DATABASE IF EXISTS " + name);
        onServer("CREATE DATABASE " + name + " TEMPLATE " + from);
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
