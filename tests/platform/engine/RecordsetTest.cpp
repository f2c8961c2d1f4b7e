// Recordsets: reading, the insertion cursor and its key, write-back through joins, aliases and
// views, row delete, implicit update on move, a failed statement, field types and values.
#include <gtest/gtest.h>

#include "DataLayerTestSupport.h"
#include "runtime/Object.h"

namespace {

using dltest::Rows;
using engine::Access;
using engine::DataLayer;
using engine::Recordset;
using rt::Variant;

// The key columns differ on purpose of the cases below: docDocument and two others count keys with
// AUTOINCREMENT, docDocumentExtra has a plain INTEGER PRIMARY KEY. Paid, Qty and Rate accept Null
// while Total and Authorized are NOT NULL with a default, and the view mixes base columns with the
// computed Balance. Tests compare whole rows of SELECT *, so a column added here changes their
// expected rows.
const std::vector<std::string> kRecordsetSchema = {
    "CREATE TABLE docDocument(DocumentID INTEGER PRIMARY KEY AUTOINCREMENT, Folio TEXT COLLATE NOCASE, "
    "DateDocument DATETIME, Total REAL NOT NULL DEFAULT 0, Authorized BOOLEAN NOT NULL DEFAULT 0, "
    "Authorized2 BOOLEAN NOT NULL DEFAULT 0, StatusExtraID INTEGER NOT NULL DEFAULT 0, Qty INTEGER, Rate REAL, "
    "Paid BOOLEAN, DeletedOn DATETIME)",
    "CREATE TABLE docDocumentExtra(DocumentID INTEGER PRIMARY KEY, Custom1 TEXT COLLATE NOCASE)",
    "CREATE TABLE orgFinancialEntity(FinancialEntityID INTEGER PRIMARY KEY AUTOINCREMENT, BusinessEntityID INTEGER, "
    "Name TEXT COLLATE NOCASE)",
    "CREATE TABLE docDocumentPaymentAgenda(DocumentPaymentAgendaID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID "
    "INTEGER, "
    "Amount REAL, AmountPaid REAL)",
    "CREATE VIEW vwQTVDocPaymentAgenda AS SELECT DocumentPaymentAgendaID, DocumentID, Amount, AmountPaid, "
    "Amount - AmountPaid AS Balance FROM docDocumentPaymentAgenda",
};

// Builds an in-memory database by running the schema first and the caller's statements after it,
// since those insert into its tables. The extra statements need not be INSERTs: some tests pass
// CREATE TABLE or CREATE TRIGGER.
std::shared_ptr<DataLayer> fixture(const std::vector<std::string>& rows = {}) {
    // A copy, because the schema constant is shared by every test and the rows are appended to
    // this vector.
    std::vector<std::string> setup = kRecordsetSchema;
    setup.insert(setup.end(), rows.begin(), rows.end());
    return dltest::memoryDb(setup);
}

TEST(Recordset, InsertionCursorKeyIsReadableAfterAddNewAndAfterUpdate) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'a'), (2, 'b'), (3, 'c')"});
    // A primary key of this kind is not Null in a stored row, so the condition matches nothing:
    // the cursor opens empty, at EOF, yet knows the table's columns and can add rows.
    auto rs = db->GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null", Access::Updatable);
    ASSERT_TRUE(rs->isOpen());
    EXPECT_TRUE(rs->eof());
    rs->AddNew();
    // Read before Update, so the key has to be settled by AddNew itself. With rows 1 to 3 stored
    // it is 4, and the checks below want the same 4 after Update and in the table.
    Variant afterAddNew = rs->value("DocumentID");
    EXPECT_EQ(dltest::text(rs->value("StatusExtraID")), "0");  // a fresh row reads its defaults
    rs->setValue("Folio", "nuevo");
    rs->Update();
    Variant afterUpdate = rs->value("DocumentID");
    Variant stored = db->ExecuteScalar("SELECT DocumentID FROM docDocument WHERE Folio = 'nuevo'");
    EXPECT_EQ(dltest::text(afterAddNew), "4");
    EXPECT_EQ(dltest::text(afterUpdate), "4");
    EXPECT_EQ(dltest::text(stored), "4");

    // Further assignments and a second Update change the same row.
    rs->setValue("Total", 15.5);
    // This has to be an UPDATE of row 4. Were it a second INSERT, the query for keys above 3 would
    // return two rows instead of one.
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio, Total FROM docDocument WHERE DocumentID > 3"),
              (Rows{{"4", "nuevo", "15.5"}}));
}

// The key AddNew hands out is kept from other writers before the row exists. Row 1 is stored, the
// cursor gets 2, the plain INSERT that runs first gets 3, and the cursor's later Update still
// stores its row as 2.
TEST(Recordset, ReservedKeyIsNotTakenByAPlainInsert) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1)"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument WHERE DocumentID = 0");
    rs->AddNew();
    EXPECT_EQ(dltest::text(rs->value("DocumentID")), "2");
    db->ExecuteNonQuery("INSERT INTO docDocument(Folio) VALUES('plain')");
    rs->setValue("Folio", "cursor");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio FROM docDocument ORDER BY 1"),
              (Rows{{"1", "NULL"}, {"2", "cursor"}, {"3", "plain"}}));
}

// The same promise inside a transaction, with several keys outstanding. Keys go 2 first, 3 second,
// 4 plain, 5 third, 6 other, although the rows are stored in the order 2, 4, 3, 6, 5.
TEST(Recordset, KeysCountedInsideATransactionAreNotTakenByAPlainInsert) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1)"});
    engine::Transaction tx(*db);
    auto rs = db->GetUpdatableRecordset("SELECT DocumentID, Folio FROM docDocument WHERE DocumentID = 0");
    rs->AddNew();
    rs->setValue("Folio", "first");
    rs->AddNew();  // stores the first row, reserves the next key
    EXPECT_EQ(dltest::text(rs->value("DocumentID")), "3");
    // Key 3 is reserved but its row is not stored, so the highest stored key is 2. The plain
    // INSERT must still get 4, not 3.
    db->ExecuteNonQuery("INSERT INTO docDocument(Folio) VALUES('plain')");
    rs->setValue("Folio", "second");
    rs->Update();
    rs->AddNew();
    rs->setValue("Folio", "third");
    tx.commit();  // the third row is still unsaved: its key stays reserved
    // A second cursor, opened after the commit while key 5 exists only as the first cursor's
    // reservation. It has to be given 6.
    auto other = db->GetUpdatableRecordset("SELECT DocumentID, Folio FROM docDocument WHERE DocumentID = 0");
    other->AddNew();
    other->setValue("Folio", "other");
    other->Update();
    // Stores the row added before the commit, now outside the transaction and after key 6 is
    // already in the table. It keeps its reserved key 5.
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio FROM docDocument ORDER BY 1"),
              (Rows{{"1", "NULL"}, {"2", "first"}, {"3", "second"}, {"4", "plain"}, {"5", "third"}, {"6", "other"}}));
}

