// Lines saved, loaded and soft-deleted on a small database: one line at a time and as a
// document's list, with the product a line creates and the rollback of a failed save.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/RecordStore.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

using model::clsDocumentItem;
using model::clsDocumentItems;
using rt::Variant;

namespace {

// Saves, loads and deletes document lines and compares the rows of docDocumentItem with the
// objects. A line with a negative id is inserted and receives its key from the database, while one
// with a positive id updates its row. A line saved alone shows a failure as a message, whereas a
// list's Save lets the error reach its caller, so the tests look for failures in different places.
// In both cases a failed save also takes back a product created for a line.
class LineDb : public ModelDb {
protected:
    // Counts soft-deleted rows too, unless the condition leaves them out. The condition is pasted
    // into the SQL as it stands.
    std::int32_t rows(const std::string& where = "1=1") {
        return scalar("SELECT Count(*) FROM docDocumentItem WHERE " + where).toLong();
    }
    std::int32_t products() { return scalar("SELECT Count(*) FROM orgProduct").toLong(); }
    void setDefault(const std::string& key, const std::string& value) { eng->SaveDefaultValue(key, Variant(value)); }
};

TEST_F(LineDb, NewLineInsertsThenUpdatesTheSameRow) {
    clsDocumentItem line;
    line.DocumentItemID = -1;
    line.DocumentID = 50;
    line.Quantity = 3;
    line.Save();
    // Save shows a failure as a message and does not throw, so the count is checked first;
    // otherwise a failed save would surface only as puzzling values further down. The streamed
    // text is evaluated only when the check fails, so last() is not called on an empty recorder.
    ASSERT_EQ(messages.count(), 0u) << messages.last().text;
    ASSERT_GT(line.DocumentItemID, 0) << "the new key is read back after the insert";
    const std::int32_t id = line.DocumentItemID;
    EXPECT_EQ(scalar("SELECT Quantity FROM docDocumentItem WHERE DocumentItemID=?", {L(id)}).toDouble(), 3);

    // The id is positive now, so the second Save takes the update path and the row count stays at
    // 1.
    line.Quantity = 5;
    line.Save();
    EXPECT_EQ(line.DocumentItemID, id);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(scalar("SELECT Quantity FROM docDocumentItem WHERE DocumentItemID=?", {L(id)}).toDouble(), 5);
}

TEST_F(LineDb, SaveAndLoadRoundTripByColumn) {
    clsDocumentItem line;
    line.DocumentItemID = -1;
    struct Col {
        const char* name;
        Variant value;
        Variant expected;  // as Value reads it after Load
    };
    // Value and expected result differ where a column changes type on the way: ExpirationDate goes
    // in as text and reads back as a date, while DateItem stays text. The quotes and accents in
    // Description must survive the trip unchanged.
    const Col cols[] = {
        {"DocumentID", L(77), L(77)},
        {"DateItem", Variant("2024-01-31 14:05:09"), Variant("2024-01-31 14:05:09")},
        {"Quantity", Variant(2.5), Variant(2.5)},
        {"ProductID", L(12), L(12)},
        {"Description", Variant("Tornillo ñandú 'x'"), Variant("Tornillo ñandú 'x'")},
        {"TaxTypeID", Variant(std::int16_t{3}), Variant(std::int16_t{3})},
        {"TaxPerc", Variant(0.16), Variant(0.16)},
        {"MustBeDelivered", Variant(true), Variant(true)},
        {"Comments", Variant(""), Variant::null()},
        {"ExpirationDate", Variant("2025-06-30"), Variant::date(rt::DateSerial(2025, 6, 30))},
        {"LineNumber", Variant(std::int16_t{4}), Variant(std::int16_t{4})},
        {"Pedimento", Variant(""), Variant("")},
        {"IEPSPerc", Variant(0.08), Variant(0.08)},
        {"CoefUnit", Variant(12.0), Variant(12.0)},
        {"AmountWithTax", Variant(116.0), Variant(116.0)},
    };
    // Values are set by column name and not through the members, so the name lookup is exercised
    // in both directions.
    for (const Col& c : cols) line.setValue(Variant(c.name), c.value);
    line.Save();
    ASSERT_EQ(messages.count(), 0u) << messages.last().text;

    // A fresh object is loaded, so what it returns can only have come from the row and not from
    // values left over from the save.
    clsDocumentItem back;
    back.DocumentItemID = line.DocumentItemID;
    back.Load();
    for (const Col& c : cols) {
        Variant got = back.Value(Variant(c.name));
        EXPECT_TRUE(got.same(c.expected)) << c.name << ": " << rt::typeName(got.type()) << " " << got.toString();
    }
}

TEST_F(LineDb, SaveWritesOnlyTheColumnsTheLineKnowsAndSkipsEmptyValues) {
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, BeginDate, Alias, ProductStatus) "
        "VALUES (40, 9, 1, '2024-05-01 00:00:00', 'Receta A', 'BUENO')");
    clsDocumentItem line;
    line.DocumentItemID = 40;
    line.DocumentID = 9;
    line.Quantity = 6;  // BeginDate left empty, Alias and ProductStatus unknown to the line
    line.Save();
    ASSERT_EQ(messages.count(), 0u) << messages.last().text;
    EXPECT_EQ(scalar("SELECT Quantity FROM docDocumentItem WHERE DocumentItemID=40").toDouble(), 6);
    // The comparison is made in SQL against the stored text, so it proves that the column itself
    // was left alone.
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentItem WHERE DocumentItemID=40 AND BeginDate='2024-05-01 00:00:00'")
                  .toLong(),
              1);
    EXPECT_EQ(scalar("SELECT Alias FROM docDocumentItem WHERE DocumentItemID=40").toString(), "Receta A");
    EXPECT_EQ(scalar("SELECT ProductStatus FROM docDocumentItem WHERE DocumentItemID=40").toString(), "BUENO");
    EXPECT_TRUE(scalar("SELECT DateItem FROM docDocumentItem WHERE DocumentItemID=40").isNull())
        << "an empty DateItem reads as Null and is written as NULL";
}

