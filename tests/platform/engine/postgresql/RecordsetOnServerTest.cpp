// Updatable recordsets, key reservation and new ids on the server: the insertion cursor and its
// key, write-back through joins, aliases and views, row delete, keys handed out once across
// connections, and the key a plain INSERT gave.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "PgTestServer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Recordset.h"

namespace {

using dltest::Rows;
using engine::DataLayer;
using rt::Variant;

const std::vector<std::string> kServerRecordsetSchema = {
    "CREATE TABLE docDocument(DocumentID INTEGER PRIMARY KEY AUTOINCREMENT, Folio TEXT, DateDocument DATETIME, "
    "Total DOUBLE NOT NULL DEFAULT 0, StatusExtraID INTEGER NOT NULL DEFAULT 0, Qty INTEGER, DeletedOn DATETIME)",
    "CREATE TABLE docDocumentExtra(DocumentID INTEGER PRIMARY KEY, Custom1 TEXT)",
    "CREATE TABLE orgFinancialEntity(FinancialEntityID INTEGER PRIMARY KEY AUTOINCREMENT, BusinessEntityID INTEGER, "
    "Name TEXT)",
    "CREATE TABLE docDocumentPaymentAgenda(DocumentPaymentAgendaID INTEGER PRIMARY KEY AUTOINCREMENT, "
    "DocumentID INTEGER, Amount DOUBLE, AmountPaid DOUBLE)",
    "CREATE VIEW vwQTVDocPaymentAgenda AS SELECT DocumentPaymentAgendaID, DocumentID, Amount, AmountPaid, "
    "Amount - AmountPaid AS Balance FROM docDocumentPaymentAgenda",
    "CREATE VIEW vwQTVDocPaymentAgendaOpen AS SELECT * FROM vwQTVDocPaymentAgenda WHERE Balance > 0",
};

// The schema above in a fresh server schema, with the rows a case needs.
class ServerRecordsets : public ::testing::Test {
protected:
    void SetUp() override {
        PGTEST_REQUIRE_SERVER();
        schema = std::make_unique<pgtest::Schema>();
        db = schema->layer.get();
        for (const std::string& statement : kServerRecordsetSchema) db->ExecuteNonQuery(statement);
    }
    void given(const std::vector<std::string>& statements) {
        for (const std::string& statement : statements) db->ExecuteNonQuery(statement);
    }
    std::unique_ptr<pgtest::Schema> schema;
    DataLayer* db = nullptr;
};

TEST_F(ServerRecordsets, InsertionCursorKeyIsReadableAfterAddNewAndAfterUpdate) {
    // Rows stored with their own keys leave the table's sequence behind them.
    given({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'a'), (2, 'b'), (3, 'c')"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    EXPECT_TRUE(rs->eof());
    rs->AddNew();
    EXPECT_EQ(dltest::text(rs->value("DocumentID")), "4");
    EXPECT_EQ(dltest::text(rs->value("StatusExtraID")), "0");  // a fresh row reads its defaults
    rs->setValue("Folio", "nuevo");
    rs->setValue("DateDocument", Variant::date(45292.5));
    rs->Update();
    EXPECT_EQ(dltest::text(rs->value("DocumentID")), "4");
    EXPECT_EQ(db->lastInsertId(), 4);
    rs->setValue("Total", 15.5);  // a second Update changes the same row
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio, DateDocument, Total FROM docDocument WHERE DocumentID > 3"),
              (Rows{{"4", "nuevo", "2024-01-01 12:00:00", "15.5"}}));

    // A plain INSERT takes the next key after the reserved one, and says which.
    auto pending = db->GetUpdatableRecordset("SELECT DocumentID, Folio FROM docDocument WHERE DocumentID = 0");
    pending->AddNew();
    EXPECT_EQ(dltest::text(pending->value("DocumentID")), "5");
    EXPECT_EQ(db->ExecuteNonQuery("INSERT INTO docDocument(Folio) VALUES('plain')"), 1);
    EXPECT_EQ(db->lastInsertId(), 6);
    pending->setValue("Folio", "cursor");
    pending->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio FROM docDocument WHERE DocumentID > 4 ORDER BY 1"),
              (Rows{{"5", "cursor"}, {"6", "plain"}}));
}

// A table whose integer key has no sequence of its own takes its keys from the engine's key
// table: above every stored key and every key reserved before.
TEST_F(ServerRecordsets, BareTableNameOpensAnEmptyCursorOnATableWithoutSequence) {
    given({"INSERT INTO docDocumentExtra(DocumentID, Custom1) VALUES(1, 'a')"});
    auto rs = db->GetUpdatableRecordset("docDocumentExtra");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    EXPECT_EQ(rs->RecordCount(), 0);
    rs->AddNew();
    rs->setValue("Custom1", "b");
    rs->Update();
    EXPECT_EQ(db->reserveKey("docDocumentExtra"), 3);  // 2 went to the cursor's row
    given({"INSERT INTO docDocumentExtra(DocumentID, Custom1) VALUES(10, 'stored')"});
    rs->AddNew();
    rs->setValue("Custom1", "c");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocumentExtra ORDER BY 1"),
              (Rows{{"1", "a"}, {"2", "b"}, {"10", "stored"}, {"11", "c"}}));
    std::string message;
    EXPECT_EQ(dltest::errorOf([&] { db->reserveKey("vwQTVDocPaymentAgenda"); }, &message), engine::DatabaseError);
}