TEST(Recordset, KeysCountedInsideATransactionSurviveReadsBetweenRows) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1)"});
    engine::Transaction tx(*db);
    // One cursor per row, as a record's save opens them, with a read between key and row.
    int stored = 1;
    for (const char* folio : {"first", "second", "third", "fourth"}) {
        auto rs = db->GetUpdatableRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null");
        rs->AddNew();
        // The row just added is not in the table yet, so the count is that of the rows stored
        // before it: 1 on the first turn, then 2, 3 and 4. The post-increment moves the
        // expectation on for the next turn.
        EXPECT_EQ(dltest::rows(*db, "SELECT count(*) FROM docDocument"), (Rows{{std::to_string(stored++)}}));
        rs->setValue("Folio", folio);
        rs->Update();
    }
    auto pending = db->GetUpdatableRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null");
    pending->AddNew();  // reserved, not yet stored
    (void)dltest::rows(*db, "SELECT * FROM docDocument");
    // Keys 2 to 5 are stored and 6 is reserved by the pending cursor, so this row gets 7 even
    // though the pending row is written after it.
    db->ExecuteNonQuery("INSERT INTO docDocument(Folio) VALUES('plain')");
    pending->setValue("Folio", "pending");
    pending->Update();
    tx.commit();
    // Runs after the commit and gets 8: the plain key sequence goes on from the keys counted
    // inside the transaction.
    db->ExecuteNonQuery("INSERT INTO docDocument(Folio) VALUES('after')");
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio FROM docDocument ORDER BY 1"), (Rows{{"1", "NULL"},
                                                                                               {"2", "first"},
                                                                                               {"3", "second"},
                                                                                               {"4", "third"},
                                                                                               {"5", "fourth"},
                                                                                               {"6", "pending"},
                                                                                               {"7", "plain"},
                                                                                               {"8", "after"}}));
}

// The count goes on across writes to other tables, and is checked against the table once
// something else has written: a row stored with the next key makes the next cursor reserve anew.
TEST(Recordset, KeysCountedInsideATransactionSurviveWritesToOtherTables) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1)"});
    engine::Transaction tx(*db);
    // Opens, uses and disposes a cursor of its own on each call, so the count of keys has to
    // outlive the cursor that took the last one.
    auto add = [&](const char* folio) {
        auto rs = db->GetUpdatableRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null");
        rs->AddNew();
        rs->setValue("Folio", folio);
        rs->Update();
        // Read before Dispose, because a closed recordset refuses to give values.
        const std::string key = dltest::text(rs->value("DocumentID"));
        db->Dispose(rs);
        return key;
    };
    EXPECT_EQ(add("first"), "2");
    // Key 9 goes into another table, so it must not push the docDocument count: the next key is 3,
    // not 10.
    db->ExecuteNonQuery("INSERT INTO docDocumentExtra(DocumentID, Custom1) VALUES(9, 'other table')");
    EXPECT_EQ(add("second"), "3");
    // Takes exactly the key the count would hand out next. The following cursor has to notice it
    // and go to 5, otherwise its INSERT would collide with this row.
    db->ExecuteNonQuery("INSERT INTO docDocument(DocumentID, Folio) VALUES(4, 'plain')");
    EXPECT_EQ(add("third"), "5");
    tx.commit();
    EXPECT_EQ(add("after"), "6");
}

// Between two keys counted inside a transaction, a write that puts a higher key into the table
// or into its key sequence, however it is made (raw SQL, a trigger, a key that is not the rowid,
// a table without rowid), makes the next key go above it.
TEST(Recordset, KeysCountedInsideATransactionStepOverHigherKeysWrittenMeanwhile) {
    // One way of raising, or not raising, the highest key behind the cursor's back. The keys text
    // holds the three keys in order, separated by spaces.
    struct Case {
        const char* what;
        const char* table;
        const char* write;  // raw SQL run between the second and the third key
        const char* keys;   // the three keys handed out
    };
    // Cases on docDocument start at 2, because the fixture stores row 1 there; the other tables
    // are empty and start at 1. The third key is one above whatever the write put in: moving row 3
    // to 40 gives 41, raising the sequence to 50 gives 51. The last case writes -1, which is below
    // the count, so the third key is simply 4.
    const Case cases[] = {
        {"a row moved to a higher key", "docDocument", "UPDATE docDocument SET DocumentID = 40 WHERE DocumentID = 3",
         "2 3 41"},
        {"the AUTOINCREMENT sequence raised", "docDocument",
         "UPDATE sqlite_sequence SET seq = 50 WHERE name = 'docDocument'", "2 3 51"},
        {"the key sequence raised", "docDocumentExtra",
         "UPDATE engKeySequence SET LastKey = 60 WHERE TableName = 'docDocumentExtra'", "1 2 61"},
        {"a row written by a trigger", "docDocumentExtra", "INSERT INTO docDocument(DocumentID) VALUES(70)", "1 2 71"},
        {"a key that is not the rowid", "keyedByInt", "INSERT INTO keyedByInt(rowid, ID) VALUES(-5, 80)", "1 2 81"},
        {"a table without rowid", "keyedNoRowid", "INSERT INTO keyedNoRowid(ID) VALUES(90)", "1 2 91"},
        {"a lower key", "docDocument", "INSERT INTO docDocument(DocumentID) VALUES(-1)", "2 3 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In SQLite neither an INT PRIMARY KEY nor the key of a WITHOUT ROWID table is the rowid,
        // so for these two the last inserted rowid says nothing about the highest key. The trigger
        // fires for key 70 alone, so the rows the cursors add to docDocument are not copied to
        // docDocumentExtra.
        auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1)",
                           "CREATE TABLE keyedByInt(ID INT PRIMARY KEY, Name TEXT)",
                           "CREATE TABLE keyedNoRowid(ID INTEGER PRIMARY KEY, Name TEXT) WITHOUT ROWID",
                           "CREATE TRIGGER docDocumentCopy AFTER INSERT ON docDocument WHEN NEW.DocumentID = 70 BEGIN "
                           "INSERT INTO docDocumentExtra(DocumentID) VALUES(NEW.DocumentID); END"});
        engine::Transaction tx(*db);
        std::string keys;
        for (int i = 0; i < 3; ++i) {
            if (i == 2) {
                // Goes straight to the SQLite connection, past the data layer's own statement
                // methods, yet inside the open transaction. SQLITE_OK also comes back for an
                // UPDATE that matches no row, so it is the comparison of keys that proves the
                // write took effect.
                ASSERT_EQ(sqlite3_exec(db->nativeHandle(), c.write, nullptr, nullptr, nullptr), SQLITE_OK);
            }
            auto rs = db->GetUpdatableRecordset(std::string("SELECT * FROM ") + c.table + " WHERE 0");
            rs->AddNew();
            // No column was assigned, so the row is stored with its key and the defaults. The
            // first case depends on this: its UPDATE needs row 3 to be in the table.
            rs->Update();
            // The key is read by position, as its column has a different name in these tables but
            // comes first in each of them.
            keys += (i ? " " : "") + dltest::text(rs->value(0));
        }
        EXPECT_EQ(keys, c.keys);
        tx.commit();
    }
}

