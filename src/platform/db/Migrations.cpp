/*
 * Gathers the schema migrations, applies the ones a database lacks, and records each beside its
 * changes. The built-in list joins the embedded scripts with migrations written as code, and
 * applyMigrations sorts it, refuses a newer database and runs each entry in its own transaction.
 * ArrangeDBNewDLLVersion wraps that run, the module's setup and the library's version record in
 * one outer transaction. The overloads taking a sqlite3 handle only wrap it in a
 * SqliteSchemaConnection, so files and servers follow the same path until a migration's own work
 * is chosen.
 */
#include "platform/db/Migrations.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/db/ClerkRights.h"
#include "platform/db/CustomColumnMigration.h"
#include "platform/db/DocumentVersionHoldMigration.h"
#include "platform/db/EmbeddedFiles.h"
#include "platform/db/RowVersionWriterMigration.h"
#include "platform/db/SchemaTransaction.h"
#include "platform/db/SqlExec.h"
#include "platform/db/SqliteSchemaConnection.h"
#include "platform/db/StampedDocumentGuard.h"
#include "platform/db/StampedDocumentWhole.h"
#include "platform/db/TextCollationMigration.h"
#include "platform/engine/PgJetDialect.h"
#include "platform/engine/TextCollation.h"
#include "runtime/Error.h"