TEST_F(ServerRecordsets, JoinWriteChangesOnlyTheOwningTable) {
    given({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'A'), (2, 'B')",
           "INSERT INTO docDocumentExtra VALUES(1, 'x'), (2, 'y')"});
    const Rows documentsBefore = dltest::rows(*db, "SELECT * FROM docDocument ORDER BY 1");
    auto rs = db->GetUpdatableRecordset(
        "SELECT docDocument.*, docDocumentExtra.* FROM docDocument INNER JOIN docDocumentExtra ON "
        "docDocument.DocumentID = docDocumentExtra.DocumentID WHERE docDocument.DocumentID = 1");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    rs->setValue("Custom1", "nuevo");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocumentExtra ORDER BY 1"), (Rows{{"1", "nuevo"}, {"2", "y"}}));
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocument ORDER BY 1"), documentsBefore);
    // Columns of both tables in one Update: each goes to its table, together.
    rs->setValue("Folio", "Z");
    rs->setValue("Custom1", "both");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db,
                           "SELECT d.DocumentID, d.Folio, e.Custom1 FROM docDocument AS d INNER JOIN docDocumentExtra "
                           "AS e ON d.DocumentID = e.DocumentID ORDER BY 1"),
              (Rows{{"1", "Z", "both"}, {"2", "B", "y"}}));
}

TEST_F(ServerRecordsets, WriteThroughAnAliasReachesTheBaseColumn) {
    given({"INSERT INTO orgFinancialEntity VALUES(1, 5, 'Banco')"});
    auto rs = db->GetUpdatableRecordset(
        "SELECT FinancialEntityID, BusinessEntityID AS OwnedBusinessEntityID, Name FROM orgFinancialEntity AS f "
        "WHERE FinancialEntityID = 1");
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    rs->setValue("OwnedBusinessEntityID", 9);
    rs->Update();
    rs->AddNew();
    rs->setValue("OwnedBusinessEntityID", 7);
    rs->setValue("Name", "Caja");
    rs->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM orgFinancialEntity ORDER BY 1"),
              (Rows{{"1", "9", "Banco"}, {"2", "7", "Caja"}}));
}

// A view's columns are traced to the table that stores them, through views of views too.
TEST_F(ServerRecordsets, MovingOffAChangedRowStoresItThroughAView) {
    for (const char* view : {"vwQTVDocPaymentAgenda", "vwQTVDocPaymentAgendaOpen"}) {
        SCOPED_TRACE(view);
        db->ExecuteNonQuery("DELETE FROM docDocumentPaymentAgenda");
        given({"INSERT INTO docDocumentPaymentAgenda VALUES(1, 7, 100, 0), (2, 7, 50, 0), (3, 8, 10, 0)"});
        auto rs = db->GetUpdatableRecordset(std::string("SELECT * FROM ") + view + " WHERE DocumentID = 7 ORDER BY 1");
        ASSERT_TRUE(rs->isOpen()) << rs->failure();
        for (; !rs->eof(); rs->MoveNext()) rs->setValue("AmountPaid", rs->value("Amount"));
        EXPECT_EQ(
            dltest::rows(*db, "SELECT DocumentPaymentAgendaID, AmountPaid FROM docDocumentPaymentAgenda ORDER BY 1"),
            (Rows{{"1", "100"}, {"2", "50"}, {"3", "0"}}));
        // The view's expression has no table to go to.
        auto again = db->GetUpdatableRecordset(std::string("SELECT * FROM ") + view + " WHERE DocumentID = 8");
        ASSERT_FALSE(again->eof());
        again->setValue("Balance", 1);
        EXPECT_EQ(dltest::errorOf([&] { again->Update(); }), engine::NotUpdatable);
    }
}

TEST_F(ServerRecordsets, DeleteAndEditByKeyReachOnlyTheirRow) {
    given(
        {"INSERT INTO docDocument(DocumentID, Folio, Total, Qty) VALUES(1, 'a', 5, 1), (2, 'b', 6, 2), (3, 'c', 7, "
         "3)"});
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument ORDER BY DocumentID");
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID FROM docDocument ORDER BY 1"), (Rows{{"1"}, {"3"}}));

    auto cursor = db->GetUpdatableRecordset("SELECT * FROM [docDocument] WHERE [DocumentID] is Null");
    cursor->EditByKey(Variant(std::int32_t{3}));
    EXPECT_TRUE(cursor->value("Folio").isNull()) << "the row is not read";
    cursor->setValue("Total", Variant("7.5"));  // converted as any assignment
    cursor->Update();
    EXPECT_EQ(dltest::rows(*db, "SELECT DocumentID, Folio, Total, Qty FROM docDocument ORDER BY 1"),
              (Rows{{"1", "a", "5", "1"}, {"3", "c", "7.5", "3"}}));
    cursor->EditByKey(Variant(std::int32_t{2}));
    cursor->setValue("Folio", "z");
    std::string message;
    EXPECT_EQ(dltest::errorOf([&] { cursor->Update(); }, &message), engine::DatabaseError);
    EXPECT_EQ(message, "El registro por modificar ya no está en docdocument");
}