// Cursors over one statement share what write-back knows of its columns; a change of the table
// (new column, new default) is followed, and so is a change of the columns assigned.
TEST(Recordset, InsertionCursorsFollowTheTableAndTheColumnsAssigned) {
    auto db = fixture();
    const std::string cursor = "SELECT * FROM [docDocumentExtra] WHERE [DocumentID] is Null";
    // Assigns just the columns it is given, as text, through a new cursor over the same statement
    // text, and returns the key the row got. Changing the list between calls changes the set of
    // columns the INSERT has to carry.
    auto add = [&](const std::vector<std::pair<std::string, std::string>>& values) {
        auto rs = db->GetUpdatableRecordset(cursor);
        rs->AddNew();
        for (const auto& [column, value] : values) rs->setValue(column, rt::Variant(value));
        rs->Update();
        const std::string key = dltest::text(rs->value("DocumentID"));
        db->Dispose(rs);
        return key;
    };
    EXPECT_EQ(add({{"Custom1", "a"}}), "1");
    EXPECT_EQ(add({{"Custom1", "b"}}), "2");
    // The two rows already stored take the default as well, which is why rows 1 and 2 end with 'x'
    // below.
    db->ExecuteNonQuery("ALTER TABLE docDocumentExtra ADD COLUMN Custom2 TEXT DEFAULT 'x'");
    {
        // A row added and never updated: the cursor is closed with its key 3 reserved, so the next
        // row gets 4 and the table keeps a gap.
        auto rs = db->GetUpdatableRecordset(cursor);
        rs->AddNew();
        EXPECT_EQ(dltest::text(rs->value("Custom2")), "x");  // the new column's default
        rs->Close();                                         // key 3 stays reserved
    }
    EXPECT_EQ(add({{"Custom2", "c"}}), "4");
    EXPECT_EQ(add({{"Custom1", "d"}, {"Custom2", "e"}}), "5");
    // The cursor before this one assigned Custom2 as well. Here it is left out, so row 6 must hold
    // the default 'x' and not the earlier 'e'.
    EXPECT_EQ(add({{"Custom1", "f"}}), "6");
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocumentExtra ORDER BY 1"),
              (Rows{{"1", "a", "x"}, {"2", "b", "x"}, {"4", "NULL", "c"}, {"5", "d", "e"}, {"6", "f", "x"}}));
}

TEST(Recordset, JoinWriteChangesOnlyTheOwningTable) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'A'), (2, 'B')",
                       "INSERT INTO docDocumentExtra VALUES(1, 'x'), (2, 'y')"});
    // A snapshot of every column, so that a stray write to any of them through the join shows up,
    // not just a changed Folio.
    const Rows documentsBefore = dltest::rows(*db, "SELECT * FROM docDocument ORDER BY 1");
    auto rs = db->GetUpdatableRecordset(
        "SELECT docDocument.*, docDocumentExtra.* FROM docDocument INNER JOIN docDocumentExtra ON "
        "docDocument.DocumentID = docDocumentExtra.DocumentID WHERE docDocument.DocumentID = 1");
    ASSERT_TRUE(rs->isOpen());
    // Both tables supply a DocumentID. Looking it up by name gives the column of docDocument, at
    // position 0.
    EXPECT_EQ(rs->fieldIndex("DocumentID"), 0);  // the duplicate name resolves to the first occurrence
    rs->setValue("Custom1", "nuevo");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocumentExtra ORDER BY 1"), (Rows{{"1", "nuevo"}, {"2", "y"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocument ORDER BY 1"), documentsBefore);

    // A column of the other table goes to that table.
    rs->setValue("Folio", "Z");
    // The cursor is still on the same joined row after the first Update, and this second one sends
    // only Folio, to docDocument.
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio FROM docDocument ORDER BY 1"),
              (Rows{{"1", "Z"}, {"2", "B"}}));
}

TEST(Recordset, WriteThroughAnAliasReachesTheBaseColumn) {
    auto db = fixture({"INSERT INTO orgFinancialEntity VALUES(1, 5, 'Banco')"});
    auto rs = db->GetUpdatableRecordset(
        "SELECT FinancialEntityID, BusinessEntityID AS OwnedBusinessEntityID, Name FROM orgFinancialEntity WHERE "
        "FinancialEntityID = 1");
    // The cursor opens on its first row, so the assignment needs no move before it. The name used
    // is the alias, while the UPDATE has to name BusinessEntityID.
    rs->setValue("OwnedBusinessEntityID", 9);
    rs->Update();
    rs->AddNew();
    // The alias is resolved for an INSERT too: row 2 ends with 7 in BusinessEntityID.
    rs->setValue("OwnedBusinessEntityID", 7);
    rs->setValue("Name", "Caja");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM orgFinancialEntity ORDER BY 1"),
              (Rows{{"1", "9", "Banco"}, {"2", "7", "Caja"}}));
}

TEST(Recordset, DeleteRemovesOnlyTheCurrentRow) {
    auto db = fixture({"INSERT INTO docDocumentExtra VALUES(1, 'a'), (2, 'b'), (3, 'c')"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocumentExtra ORDER BY DocumentID");
    // The cursor starts on row 1, so one move puts it on row 2, the one to be deleted.
    rs->MoveNext();
    rs->Delete();
    // The count drops at once from 3 to 2, but the position stays on the deleted row, where
    // reading a value raises NoCurrentRecord. The next MoveNext leads to row 3.
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(dltest::errorOf([&] { rs->value("Custom1"); }), engine::NoCurrentRecord);
    rs->MoveNext();
    EXPECT_EQ(dltest::text(rs->value("Custom1")), "c");
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocumentExtra ORDER BY 1"), (Rows{{"1", "a"}, {"3", "c"}}));

    // The usual loop: delete, move next, until EOF.
    rs->MoveFirst();
    // Delete does not advance, so the MoveNext after it skips nothing. Without that move the loop
    // would stay on a row already deleted.
    while (!rs->eof()) {
        rs->Delete();
        rs->MoveNext();
    }
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM docDocumentExtra")), "0");
}

// EditByKey points the cursor at a stored row by its key alone, without a SELECT. Columns not
// assigned read as Null and must be left out of the UPDATE, or they would wipe what the table
// holds.
TEST(Recordset, EditByKeyChangesTheStoredRowWithoutReadingIt) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio, Total, Qty) VALUES(1, 'a', 5, 1), (2, 'b', 6, 2)"});
    // An empty cursor serves here both for adding rows and for changing stored ones, none of which
    // it has fetched.
    auto rs = db->GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null", Access::Updatable);
    rs->EditByKey(Variant(std::int32_t{2}));
    EXPECT_EQ(dltest::text(rs->value("DocumentID")), "2");
    EXPECT_TRUE(rs->value("Folio").isNull()) << "the row is not read";
    rs->setValue("Total", Variant("7.5"));  // converted as any assignment
    rs->setValue("Authorized", Variant(true));
    rs->Update();
    // The next row of the same cursor: a new one, then another stored one.
    rs->AddNew();
    rs->setValue("Folio", "c");
    rs->Update();
    rs->EditByKey(Variant(std::int32_t{1}));
    rs->setValue("Folio", "A");
    rs->Update();
    // Row 2 keeps its Folio 'b' and Qty 2, although the cursor saw Folio as Null, because the
    // UPDATE carried just Total and Authorized. Row 1 likewise changes its Folio and keeps 5 and
    // 1.
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio, Total, Authorized, Qty FROM docDocument ORDER BY 1"),
              (Rows{{"1", "A", "5", "False", "1"}, {"2", "b", "7.5", "True", "2"}, {"3", "c", "0", "False", "NULL"}}));

    // There is no row 9. EditByKey cannot tell, since it does not read, and so the error comes at
    // Update, which neither changes nor inserts a row.
    rs->EditByKey(Variant(std::int32_t{9}));
    rs->setValue("Folio", "z");
    std::string message;
    EXPECT_EQ(dltest::errorOf([&] { rs->Update(); }, &message), engine::DatabaseError);
    EXPECT_EQ(message, "El registro por modificar ya no está en docDocument");
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM docDocument")), "3");

    // The table does not exist, so the recordset is not open and EditByKey has to raise an error;
    // errorOf gives 0 when nothing was raised.
    auto joined = db->GetUpdatableRecordset("SELECT * FROM tmpNoKeyAbsent");
    EXPECT_NE(dltest::errorOf([&] { joined->EditByKey(Variant(std::int32_t{1})); }), 0)
        << "a recordset that did not open";
}

