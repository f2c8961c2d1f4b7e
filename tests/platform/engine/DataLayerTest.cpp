// The data layer's statements: bound values stay data, failures carry SQLite's message, lookups,
// keys across connections, nested transactions, parameter views and the statement cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "DataLayerTestSupport.h"

namespace {

using dltest::Rows;
using engine::DataLayer;
using engine::Params;
using engine::Transaction;
using rt::Variant;

// The two seeded rows take keys 1 and 2, so the first row a test adds gets key 3; queries with
// BusinessEntityID > 2 therefore see just the rows a test added. NOCASE on OfficialName lets a
// lookup match in any letter case.
const std::vector<std::string> kDataLayerSchema = {
    "CREATE TABLE orgBusinessEntity(BusinessEntityID INTEGER PRIMARY KEY AUTOINCREMENT, OfficialName TEXT COLLATE "
    "NOCASE, "
    "DeletedOn DATETIME)",
    "CREATE TABLE docDocumentItem(DocumentItemID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID INTEGER, ProductID "
    "INTEGER, "
    "Qty REAL)",
    "INSERT INTO orgBusinessEntity(BusinessEntityID, OfficialName) VALUES(1, 'Acme SA'), (2, 'Otro')",
};

// A database file in a fresh temporary folder, removed afterwards.
class TempFile {
public:
    TempFile() {
        // The object's address goes into the name, so two TempFile objects alive at once in one
        // process get different folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("datalayer-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        // SQLite creates a missing database file but not a missing folder, so the folder must
        // exist before path() is opened.
        std::filesystem::create_directories(dir_);
    }
    // Removing the folder also takes the WAL side files SQLite may leave next to the database.
    // Tests declare the TempFile before their connections, because locals are destroyed in reverse
    // order and the connections must be released before the files go.
    ~TempFile() { std::filesystem::remove_all(dir_); }
    std::string path() const { return (dir_ / "suite.db").string(); }

private:
    std::filesystem::path dir_;
};

TEST(DataLayer, BoundTextStaysData) {
    // Each value holds characters that would mean something if pasted into the statement: quotes,
    // wildcards, comment marks, brackets, date marks, and question marks that must not be counted
    // as placeholders.
    const char* values[] = {"O'Brien",
                            "50%",
                            "a_b",
                            "--",
                            "x; DROP TABLE orgBusinessEntity",
                            "[x",
                            "[Acme]",
                            "\"quoted\"",
                            "Robert'); DELETE FROM orgBusinessEntity;--",
                            "#1/1/2024#",
                            "? & ?"};
    for (const char* value : values) {
        // A new database for each value keeps the expected total fixed: two seeded rows plus one
        // insert make 3.
        auto db = dltest::memoryDb(kDataLayerSchema);
        db->ExecuteNonQuery("INSERT INTO orgBusinessEntity(OfficialName) VALUES(?)", {Variant(value)});
        EXPECT_EQ(
            dltest::rows(*db, "SELECT OfficialName FROM orgBusinessEntity WHERE OfficialName = ?", {Variant(value)}),
            (Rows{{value}}))
            << value;
        // The criteria passed to DLookup take bound values as well, so the placeholder there must
        // receive its value just as in a full statement.
        EXPECT_EQ(dltest::text(db->DLookup("Count(*) as N", "orgBusinessEntity", "OfficialName = ?", {Variant(value)})),
                  "1")
            << value;
        // A total other than 3 would mean that part of the value had run as SQL, such as the
        // DELETE or the DROP.
        EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM orgBusinessEntity")), "3") << value;
    }
}

TEST(DataLayer, UpdateWithABoundValueChangesOnlyThatValue) {
    auto db = dltest::memoryDb(kDataLayerSchema);
    // Values bind to placeholders in order, the text first and the key second. Pasted in, the text
    // would end the string early, bring its own WHERE 1=1 and comment out the rest, changing both
    // rows instead of one.
    int changed = db->ExecuteNonQuery("UPDATE orgBusinessEntity SET OfficialName = ? WHERE BusinessEntityID = ?",
                                      {Variant("x' WHERE 1=1; --"), Variant(std::int32_t(2))});
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM orgBusinessEntity ORDER BY 1"),
              (Rows{{"1", "Acme SA", "NULL"}, {"2", "x' WHERE 1=1; --", "NULL"}}));
}