TEST_F(ServerRecordsets, UpdateWithoutTheOwnersKeyIsRefused) {
    given({"INSERT INTO docDocument(DocumentID, Folio) VALUES(1, 'A')"});
    auto rs = db->GetUpdatableRecordset("SELECT Folio FROM docDocument WHERE DocumentID = 1");
    rs->setValue("Folio", "B");
    EXPECT_EQ(dltest::errorOf([&] { rs->Update(); }), engine::NotUpdatable);
    auto computed = db->GetUpdatableRecordset("SELECT DocumentID, Folio & 'x' AS F FROM docDocument");
    computed->setValue("F", "y");
    EXPECT_EQ(dltest::errorOf([&] { computed->Update(); }), engine::NotUpdatable);
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Folio FROM docDocument")), "A");
}

// A column added to the table shows in the next cursor over the same statement, with its default.
TEST_F(ServerRecordsets, InsertionCursorsFollowAChangeOfTheTable) {
    const std::string cursor = "SELECT * FROM [docDocumentExtra] WHERE [DocumentID] is Null";
    auto add = [&](const char* column, const char* value) {
        auto rs = db->GetUpdatableRecordset(cursor);
        rs->AddNew();
        rs->setValue(column, Variant(value));
        rs->Update();
    };
    add("Custom1", "a");
    db->ExecuteNonQuery("ALTER TABLE docDocumentExtra ADD COLUMN Custom2 TEXT DEFAULT 'x'");
    add("Custom1", "b");
    add("Custom2", "c");
    EXPECT_EQ(dltest::rows(*db, "SELECT * FROM docDocumentExtra ORDER BY 1"),
              (Rows{{"1", "a", "x"}, {"2", "b", "x"}, {"3", "NULL", "c"}}));
}

// The id of the row a plain INSERT stored, as @@IDENTITY gives it: the last row of an
// INSERT…SELECT; an INSERT into a table without an integer key leaves it as it was.
TEST_F(ServerRecordsets, PlainInsertsGiveTheirNewKey) {
    given({"CREATE TABLE tmpNoKey (Code INTEGER, Name TEXT)"});
    EXPECT_EQ(db->ExecuteNonQuery("INSERT INTO docDocument (Folio) VALUES (?)", {Variant("uno")}), 1);
    EXPECT_EQ(db->lastInsertId(), 1);
    EXPECT_EQ(db->ExecuteNonQuery("INSERT INTO [docDocument] (Folio) SELECT Folio & '-copia' FROM docDocument "
                                  "UNION ALL SELECT 'otra' FROM docDocument"),
              2);
    EXPECT_EQ(db->lastInsertId(), 3);
    EXPECT_EQ(db->ExecuteNonQuery("INSERT INTO tmpNoKey (Code, Name) VALUES (5, 'x')"), 1);
    EXPECT_EQ(db->lastInsertId(), 3);
    EXPECT_EQ(db->ExecuteNonQuery("INSERT INTO docDocument (Folio) SELECT Folio FROM docDocument WHERE 1 = 0"), 0);
    EXPECT_EQ(db->lastInsertId(), 3);
}

// Several users reserving keys of the same tables at once, some inside transactions of their
// own: every key is handed out once.
TEST_F(ServerRecordsets, KeysAreHandedOutOnceAcrossConnections) {
    constexpr int kUsers = 4;
    constexpr int kKeysEach = 30;
    std::vector<std::vector<std::int32_t>> documents(kUsers), extras(kUsers);
    std::vector<std::string> failures(kUsers);
    std::vector<std::thread> users;
    for (int u = 0; u < kUsers; ++u) {
        users.emplace_back([&, u] {
            try {
                auto layer = schema->anotherLayer();
                for (int i = 0; i < kKeysEach; ++i) {
                    if (i % 3 == 0) {
                        engine::Transaction tx(*layer);
                        documents[u].push_back(layer->reserveKey("docDocument"));
                        extras[u].push_back(layer->reserveKey("docDocumentExtra"));
                        tx.commit();
                    } else {
                        documents[u].push_back(layer->reserveKey("docDocument"));
                        extras[u].push_back(layer->reserveKey("docDocumentExtra"));
                    }
                }
            } catch (const rt::Error& e) {
                failures[u] = e.description();
            }
        });
    }
    for (auto& user : users) user.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
    for (const auto* kind : {&documents, &extras}) {
        std::set<std::int32_t> all;
        for (const auto& keys : *kind) {
            EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
            all.insert(keys.begin(), keys.end());
        }
        EXPECT_EQ(all.size(), static_cast<std::size_t>(kUsers * kKeysEach));
        EXPECT_EQ(*all.rbegin(), kUsers * kKeysEach) << "no key skipped";
    }
}

}  // namespace
