#include "platform/db/Demo.h"

#include <cstring>
#include <string>

#include "platform/db/EmbeddedFiles.h"
#include "platform/db/SqlExec.h"
#include "platform/engine/TextCollation.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

std::string embeddedText(const char* name) {
    for (std::size_t i = 0; i < detail::kEmbeddedFileCount; ++i) {
        const detail::EmbeddedFile& file = detail::kEmbeddedFiles[i];
        if (std::strcmp(file.name, name) == 0) return std::string(reinterpret_cast<const char*>(file.bytes), file.size);
    }
    std::string message = "Falta el guion interno ";
    message += name;
    rt::raise(detail::kDatabaseError, message);
}

}  // namespace

void addDemoData(sqlite3* db) {
    engine::registerTextCollation(db);  // the schema's text columns use it
    std::string script = embeddedText("demo.sql");
    detail::Transaction transaction(db, "demo");
    // The demo takes fixed ids; a database in use would clash with them or be mixed up.
    if (detail::queryInt(db, "SELECT COUNT(*) FROM docDocument") > 0 ||
        detail::queryInt(db, "SELECT COUNT(*) FROM orgBusinessEntity WHERE BusinessEntityID > 2") > 0) {
        rt::raise(
            detail::kDatabaseError,
            "La base de datos ya tiene datos propios; los datos de demostración solo se agregan a una base nueva");
    }
    detail::execScript(db, script, "Error al agregar los datos de demostración");
    transaction.commit();
}

}  // namespace platform::db