TEST_F(LineDb, ARecordSavedWithEmptyValuesStillLeavesUnknownColumns) {
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Alias) VALUES (43, 9, 'Receta B')");
    clsDocumentItem line;
    line.DocumentItemID = 43;
    model::SaveOptions writeEverything;
    // With skipEmpty off, an empty value is written as NULL, so BeginDate is cleared. Alias
    // survives all the same, because the line has no such column to write.
    writeEverything.skipEmpty = false;
    model::saveRecord(line, "docDocumentItem", "DocumentItemID", 43, writeEverything);
    EXPECT_EQ(scalar("SELECT Alias FROM docDocumentItem WHERE DocumentItemID=43").toString(), "Receta B");
    EXPECT_TRUE(scalar("SELECT BeginDate FROM docDocumentItem WHERE DocumentItemID=43").isNull());
    // DocumentID is a column the line knows. It was not set here, so the line's 0 replaces the 9
    // in the row.
    EXPECT_EQ(scalar("SELECT DocumentID FROM docDocumentItem WHERE DocumentItemID=43").toLong(), 0);
}

TEST_F(LineDb, ALineMarkedDeletedWritesOnlyTheDeletion) {
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity) VALUES (41, 9, 1)");
    clsDocumentItem line;
    line.DocumentItemID = 41;
    // A value that must not reach the row: once the line is marked deleted, Save writes the
    // deletion columns alone and the stored quantity of 1 stays.
    line.Quantity = 99;
    line.DeletedBy = 5;
    line.DeletedOn = Variant("2024-02-01 10:00:00");
    line.Save();
    EXPECT_EQ(scalar("SELECT Quantity FROM docDocumentItem WHERE DocumentItemID=41").toDouble(), 1);
    EXPECT_EQ(scalar("SELECT DeletedBy FROM docDocumentItem WHERE DocumentItemID=41").toLong(), 5);
    EXPECT_EQ(scalar("SELECT DeletedOn FROM docDocumentItem WHERE DocumentItemID=41").toString(),
              "2024-02-01 10:00:00");
}

