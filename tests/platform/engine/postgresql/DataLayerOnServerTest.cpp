// The data layer over the server: recordsets read by name without regard to case, statements,
// look-ups and nested transactions through the same guard as the file database.
#include <gtest/gtest.h>

#include <optional>

#include "PgTestServer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"

namespace {

using dltest::Rows;

TEST(DataLayerOnServer, RecordsetsStatementsAndTransactions) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    EXPECT_EQ(db.ConnectionString(), std::string("Driver=PostgreSQL;Server=") + pgtest::serverAddress());
    EXPECT_EQ(db.nativeHandle(), nullptr);
    db.ExecuteNonQuery(
        "CREATE TABLE docDocument (DocumentID INTEGER PRIMARY KEY, Folio TEXT(20), Total DOUBLE, "
        "DeletedOn DATETIME)");
    db.ExecuteNonQuery("INSERT INTO docDocument (DocumentID, Folio, Total) VALUES (1, 'A-1', 100), (2, 'A-2', 250.5)");

    auto rs = db.GetRecordset("SELECT DocumentID, Folio, Total * 2 FROM docDocument ORDER BY DocumentID");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(dltest::text(rs->value("FOLIO")), "A-1");  // names without regard to case
    EXPECT_EQ(rs->fieldType(0), static_cast<int>(engine::FieldType::Integer));
    EXPECT_EQ(dltest::rows(*rs), (Rows{{"1", "A-1", "200"}, {"2", "A-2", "501"}}));
    EXPECT_EQ(dltest::rows(db, "docDocument").size(), 2u);  // a bare table name reads the table
    EXPECT_EQ(dltest::text(db.DLookup("Folio", "docDocument", "Total > ?", {rt::Variant(200)})), "A-2");

    {  // an inner level rolled back, the outer committed
        engine::Transaction outer(db);
        db.ExecuteNonQuery("UPDATE docDocument SET Total = Total + 1 WHERE DocumentID = 1");
        {
            engine::Transaction inner(db);
            db.ExecuteNonQuery("DELETE FROM docDocument");
        }
        outer.commit();
    }
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(dltest::rows(db, "SELECT Total FROM docDocument ORDER BY DocumentID"), (Rows{{"101"}, {"250.5"}}));
    {  // a guard left open rolls back
        engine::Transaction tx(db);
        db.ExecuteNonQuery("DELETE FROM docDocument");
    }
    EXPECT_EQ(dltest::text(db.ExecuteScalar("SELECT Count(*) FROM docDocument WHERE DeletedOn Is Null")), "2");

    // A failing statement gives a recordset that is not open, with the server's message.
    auto failed = db.GetRecordset("SELECT NoSuchColumn FROM docDocument");
    EXPECT_FALSE(failed->isOpen());
    EXPECT_NE(failed->failure().find("NoSuchColumn"), std::string::npos) << failed->failure();
}

// The engine's look-ups of the tables, views and columns the database holds, in the file's own
// terms (its list of tables, the columns of one), answered from the server's catalogue.
TEST(DataLayerOnServer, TablesViewsAndColumnsAreLookedUpInTheCatalogue) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    db.ExecuteNonQuery("CREATE TABLE docNote (NoteID INTEGER PRIMARY KEY AUTOINCREMENT, Body TEXT)");
    db.ExecuteNonQuery("CREATE VIEW vwNote AS SELECT NoteID, Body FROM docNote");
    EXPECT_TRUE(engine::TableExists(db, "DOCNOTE"));
    EXPECT_TRUE(engine::TableExists(db, "vwNote"));
    EXPECT_FALSE(engine::TableExists(db, "docMissing"));
    EXPECT_TRUE(engine::FieldExistsInTable(db, "Body", "docNote"));
    EXPECT_FALSE(engine::FieldExistsInTable(db, "Title", "docNote"));
    EXPECT_EQ(dltest::rows(db, "SELECT name, pk FROM pragma_table_info(?) ORDER BY cid", {rt::Variant("docNote")}),
              (Rows{{"NoteID", "1"}, {"Body", "0"}}));
    EXPECT_EQ(dltest::rows(db, "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE", {rt::Variant("VWNOTE")}),
              (Rows{{"view"}}));
}