// New rows held for an INSERT of several: written in their order with their keys once enough
// wait or when asked; a held row changed again, an UPDATE or a Delete writes the rows held first,
// so the rows end as row-by-row writing leaves them; rows still held at closing are dropped.
TEST(Recordset, HeldNewRowsAreWrittenInOrderBeforeAnythingElse) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio, Total) VALUES(1, 'a', 5)"});
    auto rs = db->GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null", Access::Updatable);
    // From here an Update of a new row keeps it in the recordset until two are waiting.
    rs->holdInserts(2);
    auto add = [&](const char* folio) {
        rs->AddNew();
        rs->setValue("Folio", Variant(folio));
        rs->Update();
        return dltest::text(rs->value("DocumentID"));
    };
    // Asks the database and not the recordset, so it counts written rows and leaves out the held
    // ones.
    const auto count = [&] { return dltest::text(db->ExecuteScalar("SELECT count(*) FROM docDocument")); };
    EXPECT_EQ(add("b"), "2") << "the key is known while the row is held";
    EXPECT_EQ(count(), "1");
    EXPECT_EQ(add("c"), "3");
    EXPECT_EQ(count(), "3") << "two held: written";
    // Row 4 is held alone, one short of the limit of two, so what sends it is the change that
    // follows.
    EXPECT_EQ(add("d"), "4");
    rs->setValue("Total", Variant(8.0));  // the held row changed again: written first, then updated
    rs->Update();
    EXPECT_EQ(add("e"), "5");
    rs->EditByKey(Variant(std::int32_t{1}));  // an UPDATE of a stored row goes after the held one
    rs->setValue("Folio", Variant("A"));
    rs->Update();
    EXPECT_EQ(add("f"), "6");
    rs->flushInserts();
    // Each way of sending held rows leaves its trace: 2 and 3 by reaching the limit, 4 by being
    // changed again (Total 8), 5 by the edit of row 1, 6 by flushInserts.
    EXPECT_EQ(
        dltest::rows(*db, "SELECT DocumentID, Folio, Total FROM docDocument ORDER BY 1"),
        (Rows{{"1", "A", "5"}, {"2", "b", "0"}, {"3", "c", "0"}, {"4", "d", "8"}, {"5", "e", "0"}, {"6", "f", "0"}}));
    // Held with nothing to send it before Dispose. The table keeps 6 rows, and key 7 goes unused.
    EXPECT_EQ(add("g"), "7");
    db->Dispose(rs);
    EXPECT_EQ(count(), "6") << "a row still held when the recordset closes is dropped";
}

// Rows held are written with the columns they were given: a new row that sets other columns (another
// INSERT) sends the rows held before it first, each with its own values.
TEST(Recordset, HeldRowsOfOtherColumnsKeepTheirOwnValues) {
    auto db = fixture({});
    auto rs = db->GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null", Access::Updatable);
    // Eight is more than the four rows added, so the limit is not reached: rows go out when the
    // assigned columns change or at the flush.
    rs->holdInserts(8);
    const auto add = [&](const char* folio, const Variant& total) {
        rs->AddNew();
        rs->setValue("Folio", Variant(folio));
        // An empty value means Total is not assigned at all, which makes a different column list
        // from assigning it. Row a has Folio only; b adds Total and sends a; c shares b's list; d
        // drops Total and sends b and c; the flush sends d.
        if (!total.isEmpty()) rs->setValue("Total", total);
        rs->Update();
    };
    add("a", Variant());
    add("b", Variant(9.0));
    add("c", Variant(2.5));
    add("d", Variant());
    rs->flushInserts();
    db->Dispose(rs);
    // Rows a and d show the default 0. Had they gone into one statement with b and c, they would
    // have needed some value for Total.
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio, Total FROM docDocument ORDER BY 1"),
              (Rows{{"1", "a", "0"}, {"2", "b", "9"}, {"3", "c", "2.5"}, {"4", "d", "0"}}));
}

// What a new row's columns hold when it leaves them out, as the table declares it: the columns
// with no default are told (a Null left out is the Null written); a column with a default, and
// any column of a recordset that adds no rows, are not. Without an argument holdInserts holds as
// many rows as the database takes a statement, and flushInserts writes them.
TEST(Recordset, TheColumnsWithoutDefaultAreTheTablesAndHeldRowsWaitForTheFlush) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'a')"});
    auto rs = db->GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null", Access::Updatable);
    // One flag per field of the recordset, in field order, as the size check requires before the
    // flags are indexed.
    const std::vector<char>& without = rs->columnsWithoutDefault();
    ASSERT_EQ(without.size(), static_cast<std::size_t>(rs->fieldCount()));
    // Ordered by cid, the declared order of the columns, which is also the order of SELECT *. That
    // is what lets row i be compared with field i below.
    const Rows declared = dltest::rows(*db,
                                       "SELECT name, CASE WHEN dflt_value IS NULL THEN 'none' ELSE 'declared' END "
                                       "FROM pragma_table_info('docDocument') ORDER BY cid");
    for (int i = 0; i < rs->fieldCount(); ++i) {
        SCOPED_TRACE(rs->fieldName(i));
        // A flag of 1 stands for a column with no declared default. This includes DocumentID,
        // whose key comes from the counter and not from a default.
        EXPECT_EQ(without[static_cast<std::size_t>(i)] ? "none" : "declared", declared[static_cast<std::size_t>(i)][1]);
    }
    EXPECT_EQ(without[static_cast<std::size_t>(rs->fieldIndex("Folio"))], 1);
    EXPECT_EQ(without[static_cast<std::size_t>(rs->fieldIndex("Total"))], 0);

    rs->holdInserts();
    for (const char* folio : {"b", "c", "d"}) {
        rs->AddNew();
        rs->setValue("Folio", Variant(folio));
        rs->Update();
    }
    // Three rows were added and the table still has one: with no argument the limit is larger than
    // three, so they wait for flushInserts.
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM docDocument")), "1");
    rs->flushInserts();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio, Total FROM docDocument ORDER BY 1"),
              (Rows{{"1", "a", "0"}, {"2", "b", "0"}, {"3", "c", "0"}, {"4", "d", "0"}}));
    db->Dispose(rs);

    auto read = db->GetRecordset("SELECT Folio, Total FROM docDocument");
    EXPECT_TRUE(read->columnsWithoutDefault().empty()) << "a recordset that adds no rows";
}

