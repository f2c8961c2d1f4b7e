// What a document's save writes: the rows a temporary trigger sees written on the demo's own
// invoice, and how far the document's version moves for a save and for writers without one.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "DocumentFixture.h"
#include "model/DocumentVersionHold.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/db/Demo.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

std::int64_t numberOf(engine::DataLayer& db, const std::string& sql, const engine::Params& params = {}) {
    return static_cast<std::int64_t>(db.ExecuteScalar(sql, params).toDouble());
}
std::int64_t versionOf(engine::DataLayer& db, std::int32_t id) {
    return numberOf(db, "SELECT RowVersion FROM docDocument WHERE DocumentID=?", {L(id)});
}
std::int64_t holdsIn(engine::DataLayer& db) { return numberOf(db, "SELECT Count(*) FROM docDocumentVersionHold"); }

// Invoice F 1 of the demo: line 20 is 100 m of cable at a cost of 9.2, stored as 920.00, which
// the load works out again as 100 x 9.2 = 919.9999999999999 in binary.
constexpr std::int32_t kInvoice = 6;

class DocumentWrittenRows : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
        platform::db::addDemoData(db->nativeHandle());
        // Every row written to the document and its lines, once per statement that writes it.
        raw("CREATE TEMP TABLE written (TableName TEXT, RowID INTEGER);"
            "CREATE TEMP TRIGGER writtenDocument AFTER UPDATE ON main.docDocument"
            " BEGIN INSERT INTO written VALUES ('docDocument', NEW.DocumentID); END;"
            "CREATE TEMP TRIGGER writtenLineInsert AFTER INSERT ON main.docDocumentItem"
            " BEGIN INSERT INTO written VALUES ('docDocumentItem', NEW.DocumentItemID); END;"
            "CREATE TEMP TRIGGER writtenLineUpdate AFTER UPDATE ON main.docDocumentItem"
            " BEGIN INSERT INTO written VALUES ('docDocumentItem', NEW.DocumentItemID); END;"
            "CREATE TEMP TRIGGER writtenLineDelete AFTER DELETE ON main.docDocumentItem"
            " BEGIN INSERT INTO written VALUES ('docDocumentItem', OLD.DocumentItemID); END;");
    }
    std::int64_t count(const std::string& sql) { return numberOf(*db, sql); }
    std::int64_t version(std::int32_t id) { return versionOf(*db, id); }
    std::int64_t holds() { return holdsIn(*db); }
    void raw(const char* sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db->nativeHandle(), sql, nullptr, nullptr, &error), SQLITE_OK) << error;
    }
};

