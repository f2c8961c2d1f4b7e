// The database the schema code works on, a SQLite file or a PostgreSQL server: the migration
// runner, the upgrade, the demo and the catalogues' transaction go through it. Script and
// statement text is SQLite's (the schema's own files); the server reads it through
// PgSchemaConverter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/db/SqlExec.h"

struct sqlite3;

namespace engine {
class PgConnection;
}

namespace platform::db {

class SchemaConnection {
public:
    virtual ~SchemaConnection() = default;

    // Every statement of `sql`; raises rt::Error("<context>: <the database's message>").
    virtual void execScript(const std::string& sql, std::string_view context) = 0;
    // One statement with `params` bound to its "?" in order.
    virtual void execBound(const std::string& sql, std::initializer_list<detail::Param> params) = 0;
    // First column of the first row; nullopt when there is no row or it is Null.
    virtual std::optional<std::string> queryText(const std::string& sql,
                                                 std::initializer_list<detail::Param> params = {}) = 0;
    virtual std::int64_t queryInt(const std::string& sql, std::int64_t whenNone = 0) = 0;
    // A table or view of that name (case ignored).
    virtual bool tableExists(std::string_view name) = 0;

    // A transaction when none is open, else a savepoint called `name` inside the open one.
    virtual void beginTransaction(const std::string& name) = 0;
    virtual void commitTransaction(const std::string& name) = 0;
    virtual void rollbackTransaction(const std::string& name) noexcept = 0;

    // The file connection, or null on a server.
    virtual sqlite3* sqliteHandle() const noexcept { return nullptr; }
    // The server connection, or null on a file.
    virtual engine::PgConnection* server() const noexcept { return nullptr; }
};

}  // namespace platform::db