// There is no call to Update here. Leaving a row with assigned values stores them, and the view's
// AmountPaid is traced back to the table beneath it.
TEST(Recordset, MovingOffAChangedRowStoresItThroughAView) {
    auto db = fixture({"INSERT INTO docDocumentPaymentAgenda VALUES(1, 7, 100, 0), (2, 7, 50, 0), (3, 8, 10, 0)"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM vwQTVDocPaymentAgenda WHERE DocumentID = 7 ORDER BY 1");
    ASSERT_TRUE(rs->isOpen());
    // The move from the second row to EOF has to store it too, otherwise row 2 would keep 0. The
    // value is read through the same cursor, one row at a time.
    for (; !rs->eof(); rs->MoveNext()) rs->setValue("AmountPaid", rs->value("Amount"));
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentPaymentAgendaID, AmountPaid FROM docDocumentPaymentAgenda ORDER BY 1"),
              (Rows{{"1", "100"}, {"2", "50"}, {"3", "0"}}));
}

// Without DocumentID in the SELECT nothing identifies the row to change. The assignment itself is
// accepted; Update refuses, names the table and the lacking key, and the stored Folio stays 'A'.
TEST(Recordset, UpdateWithoutTheOwnersKeyIsRefused) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'A')"});
    auto rs = db->GetUpdatableRecordset("SELECT Folio FROM docDocument WHERE DocumentID = 1");
    rs->setValue("Folio", "B");
    std::string message;
    EXPECT_EQ(dltest::errorOf([&] { rs->Update(); }, &message), engine::NotUpdatable);
    EXPECT_EQ(message,
              "No se pueden guardar cambios en la tabla docDocument: la consulta no incluye su clave DocumentID");
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Folio FROM docDocument")), "A");

    // A computed column has no table to go to.
    auto computed = db->GetUpdatableRecordset("SELECT DocumentID, Folio || 'x' AS F FROM docDocument");
    // The assignment passes here as well, and the refusal comes at Update, even though this query
    // does include the key.
    computed->setValue("F", "y");
    EXPECT_EQ(dltest::errorOf([&] { computed->Update(); }), engine::NotUpdatable);
}

// A different refusal from that of a key left out of the query: the table declares no primary key,
// so no SELECT over it could be updated, even with every column selected.
TEST(Recordset, UpdateOfATableWithoutKeySaysSoInSpanish) {
    auto db = fixture({"CREATE TABLE tmpNoKey (Code INTEGER, Name TEXT)", "INSERT INTO tmpNoKey VALUES (1, 'a')"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM tmpNoKey");
    rs->setValue("Name", "b");
    std::string message;
    EXPECT_EQ(dltest::errorOf([&] { rs->Update(); }, &message), engine::NotUpdatable);
    EXPECT_EQ(message, "No se pueden guardar cambios en la tabla tmpNoKey: la tabla no tiene clave");
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Name FROM tmpNoKey")), "a");
}

// GetRecordset does not throw on a bad statement. It returns a recordset with State 0 that keeps
// the database's error and raises it on first use, so a caller has to check State or be ready for
// the error.
TEST(Recordset, FailedStatementGivesARecordsetThatIsNotOpen) {
    auto db = fixture();
    auto rs = db->GetRecordset("SELECT * FROM noSuchTable WHERE x = 1");
    EXPECT_EQ(rs->State(), 0);
    std::string message;
    EXPECT_EQ(dltest::errorOf([&] { (void)rs->eof(); }, &message), engine::DatabaseError);
    EXPECT_EQ(message, "no such table: noSuchTable");
    EXPECT_EQ(dltest::errorOf([&] { rs->MoveNext(); }), engine::DatabaseError);
    EXPECT_EQ(dltest::errorOf([&] { rs->Fields("x"); }), engine::DatabaseError);
    // Closing and disposing work on a recordset that did not open, and Dispose takes a null
    // pointer, so cleanup code needs no checks.
    rs->Close();
    db->Dispose(rs);
    db->Dispose(nullptr);

    // The same through the late-bound surface.
    Variant dl{rt::ObjectRef(db)};
    Variant lateRs = rt::callMethod(dl, "GetRecordset", {Variant("SELECT FROM WHERE")});
    EXPECT_EQ(dltest::text(rt::getProperty(lateRs, "State")), "0");
    rt::Args none;
    // tryInvoke reports the failure in its result in place of throwing, which lets the message be
    // examined. The text is SQLite's, carried over from the failed statement.
    rt::CallResult r = rt::tryInvoke(lateRs, "EOF", rt::CallKind::Get, none);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.errorDescription.find("syntax error"), std::string::npos) << r.errorDescription;
    rt::callMethod(dl, "Dispose", {lateRs});
}

TEST(Recordset, ClosedRecordsetRefusesUse) {
    auto db = fixture({"INSERT INTO docDocumentExtra VALUES(1, 'a')"});
    auto rs = db->GetRecordset("SELECT * FROM docDocumentExtra");
    rs->Close();
    EXPECT_EQ(rs->State(), 0);
    // A recordset closed by its user raises RecordsetClosed, unlike one whose statement failed,
    // which raises DatabaseError.
    EXPECT_EQ(dltest::errorOf([&] { (void)rs->eof(); }), engine::RecordsetClosed);
    db->Dispose(rs);  // harmless on a closed recordset
}

struct Written {
    const char* column;
    Variant value;
    // The storage class, a space and the text, as storedForm builds it. A Null gives "null " with
    // the trailing space, and an empty string gives "text ".
    const char* stored;  // typeof and text of what the table holds
};

// The conversions a column applies on assignment, by its declared type. True is stored as -1, and
// so is the number 1 in a BOOLEAN column. Empty text becomes Null in number, date and boolean
// columns but stays empty text in Folio. "1,234.5" loses its comma, and a date without a time gets
// 00:00:00. The order matters to the held-rows test, which finds each case by its position.
std::vector<Written> writtenCases() {
    return {
        {"Authorized", Variant(true), "integer -1"},
        {"Authorized", Variant(false), "integer 0"},
        {"Paid", Variant(false), "integer 0"},
        {"Paid", Variant(std::int32_t(1)), "integer -1"},
        {"Paid", Variant(""), "null "},
        {"Rate", Variant(""), "null "},
        {"Qty", Variant(""), "null "},
        {"Qty", Variant("12"), "integer 12"},
        {"Qty", Variant(true), "integer -1"},
        {"Rate", Variant("1,234.5"), "real 1234.5"},
        {"Rate", Variant(true), "real -1.0"},
        {"DateDocument", Variant(""), "null "},
        {"DateDocument", Variant::date(rt::DateSerial(2024, 1, 31) + rt::TimeSerial(13, 5, 0)),
         "text 2024-01-31 13:05:00"},
        {"DateDocument", Variant("2024-01-31"), "text 2024-01-31 00:00:00"},
        {"DateDocument", Variant("2024-01-31 08:30"), "text 2024-01-31 08:30:00"},
        {"Folio", Variant(std::int32_t(12)), "text 12"},
        {"Folio", Variant(12.5), "text 12.5"},
        {"Folio", Variant::null(), "null "},
        {"Folio", Variant(), "null "},
        {"Folio", Variant(""), "text "},
        {"Qty", Variant::null(), "null "},
        {"Qty", Variant(std::int16_t(7)), "integer 7"},
        {"Qty", Variant(2.5), "integer 2"},
        {"Rate", Variant(std::int32_t(3)), "real 3.0"},
        {"Rate", Variant::null(), "null "},
        {"Paid", Variant(true), "integer -1"},
        {"Paid", Variant::null(), "null "},
    };
}

// The storage class is needed because integer 12 and text 12 look alike once read as text.
// Concatenating with Null gives Null in SQL, hence the coalesce. There is no WHERE, so the table
// must hold a single row.
std::string storedForm(DataLayer& db, const char* column) {
    return dltest::text(db.ExecuteScalar(std::string("SELECT typeof(") + column + ") || ' ' || coalesce(" + column +
                                         ", '') FROM docDocument"));
}

TEST(Recordset, WrittenValuesAreStoredInTheColumnsForm) {
    for (const Written& w : writtenCases()) {
        // A new database for each case, so that storedForm finds one row and no earlier case has
        // touched it.
        auto db = fixture({"INSERT INTO docDocument(DocumentID, Paid) VALUES(1, NULL)"});
        auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument");
        rs->setValue(w.column, w.value);
        rs->Update();
        EXPECT_EQ(storedForm(*db, w.column), w.stored) << w.column << " <- " << dltest::text(w.value);
    }
}

// A value handed over to the recordset (moved, as the records' row writes do) is converted and
// stored as the same value copied is, and reads back the same before the update.
TEST(Recordset, ValuesHandedOverAreStoredAsCopiedOnesAre) {
    for (const Written& w : writtenCases()) {
        auto db = fixture({"INSERT INTO docDocument(DocumentID, Paid) VALUES(1, NULL)"});
        auto copied = db->GetUpdatableRecordset("SELECT * FROM docDocument");
        // Two cursors on the same stored row. The first takes the value by copy and serves as the
        // reference before the update; the second takes it by move and is the only one to be
        // updated.
        auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument");
        const int at = rs->fieldIndex(w.column);
        // A first write of another column, as a row write makes before most of its columns.
        for (auto& r : {copied, rs}) r->setValue(r->fieldIndex("StatusExtraID"), Variant(std::int32_t{0}));
        copied->setValue(at, w.value);
        // The case itself is const and is still needed for the messages, so a copy is made to be
        // given away.
        Variant handed = w.value;
        rs->setValue(at, std::move(handed));
        // Compares the converted values, not the ones passed in: for Qty and "12" both cursors
        // have to hold the same result before anything is stored.
        EXPECT_TRUE(rs->value(at).same(copied->value(at))) << w.column << " <- " << dltest::text(w.value);
        EXPECT_TRUE(rs->editPending());
        rs->Update();
        EXPECT_EQ(storedForm(*db, w.column), w.stored) << w.column << " <- " << dltest::text(w.value);
    }
    // A value the column refuses leaves the row as it was, handed over or not.
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Total) VALUES(1, 4)"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument");
    EXPECT_EQ(dltest::errorOf([&] { rs->setValue(rs->fieldIndex("Total"), Variant("doce")); }), rt::err::TypeMismatch);
    // A refused assignment leaves no edit behind, so a later move or Update would have nothing to
    // write for this row.
    EXPECT_FALSE(rs->editPending());
    EXPECT_EQ(dltest::text(rs->value("Total")), "4");
    // And a read recordset refuses it.
    auto read = db->GetRecordset("SELECT * FROM docDocument");
    EXPECT_EQ(dltest::errorOf([&] { read->setValue(0, Variant(std::int32_t(2))); }), engine::NotUpdatable);
}

