// The schema code's connection over an SQLite file: the statements run as they are written.
#pragma once

#include <memory>
#include <vector>

#include "platform/db/SchemaConnection.h"

namespace platform::db {

// Runs schema code on an SQLite handle that it borrows: nothing here closes it, so it must stay
// open as long as this object. Scopes still open when the object goes are rolled back through that
// handle.
class SqliteSchemaConnection final : public SchemaConnection {
public:
    explicit SqliteSchemaConnection(sqlite3* db) : db_(db) {}

    void execScript(const std::string& sql, std::string_view context) override;
    void execBound(const std::string& sql, std::initializer_list<detail::Param> params) override;
    std::optional<std::string> queryText(const std::string& sql,
                                         std::initializer_list<detail::Param> params = {}) override;
    std::int64_t queryInt(const std::string& sql, std::int64_t whenNone = 0) override;
    bool tableExists(std::string_view name) override;
    void beginTransaction(const std::string& name) override;
    void commitTransaction(const std::string& name) override;
    void rollbackTransaction(const std::string& name) noexcept override;
    sqlite3* sqliteHandle() const noexcept override { return db_; }

private:
    sqlite3* db_;
    // Held by pointer because a Transaction can be neither copied nor moved, and a growing vector
    // has to relocate its elements.
    std::vector<std::unique_ptr<detail::Transaction>> open_;  // innermost last
};

}  // namespace platform::db
