// The marker beside a database file: what a writer killed at each point of its work leaves
// recorded, and how the next opener reads it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/db/NewDatabase.h"
#include "platform/db/OpenDatabase.h"
#include "platform/db/WalOwnerMarker.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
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

// ---- Bytes SQLite reads, through a file layer counting them ----------------------------------------

std::atomic<std::uint64_t> sqliteBytesRead{0};
sqlite3_vfs* plainFiles = nullptr;

struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }

const sqlite3_io_methods countedMethods = {
    2,  // without memory-mapped reads, which would not be counted
    [](sqlite3_file* f) {
        const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
        sqlite3_free(real(f));
        return rc;
    },
    [](sqlite3_file* f, void* into, int amount, sqlite3_int64 at) {
        sqliteBytesRead += static_cast<std::uint64_t>(amount);
        return real(f)->pMethods->xRead(real(f), into, amount, at);
    },
    [](sqlite3_file* f, const void* from, int amount, sqlite3_int64 at) {
        return real(f)->pMethods->xWrite(real(f), from, amount, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); },
    [](sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); },
    nullptr,
    nullptr,
};

// While it lives, every connection opened reads through the counting layer.
struct CountingReads {
    sqlite3_vfs counting{};
    CountingReads() {
        plainFiles = sqlite3_vfs_find(nullptr);
        counting = *plainFiles;
        counting.pNext = nullptr;
        counting.zName = "counting";
        counting.szOsFile = sizeof(CountedFile);
        counting.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
            auto* counted = reinterpret_cast<CountedFile*>(f);
            counted->base.pMethods = nullptr;
            counted->real = static_cast<sqlite3_file*>(sqlite3_malloc(plainFiles->szOsFile));
            if (!counted->real) return SQLITE_NOMEM;
            std::memset(counted->real, 0, static_cast<std::size_t>(plainFiles->szOsFile));
            const int rc = plainFiles->xOpen(plainFiles, name, counted->real, flags, outFlags);
            if (rc != SQLITE_OK) {
                sqlite3_free(counted->real);
                return rc;
            }
            counted->base.pMethods = &countedMethods;
            return SQLITE_OK;
        };
        sqlite3_vfs_register(&counting, 1);
    }
    ~CountingReads() {
        sqlite3_vfs_register(plainFiles, 1);
        sqlite3_vfs_unregister(&counting);
    }
};

}  // namespace

// What opening a file the program left sound reads of it, through SQLite and to tell its identity,
// is the same on the demo and on the demo grown by tens of megabytes: its pages are not all read.
TEST_F(FreshDatabase, OpeningReadsTheSameBytesAtAnySize) {
    std::uint64_t read[2] = {};
    for (int grown : {0, 1}) {
        SCOPED_TRACE(grown ? "grown" : "demo");
        const std::string name = (dir / (grown ? "grande.db" : "demo.db")).string();
        ASSERT_TRUE(platform::db::createNewDatabase(name, true));
        if (grown) {
            testsupport::killedWriter(name, [](engine::DataLayer& db) { addRows(db, 300000); });
            platform::db::openSuiteDatabase(name);  // the killed writer's log replayed and folded in
        }
        ASSERT_FALSE(fs::exists(name + "-wal"));
        CountingReads counting;
        const std::uint64_t before = sqliteBytesRead + WalOwnerMarker::bytesRead();
        {
            auto db = platform::db::openSuiteDatabase(name);
            EXPECT_EQ(db->ExecuteScalar("SELECT Count(*) FROM engUser").toString(), "2");
        }
        read[grown] = sqliteBytesRead + WalOwnerMarker::bytesRead() - before;
    }
    EXPECT_GT(fs::file_size(dir / "grande.db"), 30u * 1000 * 1000);
    EXPECT_GT(read[0], 0u);
    EXPECT_EQ(read[1], read[0]);
    EXPECT_LT(read[0], fs::file_size(dir / "demo.db") / 2);
}

namespace {

// How a file comes to be damaged, each time in a way the program did not leave it.
enum class Damage {
    AfterACrash,               // a page overwritten beside a killed writer's log
    NeverWrittenByTheProgram,  // its identity never renewed (made or last written by another tool)
    CopiedOverTheFile,         // another damaged database copied over it after a writer was killed
    Truncated,                 // its last page cut off
    Lengthened,                // a page more than its header counts
};

struct DamageCase {
    const char* name;
    Damage damage;
};

[[maybe_unused]] void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedFile : public FreshDatabase, public ::testing::WithParamInterface<DamageCase> {};

}  // namespace

TEST_P(DamagedFile, IsRefusedAtOpen) {
    ASSERT_TRUE(platform::db::createNewDatabase(file, true));
    switch (GetParam().damage) {
        case Damage::AfterACrash:
            testsupport::killedWriter(file, "UPDATE docDocument SET Title = Title & ' (editado)'");
            testsupport::damageMiddlePage(file);
            break;
        case Damage::NeverWrittenByTheProgram: {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version = 0", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            testsupport::damageMiddlePage(file);
            break;
        }
        case Damage::CopiedOverTheFile: {
            const std::string other = (dir / "otra.db").string();
            ASSERT_TRUE(platform::db::createNewDatabase(other, true));
            testsupport::damageMiddlePage(other);
            // A writer killed before it wrote anything: the marker's record stays, the log empty.
            const pid_t child = ::fork();
            if (child == 0) {
                try {
                    auto db = platform::db::openSuiteDatabase(file);
                    ::kill(::getpid(), SIGKILL);
                } catch (...) {
                }
                ::_exit(3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status));
            ASSERT_LE(fs::file_size(file + "-wal"), 32u);
            fs::copy_file(other, file, fs::copy_options::overwrite_existing);
            break;
        }
        case Damage::Truncated:
            fs::resize_file(file, fs::file_size(file) - 4096);
            break;
        case Damage::Lengthened:
            fs::resize_file(file, fs::file_size(file) + 4096);
            break;
    }
    const std::string before = testsupport::fileBytes(file);
    try {
        platform::db::openSuiteDatabase(file);
        ADD_FAILURE() << "opened";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find(file + " está dañada"), std::string::npos) << e.description();
    }
    EXPECT_EQ(testsupport::fileBytes(file), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamageCase{"after_a_crash", Damage::AfterACrash},
                                           DamageCase{"never_written_by_the_program", Damage::NeverWrittenByTheProgram},
                                           DamageCase{"copied_over_the_file", Damage::CopiedOverTheFile},
                                           DamageCase{"truncated", Damage::Truncated},
                                           DamageCase{"lengthened", Damage::Lengthened}),
                         [](const auto& info) { return std::string(info.param.name); });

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
