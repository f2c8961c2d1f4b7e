// The record-in-use mark taken by several processes at the same instant, each as another user:
// exactly one gets the record, the others are told who holds it. A mark whose process is gone is
// taken over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/RecordUseHolder.h"
#include "support/ProcessesAtOnce.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordUsageProcesses, UsersOpeningOneRecordAtOnceNeverBothGetIt) {
    const fs::path file = fs::temp_directory_path() / ("record-usage-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    {
        auto db = engine::DataLayer::open(file.string());
        db->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT)");
        db->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER)");
        db->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto'), (13, 'Caro'), (14, 'Dani')");
        db->ExecuteNonQuery("INSERT INTO docDocument VALUES (6, Null)");
    }
    constexpr int kUsers = 4;
    constexpr int kRounds = 15;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        engine::DataLayer::open(file.string())->ExecuteNonQuery("UPDATE docDocument SET UserID = Null");
        const std::vector<int> codes = testsupport::exitCodesOfProcessesAtOnce(
            kUsers,
            [&](int u) -> std::function<int()> {
                auto db = engine::DataLayer::open(file.string());
                engine::Session s;
                s.UserID = 11 + u;
                auto eng = engine::Engine::create(db, s);
                return
                    [db, eng] { return engine::markRecordUsage(*eng, "docDocument", "DocumentID", 6).inUse ? 1 : 0; };
            },
            3);
        int holders = 0;
        for (int code : codes) {
            ASSERT_NE(code, -1);
            ASSERT_NE(code, 3);
            if (code == 0) ++holders;
        }
        EXPECT_EQ(holders, 1);
    }
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
}

// Beto's process marks a record: while it runs Ana is told it is in use; once it is killed (a
// crash, a power cut of that window), Ana takes the mark over. A mark of another host's process,
// which this one cannot look at, stays.
TEST(RecordUsageProcesses, AMarkOfAKilledProcessIsTakenOver) {
    const fs::path file = fs::temp_directory_path() / ("record-holder-" + std::to_string(::getpid()) + ".db");
    fs::remove(file);
    {
        auto db = engine::DataLayer::open(file.string());
        db->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT)");
        db->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER)");
        db->ExecuteNonQuery(
            "CREATE TABLE engRecordUse (RecordUseID INTEGER PRIMARY KEY, TableName TEXT, RecordID INTEGER, UserID "
            "INTEGER, Holder TEXT, TakenOn DATETIME)");
        db->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto')");
        db->ExecuteNonQuery("INSERT INTO docDocument VALUES (7, Null), (8, 12)");
        // Record 8: held by a process of another machine that shares the file.
        db->ExecuteNonQuery(
            "INSERT INTO engRecordUse (TableName, RecordID, UserID, Holder) VALUES ('docDocument', 8, 12, "
            "'file:otra-maquina:0000:1:1')");
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t betoProcess = ::fork();
    if (betoProcess == 0) {
        int code = 3;
        try {
            auto db = engine::DataLayer::open(file.string());
            engine::Session session;
            session.UserID = 12;
            auto eng = engine::Engine::create(db, session);
            code = engine::markRecordUsage(*eng, "docDocument", "DocumentID", 7).inUse ? 1 : 0;
        } catch (...) {
        }
        const char said = static_cast<char>('0' + code);
        (void)!::write(ready[1], &said, 1);
        ::pause();  // the window stays open until it is killed
        ::_exit(code);
    }
    ::close(ready[1]);
    char said = 0;
    ASSERT_EQ(::read(ready[0], &said, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(said, '0') << "Beto could not mark the record";

    auto db = engine::DataLayer::open(file.string());
    engine::Session session;
    session.UserID = 11;
    auto ana = engine::Engine::create(db, session);
    const engine::RecordUsage whileOpen = engine::markRecordUsage(*ana, "docDocument", "DocumentID", 7);
    EXPECT_TRUE(whileOpen.inUse);
    EXPECT_EQ(whileOpen.userName, "Beto");

    ::kill(betoProcess, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(betoProcess, &status, 0), betoProcess);
    const engine::RecordUsage afterwards = engine::markRecordUsage(*ana, "docDocument", "DocumentID", 7);
    EXPECT_FALSE(afterwards.inUse);
    EXPECT_EQ(db->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID = 7").toString(), "11");
    EXPECT_EQ(db->ExecuteScalar("SELECT Holder FROM engRecordUse WHERE RecordID = 7").toString().rfind("file:", 0), 0u);

    const engine::RecordUsage elsewhere = engine::markRecordUsage(*ana, "docDocument", "DocumentID", 8);
    EXPECT_TRUE(elsewhere.inUse);
    EXPECT_EQ(db->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID = 8").toString(), "12");
    db.reset();
    ana.reset();
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
}

// A mark whose holder's process id now names another process (the holder gone, its number given
// to a process started later) is a mark of a gone process: Ana takes it over. The holder is this
// process's own with another start.
TEST(RecordUsageProcesses, AMarkWhoseProcessIdNowNamesAnotherProcessIsTakenOver) {
    auto db = engine::DataLayer::open(":memory:");
    db->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT)");
    db->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER)");
    db->ExecuteNonQuery(
        "CREATE TABLE engRecordUse (RecordUseID INTEGER PRIMARY KEY, TableName TEXT, RecordID INTEGER, UserID "
        "INTEGER, Holder TEXT, TakenOn DATETIME)");
    db->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto')");
    db->ExecuteNonQuery("INSERT INTO docDocument VALUES (9, 12), (10, 12)");
    const std::string alive = engine::recordUseHolder(*db);
    const std::size_t lastColon = alive.rfind(':');
    ASSERT_EQ(alive.rfind("file:", 0), 0u) << alive;
    ASSERT_NE(lastColon, std::string::npos);
    const long long started = std::stoll(alive.substr(lastColon + 1));
    const std::string reused = alive.substr(0, lastColon + 1) + std::to_string(started > 0 ? started - 1 : 1);
    EXPECT_TRUE(engine::recordUseHolderAlive(*db, alive));
    EXPECT_FALSE(engine::recordUseHolderAlive(*db, reused)) << reused;
    db->ExecuteNonQuery(
        "INSERT INTO engRecordUse (TableName, RecordID, UserID, Holder) VALUES ('docDocument', 9, 12, ?), "
        "('docDocument', 10, 12, ?)",
        {rt::Variant(reused), rt::Variant(alive)});

    engine::Session session;
    session.UserID = 11;
    auto ana = engine::Engine::create(db, session);
    EXPECT_FALSE(engine::markRecordUsage(*ana, "docDocument", "DocumentID", 9).inUse);
    EXPECT_EQ(db->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID = 9").toString(), "11");
    EXPECT_EQ(db->ExecuteScalar("SELECT Holder FROM engRecordUse WHERE RecordID = 9").toString(), alive);
    // Beto's mark whose process still runs stays his.
    const engine::RecordUsage held = engine::markRecordUsage(*ana, "docDocument", "DocumentID", 10);
    EXPECT_TRUE(held.inUse);
    EXPECT_EQ(held.userName, "Beto");
}

}  // namespace