TEST_F(DocumentWrittenRows, TitleOnlySaveOfTheDemoInvoiceWritesTheDocumentRowAndNoLine) {
    model::clsDocument doc;
    doc.DocumentID = kInvoice;
    doc.Load();
    ASSERT_EQ(doc.DocumentItems()->Count(), 2);
    const std::int64_t before = version(kInvoice);
    raw("DELETE FROM written");

    doc.Title = "Material para obra Cumbres, segunda etapa";
    doc.Save();

    EXPECT_EQ(count("SELECT Count(*) FROM temp.written WHERE TableName='docDocumentItem'"), 0);
    EXPECT_EQ(count("SELECT Count(DISTINCT RowID) FROM temp.written WHERE TableName='docDocument'"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentItem WHERE DocumentItemID=20 AND TotalCost=920"), 1);
    EXPECT_EQ(version(kInvoice), before + 1) << "one save moves the version once";
    EXPECT_EQ(holds(), 0);
}

TEST_F(DocumentWrittenRows, AnEditedAmountIsWrittenAtTheStoredPrecision) {
    model::clsDocument doc;
    doc.DocumentID = kInvoice;
    doc.Load();
    auto cable = doc.DocumentItems()->Item(rt::Variant(2));
    ASSERT_EQ(cable->DocumentItemID, 20);
    raw("DELETE FROM written");

    // 3 m more at 9.2: 103 x 9.2 is 947.5999999999999 in binary, stored as 947.6.
    cable->setValue(rt::Variant("Quantity"), rt::Variant(103.0));
    cable->assign(cable->TotalCost, cable->Quantity * cable->CostPrice);
    doc.Save();

    EXPECT_EQ(count("SELECT Count(*) FROM temp.written WHERE TableName='docDocumentItem' AND RowID=20"), 1);
    EXPECT_EQ(count("SELECT Count(*) FROM temp.written WHERE TableName='docDocumentItem' AND RowID<>20"), 0);
    EXPECT_EQ(count("SELECT Count(*) FROM docDocumentItem WHERE DocumentItemID=20 AND TotalCost=947.6 AND "
                    "Quantity=103"),
              1);
}

TEST_F(ModelDb, DocumentSaveOfManyLinesMovesTheVersionOnce) {
    auto doc = newDocument();
    for (int i = 1; i <= 12; ++i) addLine(*doc, {.total = 10.0 * i, .description = "Línea " + std::to_string(i)});
    doc->Save();
    ASSERT_GT(doc->DocumentID, 0);
    EXPECT_EQ(versionOf(*db, doc->DocumentID), 1) << "the new document, its 12 lines, tax rows and totals";

    // Lines added, one changed and one removed: still one move.
    addLine(*doc, {.total = 5, .description = "Flete"});
    addLine(*doc, {.total = 7, .description = "Maniobras"});
    doc->DocumentItems()->Item(rt::Variant(1))->setValue(rt::Variant("Quantity"), rt::Variant(3.0));
    doc->Save();
    EXPECT_EQ(versionOf(*db, doc->DocumentID), 2);
    EXPECT_EQ(numberOf(*db, "SELECT Count(*) FROM docDocumentItem WHERE DocumentID=?", {L(doc->DocumentID)}), 14);
    EXPECT_EQ(holdsIn(*db), 0);
}

// New lines saved together, some holding a column's default and some not, in every order: each
// row stores what its line holds, of the column's own storage class (a default left to the table
// and a value written give the same row), for a few lines and for many (from 32 new lines the
// save also leaves Null columns without a default unbound).
TEST_F(ModelDb, NewLinesSavedTogetherStoreWhatEachHolds) {
    if (db->server()) GTEST_SKIP() << "storage classes read with SQLite's quote()";
    struct Line {
        double quantity;
        bool deliver;
        std::int16_t taxType;
        const char* description;
        const char* lot;
        const char* stored;  // Quantity:MustBeDelivered:TaxTypeID:Description:AltID:Lot, as SQL literals
    };
    const Line pattern[] = {
        {0, false, 0, "", "", "0.0:0:0:NULL:0:NULL"},
        {5, true, 2, "Tornillo", "L-1", "5.0:-1:2:'Tornillo':0:'L-1'"},
        {0, false, 0, "", "", "0.0:0:0:NULL:0:NULL"},
        {-0.0, true, 0, "Rondana", "", "0.0:-1:0:'Rondana':0:NULL"},
        {2.5, false, 1, "", "L-2", "2.5:0:1:NULL:0:'L-2'"},
    };
    std::int32_t document = 700;
    for (const int count : {5, 40}) {
        SCOPED_TRACE(count);
        model::clsDocumentItems items;
        for (int n = 0; n < count; ++n) {
            const Line& l = pattern[n % 5];
            std::string key = "IDNew";
            auto line = items.Add(key, 0);
            line->Quantity = l.quantity;
            line->MustBeDelivered = l.deliver;
            line->TaxTypeID = l.taxType;
            line->Description = l.description;
            line->Lot = l.lot;
        }
        items.Save(++document);
        const auto rs = db->GetRecordset(
            "SELECT LineNumber, quote(Quantity), quote(MustBeDelivered), quote(TaxTypeID), quote(Description), "
            "quote(AltID), quote(Lot) FROM docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber",
            {L(document)});
        for (int n = 0; n < count; ++n) {
            SCOPED_TRACE(n + 1);
            ASSERT_FALSE(rs->eof());
            EXPECT_EQ(rt::CLng(rs->value(0)), n + 1);
            std::string row;
            for (int i = 1; i < rs->fieldCount(); ++i) row += (i > 1 ? ":" : "") + rt::CStr(rs->value(i));
            EXPECT_EQ(row, pattern[n % 5].stored);
            rs->MoveNext();
        }
        EXPECT_TRUE(rs->eof());
    }
}

TEST_F(ModelDb, DocumentWritersWithoutAHoldMoveTheVersionForEachWrite) {
    auto doc = newDocument();
    addLine(*doc, {.total = 100, .description = "Tornillo"});
    doc->Save();
    const std::int32_t id = doc->DocumentID;
    const std::int64_t start = versionOf(*db, id);
    struct Write {
        const char* name;
        const char* sql;
    };
    const Write writes[] = {
        {"line added", "INSERT INTO docDocumentItem (DocumentID, LineNumber, Description) VALUES (?, 2, 'Rondana')"},
        {"line changed", "UPDATE docDocumentItem SET Quantity = 4 WHERE DocumentID = ? AND LineNumber = 2"},
        {"line removed", "DELETE FROM docDocumentItem WHERE DocumentID = ? AND LineNumber = 2"},
        {"tax row added", "INSERT INTO docDocumentTaxDetail (DocumentID, TaxName) VALUES (?, 'IVA 16%')"},
        {"document row", "UPDATE docDocument SET Title = 'Otra' WHERE DocumentID = ?"},
    };
    std::int64_t expected = start;
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        exec(w.sql, {L(id)});
        EXPECT_EQ(versionOf(*db, id), ++expected);
    }
}

TEST_F(ModelDb, DocumentVersionHoldIsTakenOnceAndARolledBackOneLeavesNothing) {
    auto doc = newDocument();
    addLine(*doc, {.total = 100, .description = "Tornillo"});
    doc->Save();
    const std::int32_t id = doc->DocumentID;
    const std::int64_t start = versionOf(*db, id);
    {
        engine::Transaction tx(*db);
        model::DocumentVersionHold outer(*db, id);
        ASSERT_TRUE(outer.held());
        model::DocumentVersionHold inner(*db, id);
        EXPECT_FALSE(inner.held()) << "a part's own save inside the document's leaves the hold to it";
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber) VALUES (?, 2)", {L(id)});
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber) VALUES (?, 3)", {L(id)});
        EXPECT_EQ(versionOf(*db, id), start) << "held: the writes only noted";
        inner.release();
        EXPECT_EQ(versionOf(*db, id), start);
        // No commit: the transaction is rolled back with the hold.
    }
    EXPECT_EQ(holdsIn(*db), 0);
    EXPECT_EQ(versionOf(*db, id), start);
    EXPECT_EQ(numberOf(*db, "SELECT Count(*) FROM docDocumentItem WHERE DocumentID=?", {L(id)}), 1);

    // A hold with nothing written lets the version be; the rolled-back one above was let go, so
    // this one is really taken.
    {
        engine::Transaction tx(*db);
        model::DocumentVersionHold hold(*db, id);
        ASSERT_TRUE(hold.held());
        hold.release();
        tx.commit();
    }
    EXPECT_EQ(versionOf(*db, id), start);
    EXPECT_EQ(holdsIn(*db), 0);
}