TEST_F(LineDb, CreatesItsProductOnlyWhenAsked) {
    struct Case {
        const char* what;
        const char* description;
        std::int32_t productID;
        bool created;
    };
    // CreateNewProduct is set in all three cases. The flag alone is not enough: the line must also
    // have a description and no product yet.
    for (const Case& c : {Case{"asked, with a description", "Servicio de flete", 0, true},
                          Case{"no description", "", 0, false}, Case{"product already set", "Servicio", 3, false}}) {
        // Counted anew for each case, because the product made by the first one stays in the
        // table.
        const std::int32_t before = products();
        clsDocumentItem line;
        line.DocumentItemID = -1;
        line.CreateNewProduct = true;
        line.Description = c.description;
        line.ProductID = c.productID;
        line.UnitPrice = 150;
        line.CurrencyID = 3;
        line.TaxTypeID = 2;
        line.Save();
        ASSERT_EQ(messages.count(), 0u) << c.what;
        EXPECT_EQ(products() - before, c.created ? 1 : 0) << c.what;
        if (c.created) {
            EXPECT_GT(line.ProductID, 0);
            EXPECT_EQ(scalar("SELECT ProductName FROM orgProduct WHERE ProductID=?", {L(line.ProductID)}).toString(),
                      "Servicio de flete");
            EXPECT_EQ(scalar("SELECT ProductTypeID FROM orgProduct WHERE ProductID=?", {L(line.ProductID)}).toLong(),
                      2);
            // The line's UnitPrice of 150 becomes the list price of the new product.
            EXPECT_EQ(scalar("SELECT PriceList FROM orgProduct WHERE ProductID=?", {L(line.ProductID)}).toDouble(),
                      150);
            // The new product is recorded under -1, not under the user id 7 that a deletion
            // records.
            EXPECT_EQ(scalar("SELECT CreatedBy FROM orgProduct WHERE ProductID=?", {L(line.ProductID)}).toLong(), -1);
            EXPECT_EQ(scalar("SELECT CountryID FROM orgProduct WHERE ProductID=?", {L(line.ProductID)}).toLong(), 412);
            // The stored row, and not just the object, has to point at the new product.
            EXPECT_EQ(scalar("SELECT ProductID FROM docDocumentItem WHERE DocumentItemID=?", {L(line.DocumentItemID)})
                          .toLong(),
                      line.ProductID);
        }
    }
}

TEST_F(LineDb, AFailedSaveLeavesNoProductAndShowsItsMessage) {
    const std::int32_t before = products();
    clsDocumentItem line;
    // A positive id makes Save an update. An update that finds no row counts as a failure; it
    // neither passes silently nor turns into an insert.
    line.DocumentItemID = 987654;  // its row is gone
    line.CreateNewProduct = true;
    line.Description = "Nuevo";
    line.Save();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "DocumentItem.Save");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    EXPECT_EQ(products(), before) << "the product created for the line is rolled back with it";
    // The object is put back along with the database; a ProductID left set would point at a
    // product that was rolled back.
    EXPECT_EQ(line.ProductID, 0);
    EXPECT_EQ(line.DocumentItemID, 987654);
}

TEST_F(LineDb, DeleteMarksTheRowWithTimeAndUser) {
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity) VALUES (42, 9, 1)");
    clsDocumentItem line;
    line.DocumentItemID = 42;
    line.Delete();
    // The line was given neither a user nor a time, so both come from Delete itself.
    EXPECT_EQ(scalar("SELECT DeletedBy FROM docDocumentItem WHERE DocumentItemID=42").toLong(), 7);
    EXPECT_FALSE(scalar("SELECT DeletedOn FROM docDocumentItem WHERE DocumentItemID=42").isNull());

    // A line with a negative id has no row to mark, so the number of deleted rows stays at 1.
    clsDocumentItem unsaved;
    unsaved.DocumentItemID = -1;
    unsaved.Delete();
    EXPECT_EQ(rows("DeletedOn IS NOT NULL"), 1);
}

