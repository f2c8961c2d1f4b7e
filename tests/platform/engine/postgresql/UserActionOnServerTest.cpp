// One user action, one transaction, on the server: SERIALIZABLE, run once more when another
// user's transaction got in its way (the caller's memory put back first), then told; inside an
// open transaction it is part of it. The record-in-use mark taken by several users at once goes
// to exactly one of them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "PgTestServer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "support/ProcessesAtOnce.h"

namespace {

const std::string kRead = "SELECT Paid FROM docBalance WHERE ID = 1";
const std::string kWrite = "UPDATE docBalance SET Paid = ? WHERE ID = 1";

TEST(UserActionOnServer, RunsAgainAfterAnotherUsersChangeWithTheMemoryPutBack) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    auto other = s.anotherUser();
    db.ExecuteNonQuery("CREATE TABLE docBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
    db.ExecuteNonQuery("INSERT INTO docBalance (ID, Paid) VALUES (1, 0)");
    auto othersPayment = [&] {
        other->serializable([&] { other->execute(kWrite, {rt::Variant(other->scalar(kRead).toDouble() + 10)}); });
    };
    // The unit keeps in memory the payments it applied, as a window keeps its state.
    std::vector<double> applied;
    int attempts = 0, rolledBack = 0;
    auto payment = [&](int othersOn) {
        db.userAction(
            [&] {
                ++attempts;
                EXPECT_TRUE(applied.empty());  // put back before it runs again
                EXPECT_EQ(db.transactionDepth(), 1);
                const double paid = db.ExecuteScalar(kRead).toDouble();
                applied.push_back(25);
                if (attempts <= othersOn) othersPayment();  // between this unit's read and its write
                engine::Transaction inner(db);              // a nested level inside the unit
                db.ExecuteNonQuery(kWrite, {rt::Variant(paid + 25)});
                inner.commit();
            },
            [&] {
                ++rolledBack;
                applied.clear();
            });
    };

    payment(1);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(rolledBack, 1);
    EXPECT_EQ(applied.size(), 1u);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(dltest::text(db.ExecuteScalar(kRead)), "35");  // both payments stay

    attempts = rolledBack = 0;
    applied.clear();
    std::string why;
    EXPECT_EQ(dltest::errorOf([&] { payment(2); }, &why), engine::DatabaseError);
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(rolledBack, 2);
    EXPECT_TRUE(applied.empty());
    EXPECT_NE(why.find("no se guardó nada"), std::string::npos) << why;
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(dltest::text(db.ExecuteScalar(kRead)), "55");  // the other user's two, none of the unit's

    // Inside a transaction already open the action is part of it: no second run of its own.
    attempts = 0;
    {
        engine::Transaction outer(db);
        db.userAction([&] {
            ++attempts;
            db.ExecuteNonQuery(kWrite, {rt::Variant(db.ExecuteScalar(kRead).toDouble() + 1)});
        });
        EXPECT_TRUE(db.inTransaction());
    }  // rolled back with the outer level
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(dltest::text(db.ExecuteScalar(kRead)), "55");
}

// A unit that catches the conflict and goes on meets "transaction aborted" next: it is still a
// conflict, and runs again.
TEST(UserActionOnServer, AConflictCaughtInsideTheUnitStillRunsItAgain) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    auto other = s.anotherUser();
    db.ExecuteNonQuery("CREATE TABLE docBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
    db.ExecuteNonQuery("INSERT INTO docBalance (ID, Paid) VALUES (1, 0)");
    int attempts = 0;
    db.userAction([&] {
        ++attempts;
        const double paid = db.ExecuteScalar(kRead).toDouble();
        if (attempts == 1) other->execute(kWrite, {rt::Variant(7)});  // another user, committed at once
        try {
            db.ExecuteNonQuery(kWrite, {rt::Variant(paid + 1)});
        } catch (const rt::Error&) {  // swallowed by a careless step
        }
        db.ExecuteNonQuery("UPDATE docBalance SET Paid = Paid WHERE ID = 1");
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(dltest::text(db.ExecuteScalar(kRead)), "8");
}

TEST(UserActionOnServer, UsersMarkingOneRecordAtOnceNeverBothGetIt) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    s.layer->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT(50))");
    s.layer->ExecuteNonQuery(
        "CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER, RowVersion INTEGER)");
    s.layer->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto'), (13, 'Caro'), (14, 'Dani')");
    s.layer->ExecuteNonQuery("INSERT INTO docDocument VALUES (6, Null, 4)");
    constexpr int kUsers = 4;
    constexpr int kRounds = 10;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        s.layer->ExecuteNonQuery("UPDATE docDocument SET UserID = Null");
        const std::vector<int> codes = testsupport::exitCodesOfProcessesAtOnce(
            kUsers,
            [&](int u) -> std::function<int()> {
                auto db = engine::DataLayer::openServer(pgtest::serverAddress());
                db->server()->execNative("SET search_path TO " + s.name + ", pg_catalog");
                engine::Session session;
                session.UserID = 11 + u;
                auto eng = engine::Engine::create(db, session);
                return [db, eng] {
                    const engine::RecordUsage usage = engine::markRecordUsage(*eng, "docDocument", "DocumentID", 6);
                    return usage.version == 4 ? (usage.inUse ? 1 : 0) : 4;
                };
            },
            3);
        int holders = 0;
        for (int code : codes) {
            ASSERT_NE(code, -1);
            ASSERT_LT(code, 2) << "a user failed to mark or to read the version";
            if (code == 0) ++holders;
        }
        EXPECT_EQ(holders, 1);
    }
}

