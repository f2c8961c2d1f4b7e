// The suite's whole schema in a test's new database, copied from one database migrated once per
// program: applying every migration takes a hundred times longer than copying the result, and
// most tests start from it.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/TextCollation.h"

namespace testsupport {

// Every migration applied to `db`, which must be new and empty (an in-memory database, say). The
// same as platform::db::applyMigrations on it, built once.
inline void applySchema(engine::DataLayer& db) {
    static sqlite3* const migrated = [] {
        sqlite3* made = nullptr;
        if (sqlite3_open(":memory:", &made) != SQLITE_OK) throw std::runtime_error("no in-memory database");
        platform::db::applyMigrations(made);
        return made;
    }();
    sqlite3* to = db.nativeHandle();
    if (!engine::registerTextCollation(to)) throw std::runtime_error("no text collation");
    sqlite3_backup* copy = sqlite3_backup_init(to, "main", migrated, "main");
    if (!copy) throw std::runtime_error(std::string("schema copy: ") + sqlite3_errmsg(to));
    const int step = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (step != SQLITE_DONE) throw std::runtime_error(std::string("schema copy: ") + sqlite3_errstr(step));
}

}  // namespace testsupport