// New rows held and written several to a statement store each value as a stored row's update
// does: the same column's cases one after another share a statement, a flush between each
// column's cases and at the end.
TEST(Recordset, HeldNewRowsStoreEachValueInTheColumnsForm) {
    const std::vector<Written> cases = writtenCases();
    auto db = fixture({});
    auto rs = db->GetRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null", Access::Updatable);
    // Up to four cases share a statement while the column stays the same; a case on another column
    // has another column list and sends the waiting rows first. This puts values of different
    // types, such as Null and a number for Qty, side by side in one INSERT.
    rs->holdInserts(4);
    for (const Written& w : cases) {
        rs->AddNew();
        rs->setValue(w.column, w.value);
        rs->Update();
    }
    rs->flushInserts();
    db->Dispose(rs);
    // Checked first because the loop below relies on it: the table started empty, so case i must
    // have been stored with key i + 1.
    ASSERT_EQ(dltest::text(db->ExecuteScalar("SELECT count(*) FROM docDocument")), std::to_string(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Written& w = cases[i];
        SCOPED_TRACE(std::string(w.column) + " <- " + dltest::text(w.value));
        EXPECT_EQ(dltest::text(db->ExecuteScalar(std::string("SELECT typeof(") + w.column + ") || ' ' || coalesce(" +
                                                     w.column + ", '') FROM docDocument WHERE DocumentID = ?",
                                                 {Variant(static_cast<std::int32_t>(i + 1))})),
                  w.stored);
    }
}

// The current row's values at once: the same values as one by one, and none without a row.
TEST(Recordset, TheRowsValuesAtOnceOnlyOnACurrentRow) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio, Total) VALUES(1, 'a', 2.5), (2, 'b', 3)"});
    auto rs = db->GetRecordset("SELECT DocumentID, Folio, Total FROM docDocument ORDER BY DocumentID");
    for (int row = 0; row < 2; ++row) {
        // Asked for again on each row, since the pointer belongs to the row that was current when
        // it was taken.
        const Variant* values = rs->rowValues();
        ASSERT_NE(values, nullptr);
        for (int i = 0; i < rs->fieldCount(); ++i) {
            EXPECT_TRUE(values[i].same(rs->value(i))) << row << " " << i;
            // The addresses are compared, not just the contents: valueRef must refer to the same
            // stored value that rowValues points at, not to a copy.
            EXPECT_EQ(&values[i], &rs->valueRef(i));
        }
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->eof());
    // Past the last row the two differ: rowValues answers with a null pointer, while valueRef
    // raises, as it has no value to refer to.
    EXPECT_EQ(rs->rowValues(), nullptr);
    EXPECT_EQ(dltest::errorOf([&] { (void)rs->valueRef(0); }), engine::NoCurrentRecord);
    rs->Close();
    EXPECT_EQ(rs->rowValues(), nullptr);

    auto empty = db->GetRecordset("SELECT DocumentID FROM docDocument WHERE DocumentID = 9");
    EXPECT_EQ(empty->rowValues(), nullptr);

    auto rows = db->GetUpdatableRecordset("SELECT * FROM docDocument ORDER BY DocumentID");
    rows->Delete();
    EXPECT_EQ(rows->rowValues(), nullptr) << "a deleted row has no values";
}

