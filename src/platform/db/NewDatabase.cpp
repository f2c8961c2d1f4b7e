#include "NewDatabase.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "Demo.h"
#include "Migrations.h"
#include "SqlExec.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

void removeDatabaseFiles(const std::string& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(file + suffix, ignored);
    }
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

}  // namespace

void createNewDatabase(const std::string& file, bool demo) {
    if (file.empty()) rt::raise(detail::kDatabaseError, "Falta el nombre del archivo de la base de datos");
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        rt::raise(detail::kDatabaseError, "El archivo ya existe: " + file);
    }
    try {
        Connection c;
        if (sqlite3_open_v2(file.c_str(), &c.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                            nullptr) != SQLITE_OK) {
            std::string message = c.db ? sqlite3_errmsg(c.db) : "sin memoria";
            rt::raise(detail::kDatabaseError, "No se pudo crear " + file + ": " + message);
        }
        sqlite3_busy_timeout(c.db, 5000);
        detail::execScript(c.db, "PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON",
                           "No se pudo preparar la base de datos");
        applyMigrations(c.db);
        if (demo) addDemoData(c.db);
    } catch (...) {
        removeDatabaseFiles(file);
        throw;
    }
}

}  // namespace platform::db