// A statement the server refuses fails with the server's words alone, as the file gives its own:
// no "ERROR:" before them, no lines of where it happened after them.
TEST(DataLayerOnServer, AFailureTellsTheServersMessageAlone) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    s.db->execNative(
        "CREATE FUNCTION refuse() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'disco lleno'; END $$");
    try {
        s.layer->ExecuteScalar("SELECT refuse()");
        ADD_FAILURE() << "no failure";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "disco lleno");
    }
    auto rs = s.layer->GetRecordset("SELECT refuse() AS n");
    EXPECT_FALSE(rs->isOpen());
    EXPECT_EQ(rs->failure(), "disco lleno");
    // A name the message quotes is spelled as the statement writes it (the server folds it).
    try {
        s.layer->ExecuteNonQuery("DELETE FROM docMissingTable WHERE ID = 1");
        ADD_FAILURE() << "no failure";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "relation \"docMissingTable\" does not exist");
    }
}

// Inside a transaction a statement that fails takes back only itself, as on the file: what the
// transaction did before stays, and it goes on.
TEST(DataLayerOnServer, AFailedStatementLeavesItsTransactionGoingOn) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    db.ExecuteNonQuery("CREATE TABLE docNote (NoteID INTEGER PRIMARY KEY, Body TEXT)");
    for (const bool foreign : {false, true}) {
        SCOPED_TRACE(foreign ? "a transaction opened with the server's text" : "the data layer's transaction");
        db.ExecuteNonQuery("DELETE FROM docNote");
        std::optional<engine::Transaction> tx;
        if (foreign)
            s.db->execNative("BEGIN");
        else
            tx.emplace(db);
        db.ExecuteNonQuery("INSERT INTO docNote (NoteID, Body) VALUES (1, 'first')");
        EXPECT_EQ(
            dltest::errorOf([&] { db.ExecuteNonQuery("INSERT INTO docNote (NoteID, Body) VALUES (1, 'again')"); }),
            engine::DatabaseError);
        EXPECT_FALSE(db.GetRecordset("SELECT NoSuchColumn FROM docNote")->isOpen());
        EXPECT_FALSE(db.GetUpdatableRecordset("SELECT * FROM docNote WHERE")->isOpen());
        db.ExecuteNonQuery("INSERT INTO docNote (NoteID, Body) VALUES (2, 'second')");
        if (foreign)
            s.db->execNative("COMMIT");
        else
            tx->commit();
        EXPECT_EQ(dltest::rows(db, "SELECT NoteID, Body FROM docNote ORDER BY 1"),
                  (Rows{{"1", "first"}, {"2", "second"}}));
    }
}