// Another user takes the mark between this user's read and its write (it holds the row until it
// commits): this user is told who holds the record instead of taking it over.
TEST(UserActionOnServer, AMarkTakenBetweenTheReadAndTheWriteIsNotTakenOver) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    s.layer->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT(50))");
    s.layer->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER)");
    s.layer->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto')");
    s.layer->ExecuteNonQuery("INSERT INTO docDocument VALUES (6, Null)");
    auto beto = s.anotherUser();
    beto->beginTransaction();
    beto->execute("UPDATE docDocument SET UserID = 12 WHERE DocumentID = 6");  // not committed yet
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = 3;
        try {
            auto db = engine::DataLayer::openServer(pgtest::serverAddress());
            db->server()->execNative("SET search_path TO " + s.name + ", pg_catalog");
            engine::Session session;
            session.UserID = 11;
            auto eng = engine::Engine::create(db, session);
            const engine::RecordUsage usage = engine::markRecordUsage(*eng, "docDocument", "DocumentID", 6);
            code = usage.inUse && usage.userName == "Beto" ? 1 : 0;
        } catch (...) {
        }
        ::_exit(code);
    }
    // Ana has read the row and waits for Beto's lock on it: Beto commits now.
    auto watcher = s.anotherUser();
    watcher->execNative("CREATE VIEW waitingLocks AS SELECT count(*) AS n FROM pg_locks WHERE NOT granted");
    bool waiting = false;
    for (int i = 0; i < 3000 && !waiting; ++i) {
        waiting = watcher->scalar("SELECT n FROM waitingLocks").toDouble() > 0;
        if (!waiting) ::usleep(10000);
    }
    EXPECT_TRUE(waiting);
    beto->commitTransaction();
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "Ana took over Beto's mark (0) or failed (3)";
    EXPECT_EQ(dltest::text(s.layer->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID = 6")), "12");
}

// A mark names the connection's server process that took it: while that connection lives the
// next user is told who holds the record; once its server process is gone (the program killed,
// the link cut) the next user takes the mark over.
TEST(UserActionOnServer, AMarkOfAConnectionThatIsGoneIsTakenOver) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    s.layer->ExecuteNonQuery("CREATE TABLE engUser (UserID INTEGER PRIMARY KEY, UserName TEXT(50))");
    s.layer->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, UserID INTEGER)");
    s.layer->ExecuteNonQuery(
        "CREATE TABLE engRecordUse (RecordUseID INTEGER PRIMARY KEY AUTOINCREMENT, TableName TEXT(64), RecordID "
        "INTEGER, "
        "UserID INTEGER, Holder TEXT(200), TakenOn DATETIME)");
    s.layer->ExecuteNonQuery("INSERT INTO engUser VALUES (11, 'Ana'), (12, 'Beto')");
    s.layer->ExecuteNonQuery("INSERT INTO docDocument VALUES (7, Null)");
    const auto engineOf = [&](std::int32_t user) {
        auto db = s.anotherLayer();
        engine::Session session;
        session.UserID = user;
        return engine::Engine::create(db, session);
    };
    auto beto = engineOf(12);
    EXPECT_FALSE(engine::markRecordUsage(*beto, "docDocument", "DocumentID", 7).inUse);
    const std::string betoProcess = dltest::text(beto->db().server()->scalar("SELECT pg_backend_pid()"));
    EXPECT_EQ(dltest::text(s.layer->ExecuteScalar("SELECT Holder FROM engRecordUse WHERE RecordID = 7"))
                  .rfind("server:" + betoProcess + ":", 0),
              0u);
    auto ana = engineOf(11);
    const engine::RecordUsage whileBetoWorks = engine::markRecordUsage(*ana, "docDocument", "DocumentID", 7);
    EXPECT_TRUE(whileBetoWorks.inUse);
    EXPECT_EQ(whileBetoWorks.userName, "Beto");

    // Beto's program dies: the server ends its process.
    s.db->execNative("SELECT pg_terminate_backend(" + betoProcess + ")");
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = s.db->scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + betoProcess).toDouble() == 0;
        if (!gone) ::usleep(10000);
    }
    ASSERT_TRUE(gone);
    const engine::RecordUsage afterwards = engine::markRecordUsage(*ana, "docDocument", "DocumentID", 7);
    EXPECT_FALSE(afterwards.inUse);
    EXPECT_EQ(dltest::text(s.layer->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID = 7")), "11");
    EXPECT_EQ(dltest::text(s.layer->ExecuteScalar("SELECT UserID FROM engRecordUse WHERE RecordID = 7")), "11");
    // Ana closes the record: her mark goes with its session's row.
    engine::releaseRecordUsage(*ana, "docDocument", "DocumentID", 7);
    EXPECT_EQ(dltest::text(s.layer->ExecuteScalar("SELECT count(*) FROM engRecordUse")), "0");
}

// Five users each adding to one balance twenty times at once, every addition a user action that
// reads and then writes: with the user actions' lock no one is told (a second run waits for the
// others) and no addition is lost.
TEST(UserActionOnServer, FiveUsersAtOnceAreNotToldAndLoseNothing) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    s.layer->ExecuteNonQuery("CREATE TABLE engUserActionLock (LockID INTEGER PRIMARY KEY)");
    s.layer->ExecuteNonQuery("CREATE TABLE docBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
    s.layer->ExecuteNonQuery("INSERT INTO docBalance (ID, Paid) VALUES (1, 0)");
    constexpr int kUsers = 5;
    constexpr int kEach = 20;
    const std::vector<int> codes = testsupport::exitCodesOfProcessesAtOnce(
        kUsers,
        [&](int) -> std::function<int()> {
            auto db = engine::DataLayer::openServer(pgtest::serverAddress());
            db->server()->execNative("SET search_path TO " + s.name + ", pg_catalog");
            return [db] {
                int told = 0;
                for (int i = 0; i < kEach; ++i) {
                    try {
                        db->userAction([&] {
                            const double paid = db->ExecuteScalar(kRead).toDouble();
                            db->ExecuteNonQuery(kWrite, {rt::Variant(paid + 1)});
                        });
                    } catch (const rt::Error&) {
                        ++told;
                    }
                }
                return told;
            };
        },
        99);
    int told = 0;
    for (int code : codes) {
        ASSERT_NE(code, -1);
        told += code;
    }
    EXPECT_EQ(told, 0);
    EXPECT_EQ(dltest::text(s.layer->ExecuteScalar(kRead)), std::to_string(kUsers * kEach - told));
}

// Inside a transaction opened with the server's own text (as the schema's scripts do) an action is
// a level of it: its failure takes back only its own writes, and the caller hears of it.
TEST(UserActionOnServer, InsideATransactionOfTheServersOwnTextItIsALevelOfIt) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    db.ExecuteNonQuery("CREATE TABLE docBalance (ID INTEGER PRIMARY KEY, Paid DOUBLE)");
    db.ExecuteNonQuery("INSERT INTO docBalance (ID, Paid) VALUES (1, 0)");
    s.db->execNative("BEGIN");
    db.ExecuteNonQuery(kWrite, {rt::Variant(5)});
    int rolledBack = 0;
    EXPECT_NE(dltest::errorOf([&] {
                  db.userAction(
                      [&] {
                          db.ExecuteNonQuery(kWrite, {rt::Variant(9)});
                          db.ExecuteNonQuery("UPDATE NoSuchTable SET X = 1");
                      },
                      [&] { ++rolledBack; });
              }),
              0);
    EXPECT_EQ(rolledBack, 1);
    EXPECT_EQ(dltest::text(db.ExecuteScalar(kRead)), "5");  // the outer write stays, the action's went
    s.db->execNative("COMMIT");
    EXPECT_EQ(dltest::text(db.ExecuteScalar(kRead)), "5");
}

}  // namespace