TEST_F(LineDb, NumSeriesAndNumLotesFollowTheDefaults) {
    struct Case {
        const char* serials;
        const char* lots;
        bool serialWritten;
        bool lotWritten;
    };
    // Each default governs its own column: UseProductSerialNumber decides on NumSeries and UseLot
    // on NumLotes. Both defaults have to be set before Save, which reads them.
    for (const Case& c : {Case{"0", "0", false, false}, Case{"1", "0", true, false}, Case{"0", "1", false, true}}) {
        setDefault("UseProductSerialNumber", c.serials);
        setDefault("UseLot", c.lots);
        clsDocumentItem line;
        line.DocumentItemID = -1;
        line.NumSeries = "S1, S2";
        line.NumLotes = "L1";
        line.Save();
        Variant s = scalar("SELECT NumSeries FROM docDocumentItem WHERE DocumentItemID=?", {L(line.DocumentItemID)});
        Variant l = scalar("SELECT NumLotes FROM docDocumentItem WHERE DocumentItemID=?", {L(line.DocumentItemID)});
        // The line carries both texts in each case, so a NULL column means that Save held the text
        // back, not that there was nothing to write.
        EXPECT_EQ(!s.isNull(), c.serialWritten) << c.serials << c.lots;
        EXPECT_EQ(!l.isNull(), c.lotWritten) << c.serials << c.lots;
    }
}

// ---- The document's list ----------------------------------------------------------------------------

TEST_F(LineDb, LoadListsLiveLinesInLineOrderWithJoinedNames) {
    exec("INSERT INTO engRefExpense (ExpenseID, CategoryName, ItemName) VALUES (5, 'Viáticos', 'Hotel')");
    exec("INSERT INTO engRefExpense (ExpenseID, CategoryName, ItemName) VALUES (6, 'Fletes', NULL)");
    exec("INSERT INTO orgProduct (ProductID, ProductName, Cuota, CuotaIVAsIEPS) VALUES (3, 'Refresco', 1.5, -1)");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, Quantity, CostPrice, TotalCost, "
        "ExpenseTypeID, ProductID, ProductKey) VALUES (101, 9, 3, 4, 2.5, 0, 5, 0, 'A')");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, Quantity, ExpenseTypeID, ProductID, "
        "ProductKey) VALUES (102, 9, 1, 1, 6, 3, 'INTEREST')");
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, Quantity) VALUES (103, 9, 2, 1)");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, DeletedOn) VALUES (104, 9, 4, "
        "'2024-01-01')");
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber) VALUES (105, 10, 1)");

    clsDocumentItems lines;
    // Ids of 0 and below load nothing and raise no error, so the list is still empty when document
    // 9 is loaded.
    lines.Load(0);
    lines.Load(-4);
    EXPECT_EQ(lines.Count(), 0);
    lines.Load(9);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_EQ(lines.Item(Variant(std::int32_t{1}))->Key, "ID102");
    EXPECT_EQ(lines.Item(Variant(std::int32_t{2}))->Key, "ID103");
    EXPECT_EQ(lines.Item(Variant(std::int32_t{3}))->Key, "ID101");
    auto first = lines.Item(Variant("ID102"));
    EXPECT_EQ(first->DocumentItemID, 102);
    EXPECT_EQ(first->ExpenseName, "Fletes") << "no item name: the category alone";
    // Cuota and CuotaIVAsIEPS come from product 3 through the join. The stored -1 reads as true.
    EXPECT_EQ(first->Cuota, 1.5);
    EXPECT_TRUE(first->CuotaIVAsIEPS);
    auto last = lines.Item(Variant("ID101"));
    EXPECT_EQ(last->ExpenseName, "Viáticos - Hotel");
    // 2.5 x 4 = 10, although the row holds a TotalCost of 0.
    EXPECT_EQ(last->TotalCost, 10) << "CostPrice x Quantity whatever was stored";
    EXPECT_TRUE(lines.UseInterest);

    // Load adds to what the list holds and does not clear it, so ID102 is met a second time.
    EXPECT_THROW(lines.Load(9), rt::Error) << "loading lines already held fails at the first repeated key";
}

