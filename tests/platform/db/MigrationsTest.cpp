// Upgrades: a second run does nothing, and a failing migration leaves the database exactly as it
// was, whether the database is new, already migrated, or inside the caller's transaction.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "SchemaTestSupport.h"
#include "platform/db/Migrations.h"
#include "platform/db/TextCollationMigration.h"
#include "runtime/Error.h"

using platform::db::Migration;
using schematest::Db;
using schematest::fileBytes;

namespace {

std::vector<Migration> builtinsPlus(std::vector<Migration> extra) {
    std::vector<Migration> list = platform::db::builtinMigrations();
    for (Migration& m : extra) list.push_back(std::move(m));
    return list;
}

// Writes before it fails, so that a missing rollback shows.
const Migration kBad{900, "0900_bad",
                     "CREATE TABLE zzAdded (A INTEGER);"
                     "INSERT INTO engParameter (\"Key\", Value) VALUES ('Injected', '1');"
                     "UPDATE engRefCurrency SET Rate = 99;"
                     "ALTER TABLE docDocument ADD COLUMN zzColumn TEXT;"
                     "INSERT INTO zzMissing VALUES (1);"};
const Migration kGood{899, "0899_good", "CREATE TABLE zzGood (A INTEGER); INSERT INTO zzGood VALUES (7);"};

}  // namespace

TEST(Migrations, SecondRunDoesNothing) {
    Db db;
    ASSERT_GT(platform::db::applyMigrations(db.get()), 0);
    const auto before = db.snapshot();
    EXPECT_EQ(platform::db::applyMigrations(db.get()), 0);
    EXPECT_EQ(db.snapshot(), before);
}

TEST(Migrations, FailingMigrationLeavesTheDatabaseAsItWas) {
    struct Case {
        const char* name;
        bool migratedFirst;           // the built-in migrations are applied before
        bool callerTransaction;       // the caller holds a transaction with its own change
        std::vector<Migration> list;  // what the failing run applies
        int versionAfter;             // schema version once the failure is reported
    };
    const int latest = platform::db::builtinMigrations().back().version;
    const std::vector<Case> cases = {
        {"new database, first migration fails", false, false, {Migration{1, "0001_bad", kBad.sql}}, 0},
        {"migrated database", true, false, builtinsPlus({kBad}), latest},
        {"inside the caller's transaction", true, true, builtinsPlus({kBad}), latest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Db db;
        if (c.migratedFirst) platform::db::applyMigrations(db.get());
        if (c.callerTransaction) db.exec("BEGIN; INSERT INTO engParameter (\"Key\", Value) VALUES ('CallerRow', 'x')");
        const auto before = db.snapshot();
        try {
            platform::db::applyMigrations(db.get(), c.list);
            ADD_FAILURE() << "the failing migration was reported as applied";
        } catch (const rt::Error& e) {
            // The message names the migration and carries the database's own text.
            EXPECT_NE(e.description().find("_bad"), std::string::npos) << e.description();
            EXPECT_NE(e.description().find("no such table"), std::string::npos) << e.description();
        }
        EXPECT_EQ(db.snapshot(), before);
        EXPECT_EQ(platform::db::schemaVersion(db.get()), c.versionAfter);
        if (c.callerTransaction) {
            // The caller's transaction is still open and keeps its own change.
            db.exec("COMMIT");
            EXPECT_EQ(db.value("SELECT Value FROM engParameter WHERE \"Key\" = 'CallerRow'"), "x");
        }
    }
}

TEST(Migrations, MigrationsBeforeAFailureStayApplied) {
    Db db;
    EXPECT_THROW(platform::db::applyMigrations(db.get(), builtinsPlus({kGood, kBad})), rt::Error);
    EXPECT_EQ(platform::db::schemaVersion(db.get()), 899);
    EXPECT_EQ(db.value("SELECT A FROM zzGood"), "7");
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM engParameter WHERE \"Key\" = 'Injected'"), "0");
    // Fixing the failing migration and running again applies only what is missing.
    Migration fixed = kBad;
    fixed.sql = "CREATE TABLE zzAdded (A INTEGER);";
    EXPECT_EQ(platform::db::applyMigrations(db.get(), builtinsPlus({kGood, fixed})), 1);
    EXPECT_EQ(platform::db::schemaVersion(db.get()), 900);
}

