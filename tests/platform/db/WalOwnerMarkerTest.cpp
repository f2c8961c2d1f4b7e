// The marker beside a database file: what a writer killed at each point of its work leaves
// recorded, and how the next opener reads it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/db/NewDatabase.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/WalOwnerMarker.h"
#include "platform/engine/DataLayer.h"
#include "support/CrashedDatabaseFile.h"

namespace fs = std::filesystem;
using platform::db::WalOwnerMarker;

namespace {

// What happens to the file after its writer was killed.
enum class After {
    Nothing,
    Written,             // the writer appended to it after its record (another file's contents now)
    Chmod,               // as the program's read-only message asks
    Chown,               // to its own owner: only the change time moves
    Touch,               // its times set to now
    RestoredAsANewFile,  // the same bytes put back by a tool that writes a new file and renames it
    OtherCopiedOver,     // another file's bytes copied over it, in place
};

struct MarkerCase {
    const char* name;
    bool killedWhileChanging;  // between beginChange and endChange
    After after;
    WalOwnerMarker::Match read;
};

[[maybe_unused]] void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class MarkerOfAKilledWriter : public ::testing::TestWithParam<MarkerCase> {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("wal-owner-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "suite.db").string();
        std::ofstream(file) << "contenido";
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string file;
};

void changeAfterTheKill(After after, const std::string& file) {
    switch (after) {
        case After::Nothing:
        case After::Written:
            break;
        case After::Chmod:
            ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
            break;
        case After::Chown:
            ASSERT_EQ(::chown(file.c_str(), ::geteuid(), ::getegid()), 0);
            break;
        case After::Touch: {
            const struct timespec later[2] = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
            break;
        }
        case After::RestoredAsANewFile:
            fs::copy_file(file, file + ".tmp");
            fs::rename(file + ".tmp", file);
            break;
        case After::OtherCopiedOver:
            std::ofstream(file, std::ios::trunc) << "contenidO";
            break;
    }
}

}  // namespace

TEST_P(MarkerOfAKilledWriter, TellsTheNextOpenerWhetherTheFileIsStillItsOwn) {
    const pid_t child = ::fork();
    if (child == 0) {
        WalOwnerMarker marker(file);
        marker.holdShared();
        marker.record();
        if (GetParam().killedWhileChanging) marker.beginChange();
        if (GetParam().after == After::Written) std::ofstream(file, std::ios::app) << " y más";
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    changeAfterTheKill(GetParam().after, file);
    WalOwnerMarker next(file);
    EXPECT_TRUE(next.holdAlone());  // the killed writer holds nothing any more
    EXPECT_EQ(next.compare(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerOfAKilledWriter,
    ::testing::Values(
        MarkerCase{"file_untouched", false, After::Nothing, WalOwnerMarker::Match::Same},
        MarkerCase{"file_written_after", false, After::Written, WalOwnerMarker::Match::Replaced},
        // Permissions, owner and times are not the file's identity; its contents are.
        MarkerCase{"chmod", false, After::Chmod, WalOwnerMarker::Match::Same},
        MarkerCase{"chown", false, After::Chown, WalOwnerMarker::Match::Same},
        MarkerCase{"touch", false, After::Touch, WalOwnerMarker::Match::Same},
        MarkerCase{"restored_as_a_new_file", false, After::RestoredAsANewFile, WalOwnerMarker::Match::Same},
        MarkerCase{"other_bytes_copied_over", false, After::OtherCopiedOver, WalOwnerMarker::Match::Replaced},
        // Killed in the middle of a checkpoint: only its log makes the file whole again.
        MarkerCase{"killed_while_changing_the_file", true, After::Written, WalOwnerMarker::Match::NothingRecorded}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WalOwnerMarkerCheckpoints, AWriterKilledAfterItsCheckpointsKeepsItsLog) {
    const fs::path dir = fs::temp_directory_path() / ("wal-owner-checkpoints-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string file = (dir / "suite.db").string();
    ASSERT_TRUE(platform::db::createNewDatabase(file, false));
    const auto sizeBefore = fs::file_size(file);
    // Enough pages for the automatic checkpoint to write the file, then a change left in the log.
    testsupport::killedWriter(file, [](engine::DataLayer& db) {
        db.ExecuteNonQuery("CREATE TABLE tstBulk (ID INTEGER PRIMARY KEY, Body TEXT)");
        engine::Transaction tx(db);
        for (int i = 0; i < 400; ++i)
            db.ExecuteNonQuery("INSERT INTO tstBulk (Body) VALUES (?)", {rt::Variant(std::string(12000, 'x'))});
        tx.commit();
        db.ExecuteNonQuery("INSERT INTO tstBulk (Body) VALUES ('último')");
    });
    ASSERT_GT(fs::file_size(file), sizeBefore);  // the checkpoint did write the file
    std::string told;
    {
        auto db = platform::db::openSuiteDatabase(file, [&told](const std::string& t) { told += t; });
        EXPECT_EQ(db->ExecuteScalar("SELECT Count(*) FROM tstBulk").toString(), "401");
        EXPECT_EQ(db->ExecuteScalar("SELECT Body FROM tstBulk WHERE ID = 401").toString(), "último");
    }
    EXPECT_EQ(told, "");
    fs::remove_all(dir);
}

namespace {

// A database file made fresh in a folder of its own, removed with it.
class FreshDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = fs::temp_directory_path() / ("wal-owner-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "suite.db").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string file;
};

// SQLite's own statement on the data layer's connection.
void raw(engine::DataLayer& db, const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(db.nativeHandle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.nativeHandle());
}

// The first value of SQLite's own query (compared byte for byte), as text.
std::string rawValue(engine::DataLayer& db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string value = "<failed>";
    if (sqlite3_prepare_v2(db.nativeHandle(), sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return value;
}

// `rows` rows of 100 lower-case letters in a table of their own, in one transaction.
void addRows(engine::DataLayer& db, int rows) {
    raw(db, "CREATE TABLE tstRow (ID INTEGER PRIMARY KEY, Body TEXT)");
    raw(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
                ") INSERT INTO tstRow (Body) SELECT printf('%.100c', 'x') FROM n");
}

}  // namespace

// A plain copy of the file taken between two of a long session's checkpoints (its log all folded
// in, so the copy alone is the whole database), put back after the session was killed: the later
// checkpoint changed pages far from the file's first ones, rewriting rows in place.
TEST_F(FreshDatabase, ACopyTakenBetweenTwoCheckpointsIsToldApartFromTheFile) {
    ASSERT_TRUE(platform::db::createNewDatabase(file, false));
    testsupport::killedWriter(file, [](engine::DataLayer& db) { addRows(db, 60000); });
    const std::string copy = (dir / "copia.db").string();
    fs::copy_file(file, copy);
    testsupport::killedWriter(file, [](engine::DataLayer& db) {
        raw(db, "UPDATE tstRow SET Body = upper(Body)");  // in place, more than a checkpoint's pages
        raw(db, "INSERT INTO tstRow (Body) VALUES ('último')");
    });
    fs::copy_file(copy, file, fs::copy_options::overwrite_existing);

    std::string told;
    auto db = platform::db::openSuiteDatabase(file, [&told](const std::string& t) { told += t; });
    EXPECT_NE(told.find(file + "-wal no es de la base de datos " + file), std::string::npos) << told;
    // The copy as it was taken: every row in lower case, nothing of the log.
    EXPECT_EQ(rawValue(*db, "SELECT Count(*) FROM tstRow"), "60000");
    EXPECT_EQ(rawValue(*db, "SELECT Count(*) FROM tstRow WHERE Body = lower(Body) COLLATE BINARY"), "60000");
}

// What opening and the first commit's fold read of the file to tell its identity is the same on
// the demo and on the demo grown by tens of megabytes.
TEST_F(FreshDatabase, TheIdentityReadsTheSameBytesAtAnySize) {
    std::uint64_t read[2] = {};
    for (int grown : {0, 1}) {
        SCOPED_TRACE(grown ? "grown" : "demo");
        const std::string name = (dir / (grown ? "grande.db" : "demo.db")).string();
        ASSERT_TRUE(platform::db::createNewDatabase(name, true));
        if (grown) testsupport::killedWriter(name, [](engine::DataLayer& db) { addRows(db, 300000); });
        testsupport::killedWriter(name, "UPDATE docDocument SET Title = Title & ' (editado)'");
        const std::uint64_t before = WalOwnerMarker::bytesRead();
        {
            // A killed writer's log beside the file, compared and replayed.
            auto db = platform::db::openSuiteDatabase(name);
            EXPECT_NE(db->ExecuteScalar("SELECT Min(Title) FROM docDocument").toString().find("(editado)"),
                      std::string::npos);
        }
        {
            // The first commit of a new log, folded into the file.
            auto db = platform::db::openSuiteDatabase(name);
            db->ExecuteNonQuery("UPDATE docDocument SET Title = 'x' WHERE DocumentID = 1");
        }
        read[grown] = WalOwnerMarker::bytesRead() - before;
    }
    EXPECT_GT(fs::file_size(dir / "grande.db"), 30u * 1000 * 1000);
    EXPECT_GT(read[0], 0u);
    EXPECT_EQ(read[1], read[0]);
    EXPECT_LE(read[0], 16u * 64 * 1024);
}

namespace {

struct EarlierCase {
    const char* name;
    char lastByte;  // of the file's 100,000 bytes, the rest 'a'
    WalOwnerMarker::Match read;
};

[[maybe_unused]] void PrintTo(const EarlierCase& c, std::ostream* os) { *os << c.name; }

class MarkerOfAnEarlierVersion : public FreshDatabase, public ::testing::WithParamInterface<EarlierCase> {};

}  // namespace

// The record an earlier version of the program left (its writer killed before this version first
// opened the file), a digest of every byte: the file it was written for is told apart from one
// that differs past its first bytes.
TEST_P(MarkerOfAnEarlierVersion, IsReadAsThatVersionReadIt) {
    std::string body(100000, 'a');
    body.back() = GetParam().lastByte;
    std::ofstream(file) << body;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // As that version wrote it for 100,000 bytes of 'a'.
    std::ofstream(WalOwnerMarker::nameOf(file))
        << "v2 " << st.st_dev << " " << st.st_ino << " 100000 d3d591e24709d891d321de7c62adf029\n";
    WalOwnerMarker next(file);
    EXPECT_TRUE(next.holdAlone());
    EXPECT_EQ(next.compare(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkerOfAnEarlierVersion,
                         ::testing::Values(EarlierCase{"its_file", 'a', WalOwnerMarker::Match::Same},
                                           EarlierCase{"another_file_alike_at_first", 'b',
                                                       WalOwnerMarker::Match::Replaced}),
                         [](const auto& info) { return std::string(info.param.name); });