// A caller that catches a failure and commits what was written: the hold goes on the way out,
// the version moves once, and later writes move it again.
TEST_F(ModelDb, DocumentVersionHoldLeftByAnErrorIsLetGoBeforeTheCommit) {
    auto doc = newDocument();
    addLine(*doc, {.total = 100, .description = "Tornillo"});
    doc->Save();
    const std::int32_t id = doc->DocumentID;
    const std::int64_t start = versionOf(*db, id);
    {
        engine::Transaction tx(*db);
        try {
            model::DocumentVersionHold hold(*db, id);
            EXPECT_TRUE(hold.held());
            exec("INSERT INTO docDocumentItem (DocumentID, LineNumber) VALUES (?, 2)", {L(id)});
            exec("INSERT INTO docDocumentItem (DocumentID, LineNumber) VALUES (?, 3)", {L(id)});
            EXPECT_EQ(versionOf(*db, id), start) << "held: the writes only noted";
            throw rt::Error(rt::err::ApplicationDefined, "falla después de escribir");
        } catch (const rt::Error&) {
        }
        EXPECT_EQ(holdsIn(*db), 0);
        tx.commit();
    }
    EXPECT_EQ(holdsIn(*db), 0);
    EXPECT_EQ(versionOf(*db, id), start + 1);
    // A new hold of the same document in this thread is taken again.
    {
        engine::Transaction tx(*db);
        model::DocumentVersionHold hold(*db, id);
        EXPECT_TRUE(hold.held());
        exec("DELETE FROM docDocumentItem WHERE DocumentID = ? AND LineNumber = 3", {L(id)});
        hold.release();
        tx.commit();
    }
    EXPECT_EQ(versionOf(*db, id), start + 2);
    exec("DELETE FROM docDocumentItem WHERE DocumentID = ? AND LineNumber = 2", {L(id)});
    EXPECT_EQ(versionOf(*db, id), start + 3) << "later writes move it again";
}

}  // namespace