// A database a newer program migrated further is refused before anything is written, by the
// runner and by the upgrade.
TEST(Migrations, DatabaseOfANewerProgramIsRefused) {
    Db db;
    platform::db::applyMigrations(db.get(), builtinsPlus({kGood}));
    const std::vector<std::string> before = db.snapshot();
    try {
        platform::db::applyMigrations(db.get());
        ADD_FAILURE() << "a newer schema was taken";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("versión más nueva del programa"), std::string::npos) << e.what();
    }
    EXPECT_THROW(platform::db::ArrangeDBNewDLLVersion(db.get(), 7, "Document", "2.1.3", 21), rt::Error);
    EXPECT_EQ(db.snapshot(), before);
    EXPECT_EQ(platform::db::schemaVersion(db.get()), 899);
}

TEST(Migrations, TwoMigrationsWithOneVersionAreRefused) {
    Db db;
    EXPECT_THROW(platform::db::applyMigrations(db.get(), {kGood, Migration{899, "0899_other", "SELECT 1"}}), rt::Error);
    EXPECT_EQ(db.snapshot(), std::vector<std::string>{});
}

TEST(ArrangeDBNewDLLVersion, UpgradesOnceAndRecordsTheVersion) {
    Db db;
    EXPECT_TRUE(platform::db::ArrangeDBNewDLLVersion(db.get(), 7, "Document", "2.1.3", 21));
    EXPECT_EQ(db.rows("SELECT ProductID, DLL, ModuleID, Version FROM engDLLVersion"),
              std::vector<std::string>{"7|Document|21|2.1.3"});
    EXPECT_EQ(platform::db::pendingMigrations(db.get()), 0);
    const auto before = db.snapshot();
    // Same version: nothing to do, nothing written.
    EXPECT_FALSE(platform::db::ArrangeDBNewDLLVersion(db.get(), 7, "document", "2.1.3", 21));
    EXPECT_EQ(db.snapshot(), before);
    // Another module of the same library gets its own row; the schema is already current.
    EXPECT_TRUE(platform::db::ArrangeDBNewDLLVersion(db.get(), 7, "Document", "2.1.3", 158));
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM engDLLVersion"), "2");
    EXPECT_EQ(platform::db::schemaVersion(db.get()), platform::db::builtinMigrations().back().version);
}

