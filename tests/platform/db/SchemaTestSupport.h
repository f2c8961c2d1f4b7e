// A raw SQLite connection for the schema tests, with helpers to read one value or a whole
// result as text, and a file's bytes.
#pragma once

#include <sqlite3.h>

#include <cstdio>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Migrations.h"
#include "platform/engine/TextCollation.h"

namespace schematest {

// Joins pieces of SQL text.
inline std::string cat(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) text.append(part);
    return text;
}

class Db {
public:
    explicit Db(const std::string& path = ":memory:") {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot open " + path);
        sqlite3_exec(db_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        engine::registerTextCollation(db_);  // the schema's text columns use it
    }
    ~Db() { sqlite3_close_v2(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    sqlite3* get() const { return db_; }

    void exec(const std::string& sql) const {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(text + " in: " + sql);
        }
    }

    // Every row of `sql`, each as its columns joined by "|" (Null as "NULL").
    std::vector<std::string> rows(const std::string& sql) const {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        }
        std::vector<std::string> out;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                if (i) row += "|";
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row += text ? reinterpret_cast<const char*>(text) : "NULL";
            }
            out.push_back(row);
        }
        std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        if (!error.empty()) throw std::runtime_error(error + " in: " + sql);
        return out;
    }

    // First column of the first row, "" when there is none.
    std::string value(const std::string& sql) const {
        auto r = rows(sql);
        return r.empty() ? std::string() : r.front().substr(0, r.front().find('|'));
    }

    // The schema and the content of every table, for comparing a database before and after.
    std::vector<std::string> snapshot() const {
        std::vector<std::string> out = rows("SELECT type, name, sql FROM sqlite_master ORDER BY type, name");
        for (const std::string& table : rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
            for (const std::string& row : rows("SELECT * FROM \"" + table + "\"")) out.push_back(table + ": " + row);
        }
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// The whole content of a file, "" when it cannot be read.
inline std::string fileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string bytes;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// Brings `db` up to just before the built-in migration whose name holds `step`, so that a test can
// write the rows that step finds. The step, or null (nothing applied) when no migration has that
// name.
inline const platform::db::Migration* migrateUpTo(const Db& db, std::string_view step) {
    std::vector<platform::db::Migration> before;
    for (const platform::db::Migration& m : platform::db::builtinMigrations()) {
        if (m.name.find(step) != std::string::npos) {
            platform::db::applyMigrations(db.get(), before);
            return &m;
        }
        before.push_back(m);
    }
    return nullptr;
}

}  // namespace schematest
