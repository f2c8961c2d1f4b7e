// The marker beside a database file: what a writer killed at each point of its work leaves
// recorded, and how the next opener reads it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