struct Failure {
    const char* sql;
    Params values;
    const char* message;  // part of the description
};

TEST(DataLayer, FailingStatementsRaiseSqliteMessages) {
    // SQLite alone would compile just the first statement of a text and treat an unbound
    // placeholder as NULL. The cases for a second statement and for a wrong number of values check
    // that these raise an error instead of quietly doing something else.
    const Failure cases[] = {
        {"INSERT INTO nope VALUES(1)", {}, "no such table: nope"},
        {"SELECT FROM WHERE", {}, "syntax error"},
        {"INSERT INTO orgBusinessEntity(BusinessEntityID) VALUES(1)",
         {},
         "UNIQUE constraint failed: orgBusinessEntity.BusinessEntityID"},
        {"SELECT Unknown FROM orgBusinessEntity", {}, "no such column: Unknown"},
        {"SELECT 1; DELETE FROM orgBusinessEntity", {}, "one SQL statement"},
        {"SELECT * FROM orgBusinessEntity WHERE BusinessEntityID = ?", {}, "placeholder"},
        {"SELECT * FROM orgBusinessEntity WHERE BusinessEntityID = 1", {Variant(std::int32_t(1))}, "placeholder"},
        {"SELECT * FROM [orgBusinessEntity", {}, "unterminated"},
    };
    auto db = dltest::memoryDb(kDataLayerSchema);
    for (const Failure& f : cases) {
        // Each text goes through the three ways of running it, because they report failure
        // differently: the first two raise from the call itself, the recordset later.
        for (int how = 0; how < 3; ++how) {
            std::string message;
            int number = dltest::errorOf(
                [&] {
                    if (how == 0)
                        db->ExecuteNonQuery(f.sql, f.values);
                    else if (how == 1)
                        db->ExecuteScalar(f.sql, f.values);
                    else {
                        auto rs = db->GetRecordset(f.sql, f.values);
                        // GetRecordset does not raise for a bad statement. It hands back a
                        // recordset in state 0, and the error comes out when eof() is asked, which
                        // is why that call stands inside the lambda.
                        EXPECT_EQ(rs->State(), 0);
                        (void)rs->eof();
                    }
                },
                &message);
            // errorOf gives 0 when nothing is raised, so a statement that wrongly succeeds fails
            // here too.
            EXPECT_EQ(number, engine::DatabaseError) << f.sql;
            EXPECT_NE(message.find(f.message), std::string::npos) << f.sql << " -> " << message;
        }
    }
    // Still the two seeded rows: the DELETE behind the semicolon did not run in any of its three
    // attempts.
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM orgBusinessEntity")), "2");
    // A text that failed runs once what it names exists (nothing of the failure is kept).
    db->ExecuteNonQuery("CREATE TABLE nope (n INTEGER)");
    db->ExecuteNonQuery("INSERT INTO nope VALUES(1)");
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM nope")), "1");
}

TEST(DataLayer, ScalarAndLookupAreNullWithoutARow) {
    auto db = dltest::memoryDb(kDataLayerSchema);
    EXPECT_TRUE(db->ExecuteScalar("SELECT OfficialName FROM orgBusinessEntity WHERE BusinessEntityID = 9").isNull());
    EXPECT_TRUE(db->DLookup("OfficialName", "orgBusinessEntity", "BusinessEntityID = 9").isNull());
    // The NOCASE column matches 'ACME SA', and the result is the stored spelling, not the one
    // asked for.
    EXPECT_EQ(dltest::text(db->DLookup("OfficialName", "orgBusinessEntity", "OfficialName = 'ACME SA'")), "Acme SA");
    EXPECT_EQ(dltest::text(db->DLookup("Count(*) as LineNumber", "orgBusinessEntity", "")), "2");
    // Blank criteria count as no criteria, like the empty text above. A WHERE followed by nothing
    // but spaces would be a syntax error.
    EXPECT_EQ(dltest::text(db->DLookup("Max(BusinessEntityID) as M", "orgBusinessEntity", "  ")), "2");
    // An aggregate over no rows still yields one row, holding Null. This is a different route to
    // Null than the lookups above, where there is no row at all.
    EXPECT_TRUE(db->DLookup("Max(BusinessEntityID) as M", "orgBusinessEntity", "BusinessEntityID > 5").isNull());
}

