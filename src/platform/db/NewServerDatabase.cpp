/*
 * Fills an empty PostgreSQL database with the suite's schema and, on request, the demo company.
 * The database work is one transaction; the demo's CSD files, which no rollback reaches, wait in a
 * staging folder and are placed only after the commit. The staging folder's name, derived from the
 * base path, links the two stages, so both must be given the same base.
 */
#include "platform/db/NewServerDatabase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/db/Demo.h"
#include "platform/db/DemoCfdiFiles.h"
#include "platform/db/DemoCsd.h"
#include "platform/db/Migrations.h"
#include "platform/db/PgSchemaConnection.h"
#include "platform/db/SchemaTransaction.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"

namespace platform::db {

namespace fs = std::filesystem;

namespace {

std::string stagingFolderOf(const std::string& base) { return base + "-CFDi.new"; }

}  // namespace

std::string serverDatabaseName(const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const std::size_t slash = url.find('/', scheme + 3);
    if (slash == std::string::npos) return {};
    const std::size_t end = url.find_first_of("?#", slash + 1);
    return url.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
}

void buildServerSchema(engine::PgConnection& server, bool demo, const std::string& demoFilesBase) {
    PgSchemaConnection db(server);
    SchemaTransaction transaction(db, "new_database");
    // Views and partitioned tables count too; jetcolumnspelling alone does not make a database
    // count as used.
    const std::int64_t tables = db.queryInt(
        "SELECT COUNT(*) FROM pg_class WHERE relkind IN ('r', 'v', 'p') "
        "AND relnamespace = to_regnamespace(current_schema()) AND relname <> 'jetcolumnspelling'");
    if (tables > 0)
        rt::raise(detail::kDatabaseError,
                  "La base de datos ya tiene tablas: el esquema de la suite solo se crea en una base de datos vacía. "
                  "Cree una base nueva en el servidor (createdb) y vuelva a intentarlo.");
    applyMigrations(db);
    if (demo) {
        addDemoData(db);
        setDemoCfdiFolders(db, demoFilesBase);
        // Clears what an interrupted run left, so that old files do not mix with the new CSD.
        std::error_code ec;
        fs::remove_all(stagingFolderOf(demoFilesBase), ec);
        setUpDemoCsd(db, demoFilesBase, stagingFolderOf(demoFilesBase));
    }
    transaction.commit();
}

void placeServerDemoFiles(const std::string& demoFilesBase) {
    placeDemoCsd(stagingFolderOf(demoFilesBase), demoFilesBase);
    writeDemoCfdiFiles(demoFilesBase);
}

void createNewServerDatabase(const std::string& url, bool demo,
                             const std::function<void(const std::string& address)>& complete,
                             const std::string& passwordFile) {
    const std::string name = serverDatabaseName(url);
    if (name.empty())
        rt::raise(detail::kDatabaseError,
                  "Falta el nombre de la base de datos en la dirección del servidor (postgresql://SERVIDOR/BASE).");
    // The name also names the demo's folder here: a plain name only.
    const bool plain = name.front() != '.' && std::all_of(name.begin(), name.end(), [](char c) {
                           // Refusing "/" and a leading dot keeps the demo's folder inside the
                           // current one. The cast is needed because isalnum is undefined for
                           // negative char values.
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
                       });
    if (!plain)
        rt::raise(detail::kDatabaseError, "El nombre de la base de datos «" + name +
                                              "» no es válido: use solo letras, números, guiones y puntos.");
    std::unique_ptr<engine::PgConnection> server = engine::PgConnection::open(url, passwordFile);
    const std::string base = (fs::current_path() / name).string();
    try {
        buildServerSchema(*server, demo, base);
    } catch (...) {
        // Its own error code keeps a failed cleanup from replacing the exception rethrown below.
        std::error_code ec;
        fs::remove_all(stagingFolderOf(base), ec);
        throw;
    }
    // The schema is committed by now: a later exception does not undo it.
    server.reset();
    if (demo) placeServerDemoFiles(base);
    if (complete) complete(url);
}

}  // namespace platform::db