namespace platform::db {

using detail::Param;

namespace {

// Run again before each migration, hence IF NOT EXISTS. The primary key keeps a version from being
// recorded twice.
constexpr const char* kVersionTable =
    "CREATE TABLE IF NOT EXISTS engSchemaVersion ("
    " Version INTEGER PRIMARY KEY,"
    " Name TEXT COLLATE JETTEXT,"
    " AppliedOn DATETIME)";

// Times are stored as local ISO text, like every date of the database.
#define LOCAL_NOW "strftime('%Y-%m-%d %H:%M:%S', 'now', 'localtime')"

// A plain insert on purpose: recording a version that is already there fails and takes the
// transaction with it, rather than hiding that a migration ran twice.
constexpr const char* kRecordVersion =
    "INSERT INTO engSchemaVersion (Version, Name, AppliedOn) VALUES (?, ?, " LOCAL_NOW ")";

constexpr const char* kSelectLibraryVersion =
    "SELECT Version FROM engDLLVersion WHERE ProductID = ? AND DLL = ? AND ModuleID = ?";

// The unique index is required by the ON CONFLICT clause of kRecordLibraryVersion, which must name
// columns that a unique constraint covers.
constexpr const char* kCreateLibraryVersion =
    "CREATE TABLE IF NOT EXISTS engDLLVersion ("
    " ProductID INTEGER NOT NULL, DLL TEXT COLLATE JETTEXT NOT NULL,"
    " ModuleID INTEGER NOT NULL, Version TEXT COLLATE JETTEXT, UpdatedOn DATETIME);"
    "CREATE UNIQUE INDEX IF NOT EXISTS engDLLVersion_Library ON engDLLVersion (ProductID, DLL, ModuleID)";

// Keeps one row per product, library and module: a later upgrade overwrites the version and time
// instead of adding a history.
constexpr const char* kRecordLibraryVersion =
    "INSERT INTO engDLLVersion (ProductID, DLL, ModuleID, Version, UpdatedOn) VALUES (?, ?, ?, ?, " LOCAL_NOW
    ")"
    " ON CONFLICT (ProductID, DLL, ModuleID) DO UPDATE SET Version = excluded.Version, UpdatedOn = excluded.UpdatedOn";

#undef LOCAL_NOW

// "0004_views.sql" -> version 4, name "0004_views"; files that do not start with a number are
// not migrations.
bool parseMigrationName(std::string_view file, int& version, std::string& name) {
    std::size_t digits = 0;
    while (digits < file.size() && std::isdigit(static_cast<unsigned char>(file[digits]))) ++digits;
    // Six digits at most keep the number within an int, so the stoi below cannot overflow. On
    // false, neither output has been touched.
    if (digits == 0 || digits > 6 || !file.ends_with(".sql")) return false;
    version = std::stoi(std::string(file.substr(0, digits)));
    name = std::string(file.substr(0, file.size() - 4));
    return true;
}

// Whether `version` is recorded, in a database whose version table exists. Looking the table up
// each time read the whole schema list twice for each of the 86 migrations of a new database.
bool isRecordedIn(SchemaConnection& db, int version) {
    return db.queryText("SELECT Version FROM engSchemaVersion WHERE Version = ?", {Param(std::int64_t{version})})
        .has_value();
}

// Returns pointers into `list`, which must outlive the result and stay unchanged. Sorting brings
// equal versions together, so comparing neighbours is enough: 3, 1, 3 becomes 1, 3, 3 and is
// refused at the last pair. The refusal comes before its callers apply or count anything.
std::vector<const Migration*> inOrder(const std::vector<Migration>& list) {
    std::vector<const Migration*> sorted;
    for (const Migration& m : list) sorted.push_back(&m);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Migration* a, const Migration* b) { return a->version < b->version; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i]->version == sorted[i - 1]->version) {
            rt::raise(detail::kDatabaseError, "Hay dos migraciones con la versión " +
                                                  std::to_string(sorted[i]->version) + ": " + sorted[i - 1]->name +
                                                  " y " + sorted[i]->name);
        }
    }
    return sorted;
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference, also used as a
// default argument, stays valid.
const std::vector<Migration>& builtinMigrations() {
    static const std::vector<Migration> migrations = [] {
        std::vector<Migration> list;
        for (std::size_t i = 0; i < detail::kEmbeddedFileCount; ++i) {
            const detail::EmbeddedFile& file = detail::kEmbeddedFiles[i];
            Migration m;
            // Embedded files without a leading number, or not ending in .sql, are passed over.
            if (!parseMigrationName(file.name, m.version, m.name)) continue;
            // Copied by length, which leaves out the 0 byte that follows the contents.
            m.sql.assign(reinterpret_cast<const char*>(file.bytes), file.size);
            list.push_back(std::move(m));
        }
        // The fields are given by position: version, name, sql, code, serverSql, serverCode. Where
        // `code` is set, `sql` stays empty because it would not be read.
        list.push_back(Migration{8, "0008_text_collation", {}, moveToTextCollation});
        list.push_back(Migration{11, "0011_document_custom1", {}, moveDocumentCustom1, closedPeriodsScript()});
        list.push_back(Migration{
            12, "0012_dialect_table_collation", {}, [](sqlite3* db) { moveDialectTablesToTextCollation(db); }});
        list.push_back(
            Migration{85, "0085_row_version_writer", {}, addRowVersionWriter, rowVersionWriterServerScript()});
        list.push_back(Migration{
            105, "0105_document_version_hold", {}, addDocumentVersionHold, documentVersionHoldServerScript()});
        list.push_back(Migration{123,
                                 "0123_stamped_document_guard",
                                 {},
                                 addStampedDocumentGuard,
                                 stampedDocumentGuardScript(),
                                 addServerClerkRights});
        list.push_back(Migration{124,
                                 "0124_sat_cancelled_and_folio_guard",
                                 {},
                                 addSatCancelledAndFolioGuard,
                                 satCancelledAndFolioGuardScript()});
        // For a file there is nothing to do, but `code` must still be set, even to an empty
        // function: applyMigrations looks at `serverCode` only when `code` is present. Left unset,
        // a server would run the empty `sql` and record the migration without its work.
        list.push_back(Migration{129, "0129_rules_search_path", {}, [](sqlite3*) {}, {}, pinRuleSearchPaths});
        list.push_back(Migration{
            130, "0130_stamped_document_whole", {}, keepStampedDocumentsWhole, {}, keepStampedDocumentsWholeOnServer});
        list.push_back(
            Migration{142, "0142_stamped_taxes_whole", {}, keepStampedTaxesWhole, {}, keepStampedTaxesWholeOnServer});
        list.push_back(Migration{
            143, "0143_stamp_inserted_whole", {}, refuseBareStampInserts, {}, refuseBareStampInsertsOnServer});
        // The clerks' rights as the list of their writes, and the dialect's key functions that
        // move a sequence for them (they may not set one); a file has no roles.
        list.push_back(Migration{140,
                                 "0140_clerk_writes_list",
                                 {},
                                 [](sqlite3*) {},
                                 {},
                                 [](engine::PgConnection& server) {
                                     engine::installPgJetDialect(server);
                                     bringClerksToTheirRights(server);
                                 }});
        // A key written beyond every key sequence, refused to the clerks.
        list.push_back(Migration{141, "0141_clerk_keys_in_range", {}, [](sqlite3*) {}, {}, keepClerkKeysInRange});
        // The code migrations were appended after the scripts, and 140 and 141 after 143, so the
        // promised version order comes from here. A repeated version is not noticed until inOrder
        // reads the list.
        std::sort(list.begin(), list.end(),
                  [](const Migration& a, const Migration& b) { return a.version < b.version; });
        return list;
    }();
    return migrations;
}

