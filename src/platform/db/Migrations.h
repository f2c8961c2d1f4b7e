// Versioned schema migrations and the upgrade that brings a database up to this program's
// version, on an SQLite file or a PostgreSQL server (the same files, read for the server by
// PgSchemaConverter). Every migration runs in its own transaction (a savepoint when the caller
// already has one open) and is recorded in engSchemaVersion; a failing migration leaves nothing
// behind. A database recorded at a version newer than the program's last migration is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {
class PgConnection;
}

namespace platform::db {

struct Migration {
    int version = 0;   // from the file name: "0004_views.sql" is version 4
    std::string name;  // "0004_views"
    std::string sql;   // plain SQLite statements
    // A migration written as code instead (run inside the migration's transaction); when set,
    // `sql` is not used.
    std::function<void(sqlite3* db)> code = {};
    // For a code migration: SQLite text that a server database runs in its place. The code
    // migrations repair SQLite files (collations, a moved column); a server schema is made right
    // from the start, so an empty text only records the migration there.
    std::string serverSql = {};
    // For a code migration, what a server also runs after `serverSql`, in PostgreSQL's own terms
    // (the rights of roles, which a file has not).
    std::function<void(engine::PgConnection& server)> serverCode = {};
};

class SchemaConnection;

// The migrations compiled into the program, in version order.
const std::vector<Migration>& builtinMigrations();

// Highest version recorded in engSchemaVersion; 0 for a database never migrated.
int schemaVersion(sqlite3* db);
int schemaVersion(SchemaConnection& db);

// Number of migrations of `list` not yet recorded in the database.
int pendingMigrations(sqlite3* db, const std::vector<Migration>& list = builtinMigrations());
int pendingMigrations(SchemaConnection& db, const std::vector<Migration>& list = builtinMigrations());

// Applies every migration of `list` that the database has not recorded, in version order, each
// in its own transaction. Returns how many ran (0 when the database is up to date). A failure
// rolls that migration back and throws rt::Error with the database's message; the migrations
// before it stay applied. A database recorded at a version above the list's last one was made by
// a newer program: it is refused with rt::Error, changing nothing.
int applyMigrations(sqlite3* db, const std::vector<Migration>& list = builtinMigrations());
int applyMigrations(SchemaConnection& db, const std::vector<Migration>& list = builtinMigrations());

struct UpgradeSteps {
    // Migrations to apply; nullptr means the built-in list.
    const std::vector<Migration>* migrations = nullptr;
    // Applies the module's setup catalogue (ribbon rows, module parameters) inside the upgrade's
    // transaction; may be empty. `db` is null on a server database.
    std::function<void(sqlite3* db, std::int32_t moduleId)> applySetup;
};

// Brings the database up to the library's version for one module: when engDLLVersion already
// holds `dllVersion` for (productId, dllName, moduleId) and no migration is pending, returns
// false at once. Otherwise, in one transaction, applies the pending migrations, then the setup
// catalogue, then records the version, and returns true. Any failure rolls the whole upgrade back
// and throws rt::Error.
bool ArrangeDBNewDLLVersion(sqlite3* db, std::int32_t productId, const std::string& dllName,
                            const std::string& dllVersion, std::int32_t moduleId, const UpgradeSteps& steps = {});
bool ArrangeDBNewDLLVersion(SchemaConnection& db, std::int32_t productId, const std::string& dllName,
                            const std::string& dllVersion, std::int32_t moduleId, const UpgradeSteps& steps = {});

}  // namespace platform::db