TEST_F(LineDb, SaveNumbersTheLinesAndGivesLots) {
    // The lot and the expiration date are built from the clock, so a fixed date is needed to
    // compare them with literal texts.
    rt::setClock([] { return rt::DateSerial(2024, 1, 31) + rt::TimeSerial(9, 0, 0); });
    struct Case {
        std::int16_t assign;
        const char* lot1;     // line 1 had no lot
        Variant expiration1;  // line 1 had no expiration date
        const char* lot2;     // line 2 had lot "PREVIO" and an expiration date
    };
    const Case cases[] = {
        {0, "", Variant(), "PREVIO"},
        {1, "2401310012301", Variant(), "PREVIO"},
        {2, "2401310012301", Variant("2026-01-31"), "PREVIO"},
    };
    for (const Case& c : cases) {
        clsDocumentItems lines;
        lines.AssignLotToEachItem = c.assign;
        std::string k1 = "IDNew", k2 = "IDNew";
        auto a = lines.Add(k1);
        auto b = lines.Add(k2);
        b->Lot = "PREVIO";
        b->ExpirationDate = Variant("2030-01-01");
        a->Quantity = 2;
        // The three cases save to the same document, so rows pile up in the table. That does no
        // harm here, since the checks look at the line objects and numbering follows the position
        // in the list.
        lines.Save(123);
        EXPECT_EQ(a->Lot, c.lot1) << c.assign;
        EXPECT_TRUE(a->ExpirationDate.same(c.expiration1)) << c.assign << " " << a->ExpirationDate.toString();
        EXPECT_EQ(b->Lot, c.lot2);
        EXPECT_TRUE(b->ExpirationDate.same(Variant("2030-01-01")));
        EXPECT_EQ(a->LineNumber, 1);
        EXPECT_EQ(b->LineNumber, 2);
        // Save copies the quantity into QuantityInit, so that member holds what was last stored.
        EXPECT_EQ(a->QuantityInit, 2);
        EXPECT_EQ(a->Key, "ID-1") << "the key stays until the list is reloaded";
        EXPECT_GT(a->DocumentItemID, 0);
    }
    // The clock is shared by the whole process and must be put back for later tests. The loop uses
    // EXPECT and not ASSERT, so a failed check still reaches this line.
    rt::setClock({});
}

TEST_F(LineDb, MovingALineRenumbersItOnSave) {
    clsDocumentItems lines;
    std::string k1 = "IDNew", k2 = "IDNew";
    auto a = lines.Add(k1);
    auto b = lines.Add(k2);
    lines.Save(8);
    // The removed line object stays alive because a still refers to it, so its key and id can be
    // read below.
    lines.Remove(Variant(a->Key));
    std::string k = a->Key;
    lines.Add(k);  // a new line object under the old key, at the end
    // Without the old id the new object would be inserted as a third row. With it, Save updates
    // the existing row, now in second place.
    lines.Item(Variant(k))->DocumentItemID = a->DocumentItemID;
    lines.Save(8);
    EXPECT_EQ(scalar("SELECT LineNumber FROM docDocumentItem WHERE DocumentItemID=?", {L(b->DocumentItemID)}).toLong(),
              1);
    EXPECT_EQ(scalar("SELECT LineNumber FROM docDocumentItem WHERE DocumentItemID=?", {L(a->DocumentItemID)}).toLong(),
              2);
    // Two rows after both saves show that the moved line was updated and not inserted again.
    EXPECT_EQ(rows("DocumentID=8"), 2);
}

