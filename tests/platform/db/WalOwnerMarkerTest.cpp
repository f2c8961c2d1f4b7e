// The marker beside a database file: what a writer killed at each point of its work leaves
// recorded, and how the next opener reads it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

struct MarkerCase {
    const char* name;
    bool killedWhileChanging;  // between beginChange and endChange
    bool fileChanged;          // the file written after the marker recorded it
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

}  // namespace

TEST_P(MarkerOfAKilledWriter, TellsTheNextOpenerWhetherTheFileIsStillItsOwn) {
    const pid_t child = ::fork();
    if (child == 0) {
        WalOwnerMarker marker(file);
        marker.holdShared();
        marker.record();
        if (GetParam().killedWhileChanging) marker.beginChange();
        if (GetParam().fileChanged) std::ofstream(file, std::ios::app) << " y más";
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    WalOwnerMarker next(file);
    EXPECT_TRUE(next.holdAlone());  // the killed writer holds nothing any more
    EXPECT_EQ(next.compare(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerOfAKilledWriter,
    ::testing::Values(MarkerCase{"file_untouched", false, false, WalOwnerMarker::Match::Same},
                      MarkerCase{"file_replaced_after", false, true, WalOwnerMarker::Match::Replaced},
                      // Killed in the middle of a checkpoint: only its log makes the file whole again.
                      MarkerCase{"killed_while_changing_the_file", true, true, WalOwnerMarker::Match::NothingRecorded}),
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