TEST(ArrangeDBNewDLLVersion, AFailureRollsBackTheWholeUpgrade) {
    Db db;
    ASSERT_TRUE(platform::db::ArrangeDBNewDLLVersion(db.get(), 7, "Document", "2.1.3", 21));
    const auto withBad = builtinsPlus({kGood, kBad});
    const auto withGood = builtinsPlus({kGood});
    struct Case {
        const char* name;
        const std::vector<Migration>* migrations;
        bool setupFails;
    };
    const Case cases[] = {
        {"a migration fails", &withBad, false},
        {"the setup catalogue fails after the migrations", &withGood, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = db.snapshot();
        platform::db::UpgradeSteps steps;
        steps.migrations = c.migrations;
        int setupCalls = 0;
        steps.applySetup = [&](sqlite3* raw, std::int32_t moduleId) {
            ++setupCalls;
            EXPECT_EQ(moduleId, 21);
            sqlite3_exec(
                raw, "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'QueryPrint', 'x')",
                nullptr, nullptr, nullptr);
            if (c.setupFails) throw std::runtime_error("catalogue statement 3 failed");
        };
        EXPECT_ANY_THROW(platform::db::ArrangeDBNewDLLVersion(db.get(), 7, "Document", "2.2.0", 21, steps));
        EXPECT_EQ(setupCalls, c.setupFails ? 1 : 0);
        // The good migration of the same run, the setup's row and the new version are all gone.
        EXPECT_EQ(db.snapshot(), before);
        EXPECT_EQ(db.value("SELECT Version FROM engDLLVersion WHERE ModuleID = 21"), "2.1.3");
    }
}

// ---- The move to the data layer's text collation ------------------------------------------------

namespace {

std::vector<Migration> before(int version) {
    std::vector<Migration> list;
    for (const Migration& m : platform::db::builtinMigrations())
        if (m.version < version) list.push_back(m);
    return list;
}

int dialectTablesVersion() {
    for (const Migration& m : platform::db::builtinMigrations())
        if (m.name == "0012_dialect_table_collation") return m.version;
    return 0;
}

int collationVersion() {
    for (const Migration& m : platform::db::builtinMigrations())
        if (m.name == "0008_text_collation") return m.version;
    return 0;
}

// A database file as this program made it before the collation: schema up to the version before,
// with rows whose text differs in case and accents. Closed (and checkpointed) when returned.
std::string oldDatabase(const std::string& name, const std::vector<std::string>& rows, int version = 0) {
    // The process id keeps test runs of several checkouts at once apart.
    std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
    std::filesystem::remove(path);
    Db db(path);
    db.exec("PRAGMA journal_mode = WAL");
    platform::db::applyMigrations(db.get(), before(version ? version : collationVersion()));
    for (const std::string& sql : rows) db.exec(sql);
    return path;
}

// Upgrades a file that must refuse it: the failure's text and the table's schema text as the
// file holds it afterwards.
std::pair<std::string, std::string> refusedUpgrade(const std::string& path, const std::string& table) {
    Db db(path);
    std::string message;
    try {
        platform::db::applyMigrations(db.get());
        ADD_FAILURE() << "the migration should refuse the colliding values";
    } catch (const rt::Error& e) {
        message = e.description();
    }
    return {message, db.value("SELECT sql FROM sqlite_schema WHERE name = '" + table + "'")};
}

const std::vector<std::string> kOldRows = {
    "INSERT INTO engParameter (\"Key\", Value) VALUES ('Año', 'PEÑA'), ('Zeta', 'abc'), ('Ábaco', 'á')"};

}  // namespace

TEST(Migrations, TextCollationKeepsEveryRowAndRunsOnce) {
    ASSERT_GT(collationVersion(), 0);
    const std::string path = oldDatabase("suite_collation_move.db", kOldRows);
    Db db(path);
    std::vector<std::string> rowsBefore;
    for (const std::string& row : db.snapshot())
        if (row.find(": ") != std::string::npos && row.rfind("engSchemaVersion", 0) != 0) rowsBefore.push_back(row);
    // The collation move and the migrations that came after it.
    const auto pending = platform::db::builtinMigrations().size() - before(collationVersion()).size();
    EXPECT_EQ(platform::db::applyMigrations(db.get()), static_cast<int>(pending));

    std::vector<std::string> rowsAfter;
    for (const std::string& row : db.snapshot())
        if (row.find(": ") != std::string::npos && row.rfind("engSchemaVersion", 0) != 0) rowsAfter.push_back(row);
    // Every row is kept as it was, in its order; a later migration may only add columns at the
    // end, or installation rows of its own after a table's rows.
    // (The key counters of sqlite_sequence move on with the rows added.)
    // (Installation values a later migration mends on purpose are left out: the names of new
    // documents, the mail keys that were never read and the payroll types' names.)
    std::size_t at = 0;
    for (const std::string& row : rowsBefore) {
        if (row.rfind("sqlite_sequence: ", 0) == 0) continue;
        if (row.find("|DocumentNameNew|") != std::string::npos || row.find("engParameter: SMTP") == 0 ||
            row.find("|PayrollType|") != std::string::npos)
            continue;
        while (at < rowsAfter.size() && rowsAfter[at] != row && rowsAfter[at].rfind(row + "|", 0) != 0) ++at;
        ASSERT_LT(at, rowsAfter.size()) << row << "\nis gone or changed";
        ++at;
    }
    EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%COLLATE NOCASE%'"), "0");
    EXPECT_NE(db.value("SELECT sql FROM sqlite_schema WHERE name = 'engParameter'").find("COLLATE JETTEXT"),
              std::string::npos);
    // Schema columns now compare and sort through the collation.
    EXPECT_EQ(db.value("SELECT Value FROM engParameter WHERE \"Key\" = 'AÑO'"), "PEÑA");
    EXPECT_EQ(db.value("SELECT count(*) FROM engParameter WHERE Value = 'peña' OR Value = 'a'"), "1");
    EXPECT_EQ(db.rows("SELECT \"Key\" FROM engParameter WHERE \"Key\" IN ('Año', 'Zeta', 'Ábaco') ORDER BY \"Key\""),
              (std::vector<std::string>{"Ábaco", "Año", "Zeta"}));
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");

    const auto migrated = db.snapshot();
    EXPECT_EQ(platform::db::applyMigrations(db.get()), 0);
    EXPECT_EQ(db.snapshot(), migrated);
}

TEST(Migrations, TextCollationRefusesAUniqueIndexThatWouldCollideAndLeavesTheFile) {
    std::vector<std::string> rows = kOldRows;
    rows.push_back("INSERT INTO engParameter (\"Key\", Value) VALUES ('AÑO', 'otro')");  // NOCASE: not 'Año'
    const std::string path = oldDatabase("suite_collation_collision.db", rows);
    const std::string bytes = fileBytes(path);
    ASSERT_FALSE(bytes.empty());
    const auto [message, schemaText] = refusedUpgrade(path, "engParameter");
    EXPECT_NE(schemaText.find("COLLATE NOCASE"), std::string::npos);
    EXPECT_NE(message.find("sqlite_autoindex_engParameter_1"), std::string::npos) << message;
    EXPECT_NE(message.find("engParameter"), std::string::npos) << message;
    EXPECT_EQ(fileBytes(path), bytes);
}

// ---- Tables made through the dialect's DDL before their text columns got the collation -----------

namespace {

// A table as the dialect's DDL made it before (text columns without a collation; one column
// with a collation of its own), with a unique index and rows differing from what users type in
// case and accents.
const std::vector<std::string> kDialectTable = {
    "CREATE TABLE [tblCliente] ([ClienteID] INTEGER PRIMARY KEY, [Nombre] TEXT(50), [Notas] MEMO, "
    "[Clave] VARCHAR(10) COLLATE BINARY, [Edad] INTEGER, \"Ciudad\" NVARCHAR(30) NOT NULL DEFAULT 'Querétaro', "
    "CONSTRAINT ckEdad CHECK (Edad >= 0))",
    "CREATE UNIQUE INDEX uqClienteNombre ON tblCliente (Nombre)",
    "INSERT INTO tblCliente VALUES (1, 'Peña', 'abc', 'abc', 30, 'León'), (2, 'ACME, S.A. de C.V.', 'x', 'X', 41, "
    "'Mérida'), (3, 'Órdenes', NULL, NULL, 0, 'Tepic')"};

std::vector<std::string> schemaOf(const std::vector<std::string>& snapshot, bool dialectTable) {
    std::vector<std::string> out;
    for (const std::string& row : snapshot) {
        if (row.rfind("index|", 0) && row.rfind("table|", 0) && row.rfind("view|", 0) && row.rfind("trigger|", 0))
            continue;
        if ((row.find("tblCliente") != std::string::npos || row.find("uqClienteNombre") != std::string::npos) ==
            dialectTable)
            out.push_back(row);
    }
    return out;
}

}  // namespace

TEST(Migrations, DialectTablesGetTheCollationAndSchemaTablesStayAsDeclared) {
    ASSERT_GT(dialectTablesVersion(), 0);
    const std::string path = oldDatabase("suite_dialect_tables.db", kDialectTable, dialectTablesVersion());
    // The dialect-table migration alone: later migrations change the schema's own tables.
    const auto upToDialectTables = before(dialectTablesVersion() + 1);
    Db db(path);
    const auto before = db.snapshot();
    std::vector<std::string> rowsBefore;
    for (const std::string& row : before)
        if (row.find(": ") != std::string::npos && row.rfind("engSchemaVersion", 0) != 0) rowsBefore.push_back(row);
    EXPECT_EQ(db.value("SELECT count(*) FROM tblCliente WHERE Nombre = 'PEÑA'"), "0");

    EXPECT_EQ(platform::db::applyMigrations(db.get(), upToDialectTables), 1);
    const auto after = db.snapshot();
    std::vector<std::string> rowsAfter;
    for (const std::string& row : after)
        if (row.find(": ") != std::string::npos && row.rfind("engSchemaVersion", 0) != 0) rowsAfter.push_back(row);
    EXPECT_EQ(rowsAfter, rowsBefore);
    // Only the dialect's table changed; the schema's own tables, indexes and views are as they were.
    EXPECT_EQ(schemaOf(after, false), schemaOf(before, false));

    EXPECT_EQ(db.value("SELECT sql FROM sqlite_schema WHERE name = 'tblCliente'"),
              "CREATE TABLE [tblCliente] ([ClienteID] INTEGER PRIMARY KEY, [Nombre] TEXT(50) COLLATE JETTEXT, [Notas] "
              "MEMO COLLATE JETTEXT, [Clave] VARCHAR(10) COLLATE BINARY, [Edad] INTEGER, \"Ciudad\" NVARCHAR(30) NOT "
              "NULL DEFAULT 'Querétaro' COLLATE JETTEXT, CONSTRAINT ckEdad CHECK (Edad >= 0))");
    // Text columns compare and sort through the collation; the one with its own collation keeps it.
    EXPECT_EQ(db.value("SELECT ClienteID FROM tblCliente WHERE Nombre = 'PEÑA'"), "1");
    EXPECT_EQ(db.value("SELECT ClienteID FROM tblCliente WHERE Nombre = 'acme, s.a. de c.v.'"), "2");
    EXPECT_EQ(db.value("SELECT ClienteID FROM tblCliente WHERE Notas = 'ABC'"), "1");
    EXPECT_EQ(db.value("SELECT ClienteID FROM tblCliente WHERE Ciudad = 'LEÓN'"), "1");
    EXPECT_EQ(db.value("SELECT count(*) FROM tblCliente WHERE Clave = 'ABC'"), "0");
    EXPECT_EQ(db.rows("SELECT Nombre FROM tblCliente ORDER BY Nombre"),
              (std::vector<std::string>{"ACME, S.A. de C.V.", "Órdenes", "Peña"}));
    EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");

    EXPECT_EQ(platform::db::applyMigrations(db.get(), upToDialectTables), 0);
    EXPECT_EQ(db.snapshot(), after);
}

TEST(Migrations, DialectTablesRefuseAUniqueIndexThatWouldCollideAndLeaveTheFile) {
    std::vector<std::string> rows = kDialectTable;
    rows.push_back("INSERT INTO tblCliente (ClienteID, Nombre) VALUES (4, 'PEÑA')");  // binary: not 'Peña'
    const std::string path = oldDatabase("suite_dialect_collision.db", rows, dialectTablesVersion());
    const std::string bytes = fileBytes(path);
    ASSERT_FALSE(bytes.empty());
    const auto [message, schemaText] = refusedUpgrade(path, "tblCliente");
    EXPECT_EQ(schemaText.find("JETTEXT"), std::string::npos);
    EXPECT_NE(message.find("uqClienteNombre"), std::string::npos) << message;
    EXPECT_NE(message.find("tblCliente"), std::string::npos) << message;
    EXPECT_EQ(fileBytes(path), bytes);
}

// The schema's own tables (those its migrations create) keep text columns declared without a
// collation; the tables the dialect made beside them get it.
TEST(Migrations, DialectTablesLeaveTheSchemasOwnTablesAsDeclared) {
    const std::string schemaTable = "CREATE TABLE IF NOT EXISTS main.[tblEsquema] (Codigo TEXT, Nombre VARCHAR(20))";
    std::vector<std::string> rows = kDialectTable;
    rows.push_back(schemaTable);
    const std::string path = oldDatabase("suite_dialect_schema.db", rows, dialectTablesVersion());
    Db db(path);
    const auto schema = builtinsPlus({Migration{900, "0900_test_table", schemaTable + ";"}});
    db.exec("BEGIN");
    platform::db::moveDialectTablesToTextCollation(db.get(), schema);
    db.exec("COMMIT");
    EXPECT_EQ(db.value("SELECT sql FROM sqlite_schema WHERE name = 'tblEsquema'"),
              "CREATE TABLE [tblEsquema] (Codigo TEXT, Nombre VARCHAR(20))");
    EXPECT_NE(
        db.value("SELECT sql FROM sqlite_schema WHERE name = 'tblCliente'").find("[Nombre] TEXT(50) COLLATE JETTEXT"),
        std::string::npos);
}

// A database made before the payroll types carried their kind: the shipped names take "P" or "D"
// and their SAT code in front, as a receipt's totals read them; a name the company changed stays.
TEST(Migrations, ShippedPayrollTypeNamesTakeTheirKindAndCode) {
    int version = 0;
    for (const Migration& m : platform::db::builtinMigrations())
        if (m.name == "0118_payroll_type_kinds") version = m.version;
    ASSERT_GT(version, 0);
    const std::string path = oldDatabase(
        "suite_payroll_types.db",
        {"UPDATE engRefCombo SET ItemValue = 'Cuota IMSS' WHERE CboGroupName = 'PayrollType' AND ItemData = 101"},
        version);
    Db db(path);
    platform::db::applyMigrations(db.get());
    EXPECT_EQ(db.rows("SELECT ItemData, ItemValue FROM engRefCombo WHERE CboGroupName = 'PayrollType' AND ItemData IN "
                      "(1, 4, 101, 102, 104) ORDER BY ItemData"),
              (std::vector<std::string>{"1|P001 Sueldos, Salarios Rayas y Jornales", "4|P019 Horas extra",
                                        "101|Cuota IMSS", "102|D002 ISR", "104|D006 Descuento por incapacidad"}));
}
