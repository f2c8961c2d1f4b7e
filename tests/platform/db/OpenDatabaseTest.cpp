// Which files the program opens as a suite database: complete ones; a creation that did not
// finish, SQLite of another program and a failed creation are told apart, and a failure leaves
// nothing under the file's name.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/db/Migrations.h"
#include "platform/db/NewDatabase.h"
#include "platform/db/OpenDatabase.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, so that a test can check not only the database but
// everything a creation leaves beside it.
class OpenDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("open-database-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would spoil the checks on the
        // folder's contents.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Only the name is set. No file exists yet, so each test decides what is found there.
        path = (dir / "suite.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // The message openSuiteDatabase refuses the file with; "" when it opens.
    std::string refusal() const {
        // Only rt::Error becomes text; an exception of another type escapes and fails the test.
        try {
            platform::db::openSuiteDatabase(path);
            return {};
        } catch (const rt::Error& e) {
            return e.description();
        }
    }

    // Reaches the file through plain SQLite, without the checks of openSuiteDatabase, and creates
    // it when missing. That is how the tests build databases that opening must judge.
    void raw(const std::function<void(sqlite3*)>& work) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        work(db);
        sqlite3_close(db);
    }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(OpenDatabase, ACompleteDatabaseOpens) {
    ASSERT_TRUE(platform::db::createNewDatabase(path, false));
    EXPECT_EQ(refusal(), "");
    // Only the finished file is left in the folder.
    std::vector<std::string> names;
    // Listing the whole folder also catches a temporary file or a -wal or -shm companion left
    // behind.
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"suite.db"});
}

// Migrations alone give the full schema but not the mark that createNewDatabase adds. The refusal
// must also name the command to run, with this file's path.
TEST_F(OpenDatabase, ASchemaWithoutTheFinishingMarkIsIncomplete) {
    raw([](sqlite3* db) { platform::db::applyMigrations(db); });
    const std::string said = refusal();
    EXPECT_NE(said.find("está incompleta"), std::string::npos) << said;
    EXPECT_NE(said.find("suite --new-database " + path), std::string::npos) << said;
}

TEST_F(OpenDatabase, TheEngineTablesWithoutAVersionAreIncomplete) {
    raw([](sqlite3* db) {
        sqlite3_exec(db, "CREATE TABLE engModule (ModuleID INTEGER PRIMARY KEY)", nullptr, nullptr, nullptr);
    });
    EXPECT_NE(refusal().find("está incompleta"), std::string::npos);
}

// The same migrations as in the incomplete case, plus one engDLLVersion row: that row alone makes
// the difference between refused and opened.
TEST_F(OpenDatabase, ADatabaseMadeBeforeTheMarkOpensOnceItsModulesWereSetUp) {
    raw([](sqlite3* db) {
        platform::db::applyMigrations(db);
        sqlite3_exec(
            db,
            "CREATE TABLE IF NOT EXISTS engDLLVersion (ProductID INTEGER, DLL TEXT, ModuleID INTEGER, "
            "Version TEXT, UpdatedOn DATETIME); INSERT INTO engDLLVersion VALUES (1, 'Document', 21, '1', NULL)",
            nullptr, nullptr, nullptr);
    });
    EXPECT_EQ(refusal(), "");
}

// The callback throws while the creation is under way. The error must reach the caller, and
// neither the database nor a temporary file may remain.
TEST_F(OpenDatabase, AFailedCreationLeavesNothingBehind) {
    EXPECT_THROW(platform::db::createNewDatabase(path, false, [](const std::string&) { rt::raise(5, "falla"); }),
                 rt::Error);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(OpenDatabase, ACreationRemovesWhatKilledCreationsLeftInTheFolder) {
    // A process that has ended: its temporary files are abandoned, whichever database they were for.
    const pid_t ended = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // inherited from the test program.
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    // The child has been waited for by now, so its id no longer belongs to a process; an unreaped
    // child would still count as one.
    const std::string dead = std::to_string(ended);
    // The number after ".new-" is the creating process. The names cover another database's file, a
    // -wal companion and a -shm of this same database.
    const std::vector<fs::path> abandoned = {dir / (".otra.db.new-" + dead + "-17-0"),
                                             dir / (".otra.db.new-" + dead + "-17-0-wal"),
                                             dir / (".suite.db.new-" + dead + "-5-1-shm")};
    // Files of a running process (pid 1) and other files stay.
    const std::vector<fs::path> kept = {dir / ".otra.db.new-1-3-0", dir / "notas.new-"};
    for (const fs::path& f : abandoned) std::ofstream(f) << "x";
    for (const fs::path& f : kept) std::ofstream(f) << "x";
    ASSERT_TRUE(platform::db::createNewDatabase(path, false));
    for (const fs::path& f : abandoned) EXPECT_FALSE(fs::exists(f)) << f;
    for (const fs::path& f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

TEST_F(OpenDatabase, AnExistingFileIsNeverReplaced) {
    std::ofstream(path) << "mío";
    EXPECT_THROW(platform::db::createNewDatabase(path, false), rt::Error);
    // "mío" takes 4 bytes in UTF-8, the accented letter being two.
    EXPECT_EQ(fs::file_size(path), 4u);
}

// Here the name is free at the start and taken during the creation, so the result is false, not
// the exception thrown for a file that was there beforehand.
TEST_F(OpenDatabase, ALoserOfTheRaceLeavesTheWinnersFileUntouched) {
    // Another process puts its database in place while this one is finishing its own.
    const bool placed =
        platform::db::createNewDatabase(path, false, [&](const std::string&) { std::ofstream(path) << "ganador"; });
    EXPECT_FALSE(placed);
    std::ifstream in(path);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Compared inside EXPECT_TRUE so that a failure prints a size and not the bytes of a whole
    // database.
    EXPECT_TRUE(held == "ganador") << "the winner's file was replaced by " << held.size() << " bytes";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"suite.db"});
}

TEST_F(OpenDatabase, OpeningNeverSwitchesTheJournalMode) {
    ASSERT_TRUE(platform::db::createNewDatabase(path, false));
    // SQLite records in the file whether it uses WAL, so a switch made while opening would still
    // show to a later connection.
    raw([](sqlite3* db) { sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr); });
    {
        // The query makes the connection really use the file, and the block lets go of it before
        // the mode is read.
        auto db = platform::db::openSuiteDatabase(path);
        db->ExecuteScalar("SELECT Count(*) FROM engModule");
    }
    raw([](sqlite3* db) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        // The text belongs to the statement, so it is compared before sqlite3_finalize.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
        sqlite3_finalize(s);
    });
}