// Gives the highest version, not proof that the lower ones ran; gaps are found by
// pendingMigrations, which asks for each version.
int schemaVersion(SchemaConnection& db) {
    if (!db.tableExists("engSchemaVersion")) return 0;
    return static_cast<int>(db.queryInt("SELECT MAX(Version) FROM engSchemaVersion"));
}

int schemaVersion(sqlite3* db) {
    SqliteSchemaConnection c(db);
    return schemaVersion(c);
}

// Only reads. With versions 1, 2 and 4 in the list and 1 and 4 recorded, the result is 1. A list
// with a repeated version raises instead of being counted.
int pendingMigrations(SchemaConnection& db, const std::vector<Migration>& list) {
    const bool versionTable = db.tableExists("engSchemaVersion");
    int pending = 0;
    for (const Migration* m : inOrder(list)) {
        // Without the version table every migration is pending, and the short circuit keeps the
        // query from naming a table that does not exist.
        if (!versionTable || !isRecordedIn(db, m->version)) ++pending;
    }
    return pending;
}

int pendingMigrations(sqlite3* db, const std::vector<Migration>& list) {
    SqliteSchemaConnection c(db);
    return pendingMigrations(c, list);
}

// Loops over the sorted list, skipping recorded versions; the rest each get a transaction holding
// the version table's creation, the migration's work and its record. An exception ends the loop,
// so no later migration runs on top of a failed one.
int applyMigrations(SchemaConnection& db, const std::vector<Migration>& list) {
    // The schema's text columns compare through the data layer's collation.
    if (sqlite3* file = db.sqliteHandle(); file && !engine::registerTextCollation(file))
        rt::raise(detail::kDatabaseError, "No se pudo registrar la comparación de textos");
    const std::vector<const Migration*> sorted = inOrder(list);
    if (!sorted.empty()) {
        // Compared before the first write. With a list ending at 10, a database at 12 is refused
        // and one at 10 passes. An empty list has no last version to compare with and applies
        // nothing.
        const int recorded = schemaVersion(db);
        if (recorded > sorted.back()->version)
            rt::raise(detail::kDatabaseError, "La base de datos es de una versión más nueva del programa (esquema " +
                                                  std::to_string(recorded) + "; este programa llega al " +
                                                  std::to_string(sorted.back()->version) +
                                                  "). Actualice el programa antes de abrirla; no se cambió nada.");
    }
    int applied = 0;
    bool versionTable = db.tableExists("engSchemaVersion");
    for (const Migration* m : sorted) {
        // A check outside any transaction, so a database that is up to date opens none in this
        // loop.
        if (versionTable && isRecordedIn(db, m->version)) continue;
        // Not committing is what undoes the work: when anything below throws, the object is
        // destroyed uncommitted.
        SchemaTransaction transaction(db, "migration_" + std::to_string(m->version));
        db.execScript(kVersionTable, "No se pudo crear la tabla de versiones");
        // From here the later rounds can query the table. If this transaction fails the loop is
        // left by the exception, so the flag is not used after a rollback.
        versionTable = true;
        // Another connection may have applied it while this one waited for the lock.
        if (isRecordedIn(db, m->version)) {
            // Nothing was run here, so it is not added to `applied`; the commit just closes the
            // transaction before going on.
            transaction.commit();
            continue;
        }
        // Three cases: code on a file, code on a server, and a plain script on either. A server
        // does not call `code`, which needs an SQLite handle.
        if (m->code && db.sqliteHandle())
            m->code(db.sqliteHandle());
        else if (m->code) {
            // The SQL goes first, so `serverCode` finds whatever it has created. An empty text
            // still leads to the record below.
            db.execScript(m->serverSql, "Error al aplicar la migración " + m->name);
            if (m->serverCode && db.server()) m->serverCode(*db.server());
        } else
            db.execScript(m->sql, "Error al aplicar la migración " + m->name);
        // Written in the same transaction as the work, so a version is recorded exactly when its
        // changes are kept. Recording it after the commit could run a migration twice following a
        // crash between the two.
        db.execBound(kRecordVersion, {Param(std::int64_t{m->version}), Param(std::string_view(m->name))});
        transaction.commit();
        ++applied;
    }
    // A table an upgrade adds is only read by the clerks (the schema's default rights) until they
    // are brought to their list again, which gives them its writes when it is listed.
    if (applied > 0 && db.server() && db.tableExists("engUserLogin") && db.tableExists("engUser")) {
        // Runs once after the whole loop, in its own transaction, so that it sees the tables of
        // every migration just applied. A failure here raises, though the migrations themselves
        // have already finished their own transactions.
        SchemaTransaction transaction(db, "clerk_rights");
        bringClerksToTheirRights(*db.server());
        transaction.commit();
    }
    return applied;
}