TEST(Recordset, TextThatIsNotADateOrNumberIsRefusedByTypedColumns) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1)"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument");
    // The refusal comes at the assignment and not at Update, so nothing unconvertible gets as far
    // as the database.
    EXPECT_EQ(dltest::errorOf([&] { rs->setValue("DateDocument", "mañana"); }), rt::err::TypeMismatch);
    EXPECT_EQ(dltest::errorOf([&] { rs->setValue("Total", "doce"); }), rt::err::TypeMismatch);
    EXPECT_FALSE(rs->editPending());
}

TEST(Recordset, TrueWrittenByARecordsetIsFoundByMinusOne) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID) VALUES(1), (2)"});
    auto rs = db->GetUpdatableRecordset("SELECT DocumentID, Authorized FROM docDocument WHERE DocumentID = 2");
    rs->setValue("Authorized", true);
    rs->Update();
    // Authorized2 is 0 in both rows, so row 2 can match only through Authorized. A True stored as
    // 1 would make this query come back empty.
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID FROM docDocument WHERE Authorized=-1 OR Authorized2=-1"),
              (Rows{{"2"}}));
}

TEST(Recordset, FieldTypesNamesAndValues) {
    auto db =
        fixture({"INSERT INTO docDocument(DocumentID, Folio, DateDocument, Total, Authorized) VALUES(1, 'F1', "
                 "'2024-01-31 10:00:00', 2.5, -1)"});
    auto rs = db->GetRecordset(
        "SELECT DocumentID, Folio AS [ Folio Name ], DateDocument, Total, Authorized, Paid, Total * 2 AS Twice FROM "
        "docDocument");
    ASSERT_TRUE(rs->isOpen());
    // The type codes in the order of the SELECT. Paid holds Null and still gives 11 like
    // Authorized, so the code follows the declared type and not the value. The computed Twice has
    // no declaration and gives 5, the same as Total.
    const int expected[] = {3, 202, 135, 5, 11, 11, 5};
    ASSERT_EQ(rs->fieldCount(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(rs->Fields(i).Type(), expected[i]) << rs->fieldName(i);
    EXPECT_EQ(rs->Fields(1).Name(), " Folio Name ");
    // The spaces around the alias are part of the name and have to be given, while letter case is
    // ignored.
    EXPECT_EQ(dltest::text(rs->value(" folio name ")), "F1");
    EXPECT_EQ(rs->value("DateDocument").type(), rt::VarType::Date);
    EXPECT_EQ(rs->value("Authorized").type(), rt::VarType::Boolean);
    EXPECT_TRUE(rs->value("Authorized").boolValue());
    EXPECT_TRUE(rs->value("Paid").isNull());
    EXPECT_EQ(dltest::errorOf([&] { rs->Fields("Missing"); }), engine::ItemNotFound);
    EXPECT_EQ(dltest::errorOf([&] { rs->setValue("DocumentID", 2); }), engine::NotUpdatable);  // a read recordset
}

// Names are found without regard to letter case; of two columns whose names differ only in
// case, the first is found under either spelling.
TEST(Recordset, ColumnsDifferingOnlyInCaseResolveToTheFirst) {
    auto db = fixture({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'F1')"});
    auto rs = db->GetRecordset("SELECT Folio AS code, DocumentID AS CODE, Folio AS Número FROM docDocument");
    ASSERT_TRUE(rs->isOpen());
    for (const char* name : {"code", "CODE", "Code"}) {
        EXPECT_EQ(rs->fieldIndex(name), 0) << name;
        EXPECT_EQ(dltest::text(rs->value(name)), "F1") << name;
    }
    // Ú and ú are not ASCII letters, so folding the case of A to Z alone would miss this column.
    EXPECT_EQ(rs->fieldIndex("NÚMERO"), 2);
    EXPECT_EQ(rs->fieldIndex("número"), 2);
    // A prefix of a name is not a match, and an unknown name gives -1 here, where Fields raises
    // ItemNotFound.
    EXPECT_EQ(rs->fieldIndex("cod"), -1);
}

TEST(Recordset, RecordCountIsExactAndMoveFirstRewinds) {
    auto db = fixture({"INSERT INTO docDocumentExtra VALUES(1, 'a'), (2, 'b'), (3, 'c')"});
    auto rs = db->GetRecordset("SELECT Custom1 FROM docDocumentExtra ORDER BY 1");
    // The count is right as soon as the recordset opens, before any move.
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(dltest::rows(*rs), (Rows{{"a"}, {"b"}, {"c"}}));
    EXPECT_TRUE(rs->eof());
    // Reading the rows left the cursor at EOF. One more move raises an error instead of staying
    // there quietly, yet MoveFirst can still go back to the first row.
    EXPECT_EQ(dltest::errorOf([&] { rs->MoveNext(); }), engine::NoCurrentRecord);
    rs->MoveFirst();
    EXPECT_EQ(dltest::text(rs->value(0)), "a");

    auto empty = db->GetRecordset("SELECT Custom1 FROM docDocumentExtra WHERE 0");
    EXPECT_TRUE(empty->eof());
    // With no rows the cursor is before the first and after the last at once, so both flags are
    // true.
    EXPECT_TRUE(empty->bof());
    EXPECT_EQ(empty->RecordCount(), 0);
}

// Results of many rows, of wide rows and of rows added through the cursor are held in blocks;
// every value must stay where its row and column say, over block ends and after reuse.
TEST(Recordset, LargeAndWideResultsKeepEveryValueInPlace) {
    // Row i holds 'F' followed by i, and i * 0.5, so each value can be worked out from its
    // position. Halves are exact in a double, which makes the == below dependable.
    auto db =
        fixture({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 "INSERT INTO docDocument(DocumentID, Folio, Total) SELECT i, 'F' || i, i * 0.5 FROM n"});
    for (int pass = 0; pass < 2; ++pass) {  // the second pass runs on the reused state
        SCOPED_TRACE(pass);
        auto rs = db->GetRecordset("SELECT DocumentID, Folio, Total FROM docDocument ORDER BY DocumentID");
        ASSERT_EQ(rs->RecordCount(), 3000);
        int n = 0;
        // Gathers the result of 9000 comparisons per pass into one check, so a shift of values
        // gives one failure and not thousands.
        bool inPlace = true;
        for (; !rs->eof(); rs->MoveNext()) {
            ++n;
            inPlace = inPlace && rs->value(0).longValue() == n && rs->value(1).str() == "F" + std::to_string(n) &&
                      rs->value(2).doubleValue() == n * 0.5;
        }
        EXPECT_EQ(n, 3000);
        EXPECT_TRUE(inPlace);
        rs->MoveFirst();
        EXPECT_EQ(dltest::text(rs->value(1)), "F1");
        db->Dispose(rs);
    }

    std::string wide = "SELECT 0 AS c0";  // rows wider than a block
    std::string second = " UNION ALL SELECT 1";
    // Column c holds c in the first row and -c in the second, except c0, which holds 0 and 1. A
    // value read from the wrong row or column therefore shows. The last column is 1499.
    for (int c = 1; c < 1500; ++c) {
        wide += ", " + std::to_string(c) + " AS c" + std::to_string(c);
        second += ", " + std::to_string(-c);
    }
    auto rs = db->GetRecordset(wide + second);
    ASSERT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(dltest::text(rs->value(1499)), "1499");
    rs->MoveNext();
    EXPECT_EQ(dltest::text(rs->value(0)), "1");
    EXPECT_EQ(dltest::text(rs->value(1499)), "-1499");

    auto cursor =
        db->GetRecordset("SELECT DocumentID, Folio FROM docDocument WHERE DocumentID > 2500", Access::Updatable);
    ASSERT_EQ(cursor->RecordCount(), 500);
    // Adds 600 rows to the 500 fetched, so the recordset comes to hold 1100, and the new keys run
    // from 3001 to 3600.
    for (int i = 0; i < 600; ++i) {
        cursor->AddNew();
        cursor->setValue("Folio", "N" + std::to_string(i));
        cursor->Update();
    }
    EXPECT_EQ(cursor->RecordCount(), 1100);
    EXPECT_EQ(dltest::text(cursor->value("DocumentID")), "3600");  // the last row added is current
    cursor->MoveFirst();
    EXPECT_EQ(dltest::text(cursor->value(1)), "F2501");
    // The rows of the fixture have a Folio starting with F, so the N pattern picks out just those
    // the cursor added. Count, lowest and highest key together show that none is missing or
    // doubled.
    EXPECT_EQ(
        dltest::rows(*db, "SELECT count(*), min(DocumentID), max(DocumentID) FROM docDocument WHERE Folio Like 'N%'"),
        (Rows{{"600", "3001", "3600"}}));
}

TEST(Recordset, BareTableNameOpensTheTableForAddingRows) {
    auto db = fixture({"INSERT INTO docDocumentExtra VALUES(1, 'a')"});
    auto rs = db->GetRecordset("docDocumentExtra", Access::Updatable);
    ASSERT_TRUE(rs->isOpen());
    rs->AddNew();
    // Replaces the key AddNew had chosen. With row 1 stored that would have been 2, and the row
    // must go in as 5.
    rs->setValue("DocumentID", 5);
    rs->setValue("Custom1", "b");
    rs->Update();
    // A bare table name in brackets, passed where SQL is expected, reads the whole table as well.
    EXPECT_EQ(dltest::rows(*db, "[docDocumentExtra]"), (Rows{{"1", "a"}, {"5", "b"}}));
}

TEST(Recordset, LateBoundSurface) {
    auto db = fixture({"INSERT INTO docDocumentExtra VALUES(1, 'a')"});
    Variant dl{rt::ObjectRef(db)};
    EXPECT_EQ(dltest::text(rt::getProperty(dl, "DBEngine")), "1");
    EXPECT_EQ(dltest::text(rt::getProperty(dl, "ConnectionString")), "Driver=SQLite;Database=:memory:");
    EXPECT_EQ(dltest::text(rt::getProperty(rt::getProperty(dl, "cn"), "ConnectionString")),
              "Driver=SQLite;Database=:memory:");

    // (sql, False): updatable; fields by name and by 0-based index, Value let, Update.
    Variant rs = rt::callMethod(dl, "GetRecordset",
                                {Variant("SELECT * FROM docDocumentExtra WHERE DocumentID is Null"), Variant(false)});
    // The condition matched no row, so this added row is the recordset's only one, and RecordCount
    // below is 1.
    rt::callMethod(rs, "AddNew");
    // Gets the field as an object, by a name in another letter case, and assigns its Value. The
    // next line assigns through Fields itself, by position, with the value as the last argument;
    // both must reach the same row.
    rt::letProperty(rt::getProperty(rs, "Fields", {Variant("documentid")}), "Value", Variant(std::int32_t(2)));
    rt::letProperty(rs, "Fields", {Variant(std::int32_t(1))}, Variant("b"));
    rt::callMethod(rs, "Update");
    EXPECT_EQ(dltest::text(rt::getProperty(rs, "RecordCount")), "1");
    Variant fields = rt::getProperty(rs, "Fields");
    EXPECT_EQ(dltest::text(rt::getProperty(fields, "Count")), "2");
    std::string names;
    // Enumerating Fields gives field objects in column order, each one reading the current row, so
    // the values are those just stored.
    for (const Variant& f : rt::enumerate(fields))
        names += rt::getProperty(f, "Name").str() + "=" + dltest::text(rt::getProperty(f, "Value")) + ";";
    EXPECT_EQ(names, "DocumentID=2;Custom1=b;");
    EXPECT_EQ(dltest::text(rt::getProperty(rt::getProperty(rs, "Fields", {Variant("Custom1")}), "Type")), "202");
    rt::callMethod(dl, "Dispose", {rs});
    // The Variant still holds the recordset after Dispose, and State can be asked on it without an
    // error.
    EXPECT_EQ(dltest::text(rt::getProperty(rs, "State")), "0");

    // (sql, , True): read only; values bound after the fixed arguments.
    Variant read = rt::callMethod(dl, "GetRecordset",
                                  {Variant("SELECT Custom1 FROM docDocumentExtra WHERE DocumentID = ?"),
                                   rt::missingArgument(), Variant(true), Variant(std::int32_t(2))});
    // The second argument is passed as missing and the third asks for read only, so the 2 that
    // follows binds to the question mark.
    EXPECT_EQ(dltest::text(rt::getProperty(rt::getProperty(read, "Fields", {Variant(std::int32_t(0))}), "Value")), "b");
    // For a Let call the value assigned comes last, after the column's name. It has to fail, as
    // this recordset was opened for reading.
    rt::Args assign{Variant("Custom1"), Variant("z")};
    EXPECT_FALSE(rt::tryInvoke(read, "Fields", rt::CallKind::Let, assign).ok);

    // No row has key 99, and the answer is Null, not an error.
    EXPECT_TRUE(
        rt::callMethod(dl, "ExecuteScalar", {Variant("SELECT Custom1 FROM docDocumentExtra WHERE DocumentID = 99")})
            .isNull());
    EXPECT_EQ(dltest::text(rt::callMethod(dl, "DLookup",
                                          {Variant("Custom1"), Variant("docDocumentExtra"), Variant("DocumentID = ?"),
                                           Variant(std::int32_t(1))})),
              "a");
    // The parameters may come as one array in place of separate arguments. The result is the
    // number of rows changed: both rows, as the UPDATE has no WHERE.
    EXPECT_EQ(dltest::text(rt::callMethod(
                  dl, "ExecuteNonQuery",
                  {Variant("UPDATE docDocumentExtra SET Custom1 = ?"), Variant(rt::VariantArray{Variant("q")})})),
              "2");
}

}  // namespace
