// Upgrades: a second run does nothing, and a failing migration leaves the database exactly as it
// was, whether the database is new, already migrated, or inside the caller's transaction.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Migrations.h"
#include "SchemaTestSupport.h"
#include "runtime/Error.h"

using platform::db::Migration;
using schematest::Db;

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
        bool migratedFirst;            // the built-in migrations are applied before
        bool callerTransaction;        // the caller holds a transaction with its own change
        std::vector<Migration> list;   // what the failing run applies
        int versionAfter;              // schema version once the failure is reported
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
            sqlite3_exec(raw, "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'QueryPrint', 'x')",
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

int collationVersion() {
    for (const Migration& m : platform::db::builtinMigrations())
        if (m.name == "0008_text_collation") return m.version;
    return 0;
}

std::string fileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string bytes;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

// A database file as this program made it before the collation: schema up to the version before,
// with rows whose text differs in case and accents. Closed (and checkpointed) when returned.
std::string oldDatabase(const std::string& name, const std::vector<std::string>& rows) {
    // One file per process: test programs of several checkouts may run at once.
    std::string path = (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
    std::filesystem::remove(path);
    Db db(path);
    db.exec("PRAGMA journal_mode = WAL");
    platform::db::applyMigrations(db.get(), before(collationVersion()));
    for (const std::string& sql : rows) db.exec(sql);
    return path;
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
    EXPECT_EQ(rowsAfter, rowsBefore);
    EXPECT_EQ(db.value("SELECT count(*) FROM sqlite_schema WHERE sql LIKE '%COLLATE NOCASE%'"), "0");
    EXPECT_NE(db.value("SELECT sql FROM sqlite_schema WHERE name = 'engParameter'").find("COLLATE JETTEXT"), std::string::npos);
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
    std::string message;
    {
        Db db(path);
        try {
            platform::db::applyMigrations(db.get());
            ADD_FAILURE() << "the migration should refuse the colliding keys";
        } catch (const rt::Error& e) {
            message = e.description();
        }
        EXPECT_NE(db.value("SELECT sql FROM sqlite_schema WHERE name = 'engParameter'").find("COLLATE NOCASE"),
                  std::string::npos);
    }
    EXPECT_NE(message.find("sqlite_autoindex_engParameter_1"), std::string::npos) << message;
    EXPECT_NE(message.find("engParameter"), std::string::npos) << message;
    EXPECT_EQ(fileBytes(path), bytes);
}
