/*
 * Fills a new database with the demo rows by running an embedded SQL script inside one
 * transaction. The script is looked up first, then the tables are checked for existing data, and
 * the commit comes last, so an error on the way leaves before it. The raw-handle overload wraps
 * its connection and follows the same path.
 */
#include "platform/db/Demo.h"

#include <cstring>
#include <string>

#include "platform/db/EmbeddedFiles.h"
#include "platform/db/SchemaTransaction.h"
#include "platform/db/SqlExec.h"
#include "platform/db/SqliteSchemaConnection.h"
#include "platform/engine/TextCollation.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

std::string embeddedText(const char* name) {
    for (std::size_t i = 0; i < detail::kEmbeddedFileCount; ++i) {
        const detail::EmbeddedFile& file = detail::kEmbeddedFiles[i];
        // The text is built from the stored size, not up to a terminating zero.
        if (std::strcmp(file.name, name) == 0) return std::string(reinterpret_cast<const char*>(file.bytes), file.size);
    }
    std::string message = "Falta el guion interno ";
    message += name;
    rt::raise(detail::kDatabaseError, message);
}

}  // namespace

// Business entities 1 and 2 are allowed to exist already; one with a higher id, or a single
// document, makes the call refuse.
void addDemoData(SchemaConnection& db) {
    // The schema's text columns use the data layer's collation.
    if (sqlite3* file = db.sqliteHandle()) engine::registerTextCollation(file);
    std::string script = embeddedText("demo.sql");
    SchemaTransaction transaction(db, "demo");
    // The demo takes fixed ids; a database in use would clash with them or be mixed up.
    if (db.queryInt("SELECT COUNT(*) FROM docDocument") > 0 ||
        db.queryInt("SELECT COUNT(*) FROM orgBusinessEntity WHERE BusinessEntityID > 2") > 0) {
        rt::raise(
            detail::kDatabaseError,
            "La base de datos ya tiene datos propios; los datos de demostración solo se agregan a una base nueva");
    }
    db.execScript(script, "Error al agregar los datos de demostración");
    transaction.commit();
}

void addDemoData(sqlite3* db) {
    SqliteSchemaConnection c(db);
    addDemoData(c);
}

}  // namespace platform::db