TEST(DataLayer, FilesUseWalAndForeignKeys) {
    TempFile file;
    auto db = DataLayer::open(file.path());
    // A file is needed here, since an in-memory database cannot use WAL.
    EXPECT_EQ(dltest::text(db->ExecuteScalar("PRAGMA journal_mode")), "wal");
    // SQLite keeps this setting per connection rather than in the file, so opening a connection
    // has to switch it on.
    EXPECT_EQ(dltest::text(db->ExecuteScalar("PRAGMA foreign_keys")), "1");
    EXPECT_EQ(db->ConnectionString(), "Driver=SQLite;Database=" + file.path());
    db->ExecuteNonQuery("CREATE TABLE a(ID INTEGER PRIMARY KEY)");
    db->ExecuteNonQuery("CREATE TABLE b(ID INTEGER PRIMARY KEY, AID INTEGER REFERENCES a(ID))");
    // Table a is empty, so the reference to 5 has no parent row and the insert is refused.
    EXPECT_EQ(dltest::errorOf([&] { db->ExecuteNonQuery("INSERT INTO b VALUES(1, 5)"); }), engine::DatabaseError);
}

// A table is found by its name in any case; a view or a name of nothing is no table. A table that
// keeps its own sequence has it moved under its name as declared, so SQLite's own inserts go on
// above the keys handed out. A name with an apostrophe is a name like any other.
TEST(DataLayer, KeysAreReservedForTablesByTheirNameInAnyCase) {
    auto db = dltest::memoryDb({"CREATE TABLE SeqTable(ID INTEGER PRIMARY KEY AUTOINCREMENT, Who TEXT)",
                                "CREATE VIEW vwSeqTable AS SELECT * FROM SeqTable",
                                "CREATE TABLE [Lot's] (ID INTEGER PRIMARY KEY AUTOINCREMENT, Who TEXT)"});
    // Reserving a key uses it up without inserting a row: two calls give 1 and 2, whatever the
    // case of the name, and SQLite's own insert below then gets 3.
    EXPECT_EQ(db->reserveKey("seqtable"), 1);
    EXPECT_EQ(db->reserveKey("SEQTABLE"), 2);
    db->ExecuteNonQuery("INSERT INTO SeqTable(Who) VALUES('own')");
    EXPECT_EQ(dltest::rows(*db, "SELECT ID, Who FROM SeqTable"), (Rows{{"3", "own"}}));
    EXPECT_EQ(db->reserveKey("LOT'S"), 1);
    // There is one sequence row per table under the declared name. Had a key been recorded as
    // "seqtable" or "LOT'S", an extra row would show up here and SQLite's own inserts would not
    // take it into account.
    EXPECT_EQ(dltest::rows(*db, "SELECT name, seq FROM sqlite_sequence ORDER BY name"),
              (Rows{{"Lot's", "1"}, {"SeqTable", "3"}}));
    for (const char* name : {"vwSeqTable", "NoSuchTable"}) {
        std::string message;
        EXPECT_EQ(dltest::errorOf([&] { db->reserveKey(name); }, &message), engine::DatabaseError) << name;
        // The message repeats the name as the caller wrote it.
        EXPECT_EQ(message, std::string("no such table: ") + name);
    }
}

