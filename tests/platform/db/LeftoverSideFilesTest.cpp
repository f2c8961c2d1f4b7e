// A database's side files left by a killed writer: a new database made where a deleted one's
// journals remain, a backup restored beside a dead window's log, a refused file left as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/db/LeftoverSideFiles.h"
#include "platform/db/NewDatabase.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/WalOwnerMarker.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/JetFunctions.h"
#include "platform/engine/Recordset.h"
#include "runtime/Error.h"
#include "support/CrashedDatabaseFile.h"
#include "support/SetAsideFiles.h"

namespace fs = std::filesystem;
using testsupport::fileBytes;
using testsupport::killedWriter;
using testsupport::setAsideIn;

namespace {

constexpr const char* kEditTitles = "UPDATE docDocument SET Title = Title & ' (editado)'";

// Every document's id and title, one per line, as the database holds them.
std::string titles(engine::DataLayer& db) {
    std::string all;
    auto rs = db.GetRecordset("SELECT DocumentID, Title FROM docDocument ORDER BY DocumentID");
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) all += rs->value(0).toString() + "\t" + rs->value(1).toString() + "\n";
    db.Dispose(rs);
    return all;
}

std::string titlesOf(const std::string& file, std::string* told = nullptr) {
    auto db = platform::db::openSuiteDatabase(file, [told](const std::string& t) {
        if (told) *told += t;
    });
    return titles(*db);
}

// SQLite's full check, on a connection of its own with the schema's collation.
std::string integrityOf(const std::string& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    engine::registerJetFunctions(db);
    sqlite3_stmt* stmt = nullptr;
    std::string result = "<failed>";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

class LeftoverSideFiles : public ::testing::Test {
protected:
    // The demo as made, once for the whole suite: what every new demo must equal.
    static void SetUpTestSuite() {
        made_ = fs::temp_directory_path() / ("leftover-demo-" + std::to_string(::getpid()));
        fs::remove_all(made_);
        fs::create_directories(made_);
        ASSERT_TRUE(platform::db::createNewDatabase((made_ / "demo.db").string(), true));
        demoTitles_ = titlesOf((made_ / "demo.db").string());
        ASSERT_EQ(demoTitles_.find("(editado)"), std::string::npos);
    }
    static void TearDownTestSuite() { fs::remove_all(made_); }

    void SetUp() override {
        // A parameterised test's name holds a slash: one folder per case, removed whole.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir = fs::temp_directory_path() / ("leftover-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "suite.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A copy of the demo as made.
    void copyDemo(const std::string& to) const { fs::copy_file(made_ / "demo.db", to); }

    static inline fs::path made_;
    static inline std::string demoTitles_;
    fs::path dir;
    std::string file;
};

}  // namespace

TEST_F(LeftoverSideFiles, ANewDemoWhereAKilledWritersLogRemainsIsTheDemoAsMade) {
    ASSERT_TRUE(platform::db::createNewDatabase(file, true));
    killedWriter(file, kEditTitles);
    ASSERT_NE(titlesOf(file).find("(editado)"), std::string::npos);  // the log holds the edit...
    killedWriter(file, kEditTitles);                                 // ...and stays after a kill
    fs::remove(file);

    // The library refuses to publish next to them, and names them.
    try {
        platform::db::createNewDatabase(file, true);
        ADD_FAILURE() << "created beside a dead database's journals";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find(file + "-wal"), std::string::npos) << e.description();
    }
    EXPECT_FALSE(fs::exists(file));

    // The program's way: moved aside, told, and a new database that is the demo as made.
    const std::string told = platform::db::setAsideOrphanSideFiles(file);
    EXPECT_NE(told.find(file + "-wal → " + file + "-wal.apartado-"), std::string::npos) << told;
    EXPECT_NE(told.find(file + "-shm → "), std::string::npos) << told;
    ASSERT_TRUE(platform::db::createNewDatabase(file, true));
    EXPECT_EQ(titlesOf(file), demoTitles_);
    EXPECT_EQ(integrityOf(file), "ok");
    // The journals are kept aside, not deleted: they may be all that is left of the old database.
    const std::vector<std::string> aside = setAsideIn(dir);
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_TRUE(aside[0].starts_with("suite.db-shm.apartado-"));
    EXPECT_TRUE(aside[1].starts_with("suite.db-wal.apartado-"));
    EXPECT_GT(fs::file_size(dir / aside[1]), 0u);
    EXPECT_TRUE(platform::db::orphanSideFiles(file).empty());
}