TEST_F(LineDb, AFailedLineRollsBackTheWholeSave) {
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, LineNumber) VALUES (60, 8, 1, 1)");
    const std::int32_t productsBefore = products();
    clsDocumentItems lines;
    std::string k1 = "ID60", k2 = "IDNew", k3 = "IDNew";
    auto kept = lines.Add(k1);
    kept->DocumentItemID = 60;
    kept->Quantity = 2;
    auto created = lines.Add(k2);
    created->CreateNewProduct = true;
    created->Description = "Producto nuevo";
    auto stale = lines.Add(k3);
    // The failing line stands last, after an update and an insert with a new product, so the save
    // has earlier work to take back.
    stale->DocumentItemID = 999;  // a row that no longer exists

    try {
        lines.Save(8);
        FAIL() << "the save reported success";
    } catch (const rt::Error& e) {
        // The list passes on the line's own error, so the source names DocumentItem.Save.
        EXPECT_EQ(e.source(), "DocumentItem.Save");
    }
    EXPECT_EQ(rows("DocumentID=8"), 1) << "no line of the failed save stays";
    EXPECT_EQ(scalar("SELECT Quantity FROM docDocumentItem WHERE DocumentItemID=60").toDouble(), 1);
    EXPECT_EQ(products(), productsBefore) << "no product created by the failed save stays";
    // Members are restored as well as rows. If created kept a positive id, the next Save would try
    // to update a row that was rolled back.
    EXPECT_EQ(created->DocumentItemID, -1) << "the lines keep the ids they had";
    EXPECT_EQ(created->ProductID, 0);
    EXPECT_EQ(created->LineNumber, 0);
    EXPECT_EQ(messages.count(), 0u) << "the caller reports the failure";

    // The same list is saved again once the bad id is replaced with that of a new line. One
    // updated row and two inserted ones make 3, and the product is created this time.
    stale->DocumentItemID = -2;
    lines.Save(8);
    EXPECT_EQ(rows("DocumentID=8"), 3);
    EXPECT_EQ(products(), productsBefore + 1);
}

// A long document's new lines go to the database several to a statement (on a server, one
// message for many lines): each line keeps the key reserved for it, in line order, each row holds
// its own line's values, the document's version moves once, and a line refused in the middle of a
// statement takes the whole save back.
TEST_F(LineDb, ManyNewLinesAreWrittenSeveralToAStatement) {
    exec("INSERT INTO docDocument (DocumentID, ModuleID, Title, BusinessEntityID) VALUES (77, 5, 'Largo', 1)");
    constexpr int kLines = 70;  // a statement of 64 lines, then 4 and 2
    auto fill = [](clsDocumentItems& lines) {
        for (int n = 1; n <= kLines; ++n) {
            std::string key = "IDNew";
            auto line = lines.Add(key);
            line->Description = "Línea " + std::to_string(n);
            // Quantity and price depend on n, so a value that lands in another line's row is
            // noticed. Multiples of 0.25 are exact in binary, which allows the plain comparison of
            // doubles further down.
            line->Quantity = n;
            line->UnitPrice = 0.25 * n;
        }
    };

    // Refused by the database at line 40, inside the first statement: nothing stays.
    exec(
        "CREATE TRIGGER refuseLine BEFORE INSERT ON docDocumentItem WHEN NEW.Description = 'Línea 40' "
        "BEGIN SELECT RAISE(ABORT, 'línea rechazada'); END");
    {
        clsDocumentItems lines;
        fill(lines);
        EXPECT_THROW(lines.Save(77), rt::Error);
        EXPECT_EQ(rows("DocumentID=77"), 0) << "no line of the refused save stays";
        EXPECT_EQ(lines.Item(Variant(std::int32_t{1}))->DocumentItemID, -1) << "the lines keep the ids they had";
        // The last line is checked too: it falls outside the refused first statement, and its
        // number must be back at 0 like the others.
        EXPECT_EQ(lines.Item(Variant(std::int32_t{70}))->LineNumber, 0);
    }
    exec("DROP TRIGGER refuseLine");
    // The refused save must not have moved the version either, so the 1 expected later comes from
    // the good save alone.
    EXPECT_EQ(scalar("SELECT RowVersion FROM docDocument WHERE DocumentID=77").toLong(), 0);

    clsDocumentItems lines;
    fill(lines);
    // server() is null when the database does not run behind a server; the message count is then
    // left out and the checks on the rows still apply.
    const std::uint64_t sentBefore = db->server() ? db->server()->messagesSent() : 0;
    lines.Save(77);
    if (db->server()) {
        // Fewer messages than lines proves that the lines were not sent one by one.
        EXPECT_LT(db->server()->messagesSent() - sentBefore, std::uint64_t{kLines});
    }
    ASSERT_EQ(rows("DocumentID=77"), kLines);
    EXPECT_EQ(scalar("SELECT RowVersion FROM docDocument WHERE DocumentID=77").toLong(), 1) << "moved once";
    // In key order the rows are the lines in their order, each with its own values.
    auto stored = db->GetRecordset(
        "SELECT DocumentItemID, LineNumber, Description, Quantity, UnitPrice FROM docDocumentItem "
        "WHERE DocumentID=77 ORDER BY DocumentItemID");
    // Starting from 0, the first comparison requires a positive id and each later one a higher id
    // than the line before.
    std::int32_t previous = 0;
    for (int n = 1; n <= kLines; ++n, stored->MoveNext()) {
        SCOPED_TRACE("line " + std::to_string(n));
        // An ASSERT, because reading values past the last row would make the remaining checks
        // meaningless.
        ASSERT_FALSE(stored->eof());
        const auto line = lines.Item(Variant(std::int32_t{n}));
        EXPECT_GT(line->DocumentItemID, previous);
        previous = line->DocumentItemID;
        EXPECT_EQ(stored->value(0).toLong(), line->DocumentItemID);
        EXPECT_EQ(stored->value(1).toLong(), n);
        EXPECT_EQ(stored->value(2).toString(), "Línea " + std::to_string(n));
        EXPECT_EQ(stored->value(3).toDouble(), n);
        EXPECT_EQ(stored->value(4).toDouble(), 0.25 * n);
    }
    EXPECT_TRUE(stored->eof());
    db->Dispose(stored);
}