// Two connections on one file, as two processes would have, never receive the same key.
TEST(DataLayer, TwoConnectionsGetDistinctKeys) {
    // The AUTOINCREMENT table has a row in sqlite_sequence to count from, while the plain one has
    // none, so distinct keys must be shown for both kinds.
    for (const char* table : {"CREATE TABLE t(ID INTEGER PRIMARY KEY AUTOINCREMENT, Who TEXT)",
                              "CREATE TABLE t(ID INTEGER PRIMARY KEY, Who TEXT)"}) {
        TempFile file;
        auto a = DataLayer::open(file.path());
        a->ExecuteNonQuery(table);
        // The explicit key 10 sets the starting point, so the first key handed out must be 11.
        a->ExecuteNonQuery("INSERT INTO t VALUES(10, 'seed')");
        auto b = DataLayer::open(file.path());
        // An INTEGER PRIMARY KEY is never Null, so this query opens an empty recordset that serves
        // just for adding rows.
        auto ra = a->GetUpdatableRecordset("SELECT * FROM t WHERE ID is Null");
        auto rb = b->GetUpdatableRecordset("SELECT * FROM t WHERE ID is Null");
        std::set<std::string> keys;
        for (int i = 0; i < 5; ++i) {
            ra->AddNew();
            rb->AddNew();  // both cursors hold an unsaved row with a reserved key
            keys.insert(dltest::text(ra->value("ID")));
            keys.insert(dltest::text(rb->value("ID")));
            ra->setValue("Who", "a");
            rb->setValue("Who", "b");
            // The connections save in the opposite order to their AddNew calls, so a key must stay
            // valid even when the other connection writes its row first.
            rb->Update();
            ra->Update();
        }
        EXPECT_EQ(keys.size(), 10u) << table;
        // The set orders its keys as text. That agrees with number order here because the ten keys
        // from 11 to 20 have two digits each.
        EXPECT_EQ(*keys.begin(), "11");
        // The seed row and five rows from each connection make 11.
        EXPECT_EQ(dltest::text(a->ExecuteScalar("SELECT count(DISTINCT ID) FROM t")), "11");

        // Concurrent writers in two threads.
        std::vector<std::string> got[2];
        // Each thread opens its own connection and appends only to its own element of got, so the
        // vectors need no lock. The lambda holds references to locals, so both threads must be
        // joined before those are read or go out of scope.
        auto work = [&](int who) {
            auto db = DataLayer::open(file.path());
            auto rs = db->GetUpdatableRecordset("SELECT * FROM t WHERE ID is Null");
            for (int i = 0; i < 50; ++i) {
                rs->AddNew();
                got[who].push_back(dltest::text(rs->value("ID")));
                rs->setValue("Who", who ? "y" : "x");
                rs->Update();
            }
        };
        std::thread t1(work, 0), t2(work, 1);
        t1.join();
        t2.join();
        std::set<std::string> all(got[0].begin(), got[0].end());
        all.insert(got[1].begin(), got[1].end());
        // Two threads with 50 keys each give 100 distinct values; one key handed out twice would
        // make the merged set smaller.
        EXPECT_EQ(all.size(), 100u) << table;
        // One seed row, ten from the alternating loop and 100 from the threads make 111.
        EXPECT_EQ(dltest::text(a->ExecuteScalar("SELECT count(*) FROM t")), "111") << table;
    }
}

TEST(DataLayer, NestedTransactionsUseSavepoints) {
    auto db = dltest::memoryDb(kDataLayerSchema);
    auto names = [&] {
        return dltest::rows(*db, "SELECT OfficialName FROM orgBusinessEntity WHERE BusinessEntityID > 2 ORDER BY 1");
    };
    auto add = [&](const char* name) {
        db->ExecuteNonQuery("INSERT INTO orgBusinessEntity(OfficialName) VALUES(?)", {Variant(name)});
    };

    db->beginTransaction();
    add("A");
    db->beginTransaction();
    add("B");
    EXPECT_EQ(db->transactionDepth(), 2);
    // This undoes just the inner level, so B goes while A stays pending. C then joins the outer
    // level and is committed along with A.
    db->rollbackTransaction();
    add("C");
    db->commitTransaction();
    EXPECT_EQ(names(), (Rows{{"A"}, {"C"}}));
    EXPECT_EQ(db->transactionDepth(), 0);

    {  // a guard that is not committed rolls back
        Transaction tx(*db);
        add("D");
    }
    {  // committed inner guard inside an outer guard that fails
        Transaction outer(*db);
        add("E");
        {
            Transaction inner(*db);
            add("F");
            // Committing the inner guard only hands F over to the outer transaction; it is not
            // final until the outer one commits.
            inner.commit();
        }
        // errorOf catches the error, so the block goes on to its normal end. E and F disappear
        // because outer is destroyed without a commit, not because the statement failed.
        EXPECT_EQ(dltest::errorOf([&] { db->ExecuteNonQuery("INSERT INTO nope VALUES(1)"); }), engine::DatabaseError);
    }
    EXPECT_EQ(names(), (Rows{{"A"}, {"C"}}));
    {  // an inner guard left uncommitted is undone, the outer commit keeps the rest
        Transaction outer(*db);
        add("G");
        {
            Transaction inner(*db);
            add("H");
        }
        outer.commit();
    }
    EXPECT_EQ(names(), (Rows{{"A"}, {"C"}, {"G"}}));
    EXPECT_EQ(db->transactionDepth(), 0);
    // With no transaction open, a commit raises an error rather than passing silently.
    EXPECT_EQ(dltest::errorOf([&] { db->commitTransaction(); }), engine::DatabaseError);
}