TEST_F(LeftoverSideFiles, TheJournalsOfADeletedFileStillOpenStayWhereTheyAre) {
    copyDemo(file);
    auto open = platform::db::openSuiteDatabase(file);
    open->ExecuteNonQuery(kEditTitles);
    fs::remove(file);  // deleted under a window that still has it open
    const std::vector<std::string> left = platform::db::orphanSideFiles(file);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(platform::db::setAsideOrphanSideFiles(file), "");
    EXPECT_EQ(platform::db::orphanSideFiles(file), left);
    EXPECT_TRUE(setAsideIn(dir).empty());
    EXPECT_THROW(platform::db::createNewDatabase(file, false), rt::Error);
    EXPECT_FALSE(fs::exists(file));
}

namespace {

enum class Restore { CopiedOver, MovedOver, CompactCopyMovedOver };

struct RestoreCase {
    const char* name;
    Restore how;
};

[[maybe_unused]] void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class RestoreBesideADeadLog : public LeftoverSideFiles, public ::testing::WithParamInterface<RestoreCase> {};

}  // namespace

TEST_P(RestoreBesideADeadLog, TheBackupOpensAndStaysByteForByte) {
    copyDemo(file);
    const std::string backup = (dir / "ayer.db").string();
    if (GetParam().how == Restore::CompactCopyMovedOver) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        engine::registerJetFunctions(db);
        ASSERT_EQ(sqlite3_exec(db, ("VACUUM INTO '" + backup + "'").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        fs::copy_file(file, backup);
    }
    const std::string kept = fileBytes(backup);
    killedWriter(file, kEditTitles);

    switch (GetParam().how) {
        case Restore::CopiedOver:  // same inode, new contents (cp)
            fs::copy_file(backup, file, fs::copy_options::overwrite_existing);
            break;
        case Restore::MovedOver:
        case Restore::CompactCopyMovedOver:  // a new file in its place (mv)
            fs::copy_file(backup, dir / "restaurada.db");
            fs::rename(dir / "restaurada.db", file);
            break;
    }
    std::string told;
    EXPECT_EQ(titlesOf(file, &told), demoTitles_);
    EXPECT_NE(told.find(file + "-wal no es de la base de datos " + file), std::string::npos) << told;
    EXPECT_NE(told.find(file + "-wal → " + file + "-wal.apartado-"), std::string::npos) << told;
    EXPECT_EQ(fileBytes(file), kept);
    EXPECT_EQ(integrityOf(file), "ok");
    // Opened again, the restore holds and nothing more is moved.
    told.clear();
    EXPECT_EQ(titlesOf(file, &told), demoTitles_);
    EXPECT_EQ(told, "");
}

INSTANTIATE_TEST_SUITE_P(Ways, RestoreBesideADeadLog,
                         ::testing::Values(RestoreCase{"copied_over", Restore::CopiedOver},
                                           RestoreCase{"moved_over", Restore::MovedOver},
                                           RestoreCase{"compact_copy_moved_over", Restore::CompactCopyMovedOver}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LeftoverSideFiles, AKilledWindowsOwnLogIsReplayed) {
    copyDemo(file);
    killedWriter(file, kEditTitles);
    std::string told;
    const std::string after = titlesOf(file, &told);
    EXPECT_EQ(told, "");
    EXPECT_NE(after.find("(editado)"), std::string::npos);
    EXPECT_TRUE(setAsideIn(dir).empty());
}

namespace {

enum class Refusal { DamagedBesideItsLog, TwoHardLinks };

struct RefusalCase {
    const char* name;
    Refusal kind;
    const char* said;
};

[[maybe_unused]] void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedFile : public LeftoverSideFiles, public ::testing::WithParamInterface<RefusalCase> {};

}  // namespace

TEST_P(RefusedFile, IsLeftByteForByteWithItsLog) {
    copyDemo(file);
    killedWriter(file, kEditTitles);
    if (GetParam().kind == Refusal::DamagedBesideItsLog) {
        // A log without a marker (as an older program left it) counts as the file's own.
        fs::remove(platform::db::WalOwnerMarker::nameOf(file));
        testsupport::damageMiddlePage(file);
    } else {
        fs::create_hard_link(file, dir / "otro-nombre.db");
    }
    const std::string before = fileBytes(file);
    const std::string logBefore = fileBytes(file + "-wal");
    try {
        platform::db::openSuiteDatabase(file);
        ADD_FAILURE() << "opened";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find(GetParam().said), std::string::npos) << e.description();
        EXPECT_NE(e.description().find(file), std::string::npos) << e.description();
    }
    EXPECT_EQ(fileBytes(file), before);
    EXPECT_EQ(fileBytes(file + "-wal"), logBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedFile,
                         ::testing::Values(RefusalCase{"damaged_beside_its_log", Refusal::DamagedBesideItsLog,
                                                       "está dañada"},
                                           RefusalCase{"two_hard_links", Refusal::TwoHardLinks, "enlaces duros"}),
                         [](const auto& info) { return std::string(info.param.name); });