// A level its opener takes back whole on a failure sends each statement alone, without a
// savepoint of its own; a level that lets a failed statement go back alone sends it with its
// savepoint and release. Levels opened inside a whole one, and a recordset that may not open, are
// guarded again, so what a caller survives stays survivable.
TEST(DataLayerOnServer, ALevelTakenBackWholeSendsEachStatementAlone) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    using Failed = engine::Transaction::FailedStatement;
    db.ExecuteNonQuery("CREATE TABLE docNote (NoteID INTEGER PRIMARY KEY, Body TEXT)");
    db.ExecuteNonQuery("INSERT INTO docNote (NoteID, Body) VALUES (?, 'warm')", {rt::Variant(0)});
    struct Case {
        Failed failed;
        std::uint64_t messagesPerStatement;
    };
    int next = 1;
    for (const Case& c : {Case{Failed::TakenBackAlone, 3}, Case{Failed::EndsTheLevel, 1}}) {
        SCOPED_TRACE(c.failed == Failed::EndsTheLevel ? "taken back whole" : "a statement taken back alone");
        engine::Transaction tx(db, c.failed);
        const std::uint64_t before = s.db->messagesSent();
        for (int i = 0; i < 20; ++i)
            db.ExecuteNonQuery("INSERT INTO docNote (NoteID, Body) VALUES (?, 'warm')", {rt::Variant(next++)});
        EXPECT_EQ(s.db->messagesSent() - before, 20 * c.messagesPerStatement);
        tx.commit();
    }
    EXPECT_EQ(dltest::text(db.ExecuteScalar("SELECT Count(*) FROM docNote")), "41");
    db.ExecuteNonQuery("DELETE FROM docNote");

    const std::string insert = "INSERT INTO docNote (NoteID, Body) VALUES (?, ?)";
    auto put = [&](int id, const char* body) { db.ExecuteNonQuery(insert, {rt::Variant(id), rt::Variant(body)}); };
    {  // a whole level inside another: its failure takes back its own writes, the outer goes on
        engine::Transaction outer(db);
        put(1, "outer");
        EXPECT_EQ(dltest::errorOf([&] {
                      engine::Transaction inner(db, Failed::EndsTheLevel);
                      put(2, "inner");
                      put(1, "again");
                  }),
                  engine::DatabaseError);
        put(3, "outer after");
        outer.commit();
    }
    EXPECT_EQ(dltest::rows(db, "SELECT NoteID, Body FROM docNote ORDER BY 1"),
              (Rows{{"1", "outer"}, {"3", "outer after"}}));
    {  // inside a whole level: a guarded level and a recordset that does not open are survived
        engine::Transaction whole(db, Failed::EndsTheLevel);
        {
            engine::Transaction inner(db);
            put(4, "inner");
            EXPECT_EQ(dltest::errorOf([&] { put(1, "again"); }), engine::DatabaseError);
            put(5, "inner after");
            inner.commit();
        }
        EXPECT_FALSE(db.GetRecordset("SELECT NoSuchColumn FROM docNote")->isOpen());
        put(6, "whole after");
        whole.commit();
    }
    EXPECT_EQ(dltest::rows(db, "SELECT NoteID FROM docNote ORDER BY 1"), (Rows{{"1"}, {"3"}, {"4"}, {"5"}, {"6"}}));
    // A failure caught inside a whole level and committed past: refused, nothing of it kept (the
    // server would have answered the COMMIT with a silent ROLLBACK), outermost or not.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "inside another level" : "the outermost level");
        std::optional<engine::Transaction> outer;
        if (nested) outer.emplace(db);
        engine::Transaction whole(db, Failed::EndsTheLevel);
        put(7, "lost");
        EXPECT_EQ(dltest::errorOf([&] { put(1, "again"); }), engine::DatabaseError);
        EXPECT_EQ(dltest::errorOf([&] { whole.commit(); }), engine::DatabaseError);
        EXPECT_EQ(db.transactionDepth(), nested ? 1 : 0);
        if (outer) {
            put(8, "outer");
            outer->commit();
        }
    }
    EXPECT_EQ(dltest::rows(db, "SELECT NoteID FROM docNote ORDER BY 1"),
              (Rows{{"1"}, {"3"}, {"4"}, {"5"}, {"6"}, {"8"}}));
}

// A transaction opened with the server's own text on the connection (a test's, a tool's) is
// joined: the data layer's levels are its savepoints, and it stays the opener's to end.
TEST(DataLayerOnServer, ForeignTransactionIsJoinedThroughSavepoints) {
    PGTEST_REQUIRE_SERVER();
    pgtest::Schema s;
    engine::DataLayer& db = *s.layer;
    db.ExecuteNonQuery("CREATE TABLE docNote (NoteID INTEGER PRIMARY KEY AUTOINCREMENT, Body TEXT)");
    auto other = s.anotherUser();
    s.db->execNative("BEGIN");
    {
        engine::Transaction tx(db);
        db.ExecuteNonQuery("INSERT INTO docNote (Body) VALUES ('kept')");
        tx.commit();
    }
    {
        engine::Transaction tx(db);
        db.ExecuteNonQuery("INSERT INTO docNote (Body) VALUES ('rolled back')");
    }
    int runs = 0;
    s.db->serializable([&] {
        ++runs;
        db.ExecuteNonQuery("INSERT INTO docNote (Body) VALUES ('unit')");
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(db.transactionDepth(), 0);
    EXPECT_EQ(dltest::rows(db, "SELECT Body FROM docNote ORDER BY NoteID"), (Rows{{"kept"}, {"unit"}}));
    EXPECT_EQ(dltest::text(other->scalar("SELECT Count(*) FROM docNote")), "0") << "nothing committed yet";
    s.db->execNative("ROLLBACK");
    EXPECT_EQ(dltest::text(db.ExecuteScalar("SELECT Count(*) FROM docNote")), "0");
}

}  // namespace