TEST(DataLayer, UncommittedRowsAreNotSeenByAnotherConnection) {
    TempFile file;
    auto a = DataLayer::open(file.path());
    a->ExecuteNonQuery("CREATE TABLE t(ID INTEGER PRIMARY KEY AUTOINCREMENT, Who TEXT)");
    auto b = DataLayer::open(file.path());
    {
        Transaction tx(*a);
        // A bare table name is accepted as the source as well as a SELECT.
        auto rs = a->GetUpdatableRecordset("t");
        for (int i = 0; i < 3; ++i) {
            rs->AddNew();
            rs->setValue("Who", "a");
            rs->Update();
        }
        // Update writes inside the open transaction. If it committed by itself, the second
        // connection would already count 3 here.
        EXPECT_EQ(dltest::text(b->ExecuteScalar("SELECT count(*) FROM t")), "0");
        tx.commit();
    }
    EXPECT_EQ(dltest::text(b->ExecuteScalar("SELECT count(*) FROM t")), "3");
}

// A unit that reads and then writes holds the write lock from its start: what it read cannot be
// changed by another writer before it writes.
TEST(DataLayer, ATransactionTakesTheWriteLockAtOnce) {
    TempFile file;
    auto a = DataLayer::open(file.path());
    a->ExecuteNonQuery("CREATE TABLE t(ID INTEGER PRIMARY KEY AUTOINCREMENT, Who TEXT)");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.path().c_str(), &other), SQLITE_OK);
    // Without a wait time the competing BEGIN returns SQLITE_BUSY at once instead of waiting for
    // the lock.
    sqlite3_busy_timeout(other, 0);
    {
        Transaction tx(*a);
        EXPECT_EQ(dltest::text(a->ExecuteScalar("SELECT count(*) FROM t")), "0");
        // The transaction has done nothing but read so far, so the lock can only come from its
        // start. After a plain deferred BEGIN, this attempt would succeed.
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_BUSY);
    }
    // Once the unit ends, the other writer gets the lock.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // End the raw transaction and close the handle by hand, as no object owns it; this has to
    // happen before TempFile removes the folder.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

TEST(DataLayer, ParameterViewTakesItsValueBound) {
    auto db = dltest::memoryDb({
        "CREATE TABLE docDocumentItem(DocumentItemID INTEGER PRIMARY KEY, DocumentID INTEGER, ProductID INTEGER, Qty "
        "REAL)",
        "CREATE TABLE orgProduct(ProductID INTEGER PRIMARY KEY, ProductName TEXT COLLATE NOCASE)",
        "INSERT INTO docDocumentItem VALUES(1, 12, 100, 2), (2, 12, 101, 1), (3, 13, 100, 5)",
        "INSERT INTO orgProduct VALUES(100, 'Tornillo'), (101, 'Tuerca')",
    });
    // The view is a SELECT with one placeholder, registered under a name. Statements use that name
    // in brackets, since it contains a hyphen, and the value given to GetRecordsetWithParameter
    // fills the placeholder.
    db->registerParameterView(
        "vwQTVProductsToDeliver-DocumentID",
        "SELECT DocumentID, ProductID, Qty AS QtyToBeDelivered FROM docDocumentItem WHERE DocumentID = ?");
    const char* sql =
        "SELECT [vwQTVProductsToDeliver-DocumentID].ProductID, orgProduct.ProductName, "
        "[vwQTVProductsToDeliver-DocumentID].QtyToBeDelivered FROM [vwQTVProductsToDeliver-DocumentID] [#Parameter] "
        "INNER JOIN orgProduct ON orgProduct.ProductID = [vwQTVProductsToDeliver-DocumentID].ProductID ORDER BY 1";
    auto rs = db->GetRecordsetWithParameter(sql, Variant(std::int32_t(12)));
    // Stop here on failure, because dltest::rows gives an empty result for a recordset that is not
    // open and would hide the reason.
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    EXPECT_EQ(dltest::rows(*rs), (Rows{{"100", "Tornillo", "2"}, {"101", "Tuerca", "1"}}));
    EXPECT_EQ(dltest::rows(*db->GetRecordsetWithParameter(sql, Variant(std::int32_t(13)))),
              (Rows{{"100", "Tornillo", "5"}}));
    // The whole text is compared with the integer DocumentID and equals none. Pasted into the
    // view, it would let through the items of both documents.
    EXPECT_TRUE(dltest::rows(*db->GetRecordsetWithParameter(sql, Variant("12 OR 1=1"))).empty());

    // The same method is also reached by name through a Variant holding the object. Document 13
    // has one item, hence the count of 1.
    Variant dl{rt::ObjectRef(db)};
    Variant late = rt::callMethod(dl, "GetRecordsetWithParameter", {Variant(sql), Variant(std::int32_t(13))});
    EXPECT_EQ(dltest::text(rt::getProperty(late, "RecordCount")), "1");

    auto unknown = db->GetRecordsetWithParameter("SELECT * FROM [vwNope-ID] [#Parameter]", Variant(std::int32_t(1)));
    // An unregistered view gives a closed recordset whose failure text names the view, not an
    // error raised by the call.
    EXPECT_EQ(unknown->State(), 0);
    EXPECT_NE(unknown->failure().find("vwNope-ID"), std::string::npos);
}

