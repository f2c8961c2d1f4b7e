// One user action, one transaction, on a file database: committed when the unit returns, rolled
// back whole on its first failure (the caller told through `rolledBack` to put its memory back),
// joined to a transaction already open, and holding the write lock from its first statement.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/engine/DataLayer.h"
#include "platform/engine/DataLayerTestSupport.h"

namespace {

using dltest::Rows;

std::shared_ptr<engine::DataLayer> paymentsDb() {
    return dltest::memoryDb({"CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, Total REAL, Paid REAL)",
                             "INSERT INTO docDocument VALUES (1, 100, 0)"});
}

void pay(engine::DataLayer& db, double amount) {
    const double paid = db.ExecuteScalar("SELECT Paid FROM docDocument WHERE DocumentID = 1").toDouble();
    db.ExecuteNonQuery("UPDATE docDocument SET Paid = ? WHERE DocumentID = 1", {rt::Variant(paid + amount)});
}

TEST(UserAction, CommitsOnReturnAndRollsBackWholeOnTheFirstFailure) {
    auto db = paymentsDb();
    int rolledBack = 0;
    db->userAction([&] { pay(*db, 30); }, [&] { ++rolledBack; });
    EXPECT_EQ(rolledBack, 0);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(dltest::rows(*db, "SELECT Paid FROM docDocument"), (Rows{{"30"}}));

    // The write before the failure goes too; the caller hears of it once, before the error.
    std::string why;
    EXPECT_EQ(dltest::errorOf(
                  [&] {
                      db->userAction(
                          [&] {
                              pay(*db, 50);
                              db->ExecuteNonQuery("UPDATE NoSuchTable SET X = 1");
                          },
                          [&] {
                              ++rolledBack;
                              EXPECT_FALSE(db->inTransaction());  // told after the rollback
                          });
                  },
                  &why),
              engine::DatabaseError);
    EXPECT_EQ(rolledBack, 1);
    EXPECT_NE(why.find("NoSuchTable"), std::string::npos) << why;
    EXPECT_EQ(db->transactionDepth(), 0);
    EXPECT_EQ(dltest::rows(*db, "SELECT Paid FROM docDocument"), (Rows{{"30"}}));

    // Any exception, not only the data layer's, rolls back.
    EXPECT_THROW(db->userAction([&] {
        pay(*db, 5);
        throw std::runtime_error("corte");
    }),
                 std::runtime_error);
    EXPECT_EQ(dltest::rows(*db, "SELECT Paid FROM docDocument"), (Rows{{"30"}}));
}

TEST(UserAction, InsideAnOpenTransactionItIsPartOfIt) {
    auto db = paymentsDb();
    {
        engine::Transaction outer(*db);
        db->userAction([&] { pay(*db, 10); });
        EXPECT_TRUE(db->inTransaction());  // not committed on its own
        EXPECT_EQ(db->transactionDepth(), 1);
        // A failing inner action undoes its own writes only.
        EXPECT_NE(dltest::errorOf([&] {
                      db->userAction([&] {
                          pay(*db, 1000);
                          db->ExecuteNonQuery("UPDATE NoSuchTable SET X = 1");
                      });
                  }),
                  0);
        EXPECT_EQ(dltest::rows(*db, "SELECT Paid FROM docDocument"), (Rows{{"10"}}));
    }  // the outer transaction rolled back takes the inner action with it
    EXPECT_EQ(dltest::rows(*db, "SELECT Paid FROM docDocument"), (Rows{{"0"}}));
}

// Another connection cannot begin writing while the action runs, even before its first write: what
// the action read stays as read until it writes.
TEST(UserAction, HoldsTheWriteLockFromItsStart) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("user-action-" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file);
    {
        auto db = engine::DataLayer::open(file.string());
        db->ExecuteNonQuery("CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, Total REAL, Paid REAL)");
        db->ExecuteNonQuery("INSERT INTO docDocument VALUES (1, 100, 0)");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        sqlite3_busy_timeout(other, 0);
        int otherBegin = SQLITE_OK;
        db->userAction([&] {
            const double paid = db->ExecuteScalar("SELECT Paid FROM docDocument WHERE DocumentID = 1").toDouble();
            otherBegin = sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            db->ExecuteNonQuery("UPDATE docDocument SET Paid = ? WHERE DocumentID = 1", {rt::Variant(paid + 1)});
        });
        EXPECT_EQ(otherBegin, SQLITE_BUSY);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

}  // namespace