int applyMigrations(sqlite3* db, const std::vector<Migration>& list) {
    SqliteSchemaConnection c(db);
    return applyMigrations(c, list);
}

// The early return needs three things together: a row for this library and module, the same
// version text, and no pending migration. Otherwise the whole sequence runs again, so `applySetup`
// must bear being repeated on a database that already has its rows.
bool ArrangeDBNewDLLVersion(SchemaConnection& db, std::int32_t productId, const std::string& dllName,
                            const std::string& dllVersion, std::int32_t moduleId, const UpgradeSteps& steps) {
    const std::vector<Migration>& migrations = steps.migrations ? *steps.migrations : builtinMigrations();
    if (db.tableExists("engDLLVersion")) {
        auto recorded = db.queryText(kSelectLibraryVersion,
                                     {Param(std::int64_t{productId}), Param(dllName), Param(std::int64_t{moduleId})});
        // The versions are compared for equality only, not for which is newer: any different text
        // leads to the upgrade. The pending count comes last because it queries the database for
        // each migration.
        if (recorded && *recorded == dllVersion && pendingMigrations(db, migrations) == 0) return false;
    }

    // The transactions inside applyMigrations nest in this one as savepoints, so their commits are
    // provisional: a failure in the setup below undoes the migrations too.
    SchemaTransaction transaction(db, "upgrade");
    applyMigrations(db, migrations);
    db.execScript(kCreateLibraryVersion, "No se pudo crear la tabla de versiones de bibliotecas");
    // After the migrations, because the setup may write to tables they create or change.
    if (steps.applySetup) steps.applySetup(db.sqliteHandle(), moduleId);
    // Recorded last and in the same transaction, so the row that allows the early return next time
    // exists only if every step before it succeeded.
    db.execBound(kRecordLibraryVersion,
                 {Param(std::int64_t{productId}), Param(dllName), Param(std::int64_t{moduleId}), Param(dllVersion)});
    transaction.commit();
    return true;
}

bool ArrangeDBNewDLLVersion(sqlite3* db, std::int32_t productId, const std::string& dllName,
                            const std::string& dllVersion, std::int32_t moduleId, const UpgradeSteps& steps) {
    SqliteSchemaConnection c(db);
    return ArrangeDBNewDLLVersion(c, productId, dllName, dllVersion, moduleId, steps);
}

}  // namespace platform::db