TEST(DataLayer, CachedStatementsFollowSchemaChanges) {
    auto db = dltest::memoryDb(kDataLayerSchema);
    // Repeating one text lets a kept statement be used again, and it must report the same three
    // columns each time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(db->GetRecordset("SELECT * FROM orgBusinessEntity")->fieldCount(), 3);
    db->ExecuteNonQuery("ALTER TABLE orgBusinessEntity ADD COLUMN RFC TEXT");
    auto rs = db->GetRecordset("SELECT * FROM orgBusinessEntity ORDER BY 1");
    EXPECT_EQ(rs->fieldCount(), 4);
    // Fields count from zero, so the added fourth column has index 3.
    EXPECT_EQ(rs->fieldName(3), "RFC");
    // Many distinct texts: the caches stay bounded and keep working.
    for (int i = 0; i < 600; ++i)
        EXPECT_EQ(
            dltest::text(db->ExecuteScalar("SELECT " + std::to_string(i) +
                                           " + BusinessEntityID FROM orgBusinessEntity WHERE BusinessEntityID = 1")),
            std::to_string(i + 1));
}

}  // namespace

TEST(DataLayer, TransactionsJoinARawTransactionOfTheConnection) {
    // The schema upgrade opens its transaction with raw SQL; data layer work inside it must
    // join that transaction and go or stay with it.
    auto db = dltest::memoryDb(kDataLayerSchema);
    auto names = [&] {
        return dltest::rows(*db, "SELECT OfficialName FROM orgBusinessEntity WHERE BusinessEntityID > 2 ORDER BY 1");
    };
    auto addThroughRecordset = [&](const char* name) {
        Transaction tx(*db);
        auto rs = db->GetUpdatableRecordset("SELECT * FROM orgBusinessEntity WHERE BusinessEntityID Is Null");
        rs->AddNew();
        rs->setValue("OfficialName", Variant(name));
        rs->Update();
        tx.commit();
    };
    // This is the data layer's own connection, so a BEGIN sent through it opens a transaction that
    // beginTransaction never counted.
    sqlite3* raw = db->nativeHandle();
    ASSERT_EQ(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    addThroughRecordset("Lost");
    // The depth counts the data layer's own levels, so it is back to 0 although the raw
    // transaction is still open.
    EXPECT_EQ(db->transactionDepth(), 0);
    // This also shows that the guard's commit left the raw transaction open: with none active,
    // SQLite would refuse the ROLLBACK.
    ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(names(), Rows{});

    ASSERT_EQ(sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    addThroughRecordset("Kept");
    {
        // Destroying this guard undoes its own insert alone. Rolling back the whole transaction
        // would lose "Kept" as well and make the COMMIT below fail.
        Transaction undone(*db);
        db->ExecuteNonQuery("INSERT INTO orgBusinessEntity(OfficialName) VALUES('Undone')");
    }
    ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(names(), Rows{{"Kept"}});
    addThroughRecordset("After");  // a later transaction of its own still works
    // The rows are sorted by name, so "After" comes first although it was added last.
    EXPECT_EQ(names(), (Rows{{"After"}, {"Kept"}}));
}
