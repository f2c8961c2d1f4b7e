// Upgrades: a second run does nothing, and a failing migration leaves the database exactly as it
// was, whether the database is new, already migrated, or inside the caller's transaction.
#include <gtest/gtest.h>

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