TEST_F(LineDb, RemoveDeleteSoftDeletesEveryLineOfTheList) {
    clsDocumentItems lines;
    std::string k1 = "IDNew", k2 = "IDNew";
    lines.Add(k1);
    lines.Add(k2);
    lines.Save(11);
    std::string k3 = "IDNew";
    // This line has no row, so RemoveDelete must pass over it: two rows are marked, not three.
    lines.Add(k3);  // never saved
    lines.RemoveDelete();
    EXPECT_EQ(rows("DocumentID=11 AND DeletedOn IS NOT NULL AND DeletedBy=7"), 2);
    clsDocumentItems again;
    // Load leaves out soft-deleted lines, so a fresh list of the same document comes back empty.
    again.Load(11);
    EXPECT_EQ(again.Count(), 0);
}

TEST_F(LineDb, LoadImportAddsNewLinesFromTheStagingTable) {
    clsDocumentItems lines;
    lines.LoadImport();
    EXPECT_EQ(lines.Count(), 0) << "an empty staging table adds nothing";

    // The row with line number 2 goes in first, so the order checked below must come from
    // LineNumber and not from insertion.
    exec(
        "INSERT INTO ImportDocumentItem (ProductKey, Description, Quantity, UnitPrice, LineNumber, DocumentItemID) "
        "VALUES ('B', 'Segundo', 2, 10, 2, 555)");
    exec(
        "INSERT INTO ImportDocumentItem (ProductKey, Description, Quantity, UnitPrice, LineNumber, DocumentItemID) "
        "VALUES ('A', 'Primero', 1, 5, 1, 556)");
    lines.LoadImport();
    ASSERT_EQ(lines.Count(), 2);
    auto first = lines.Item(Variant(std::int32_t{1}));
    auto second = lines.Item(Variant(std::int32_t{2}));
    EXPECT_EQ(first->Description, "Primero");
    EXPECT_EQ(first->DocumentItemID, -1) << "the staging row's DocumentItemID is not copied";
    // New lines count downwards from -1, which gives each unsaved line an id, and so a key, of its
    // own.
    EXPECT_EQ(second->DocumentItemID, -2);
    EXPECT_TRUE(first->isDirty);
    EXPECT_FALSE(first->ApplyGlobalDiscount);
    EXPECT_TRUE(second->ApplyGlobalDiscount);
}

}  // namespace
