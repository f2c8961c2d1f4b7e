// Saving, loading and deleting a document with its lines, partners and tax lines.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/DocumentTaxLines.h"
#include "runtime/Error.h"

using model::clsDocument;

namespace {

// Runs a document through save, load, update, rollback and delete against the fixture's database.
// A shared builder makes a document with two lines, one commission partner and two tax lines; the
// tests save it and then check both the tables, by direct queries, and the record in memory. The
// ids link the two sides: a DocumentID of 0 makes Save insert, and a set one makes it update that
// row. Several tests change tables directly between calls to see what the record overwrites and
// what it leaves alone.
std::shared_ptr<clsDocument> documentWithEverything() {
    auto doc = newDocument();
    doc->Folio = "F-17";
    doc->Comments = "Entregar en almacén";
    doc->DateDocument = rt::Variant::date(45300.0);  // 2024-01-09
    // The numbers are checked later: 2 units at a cost of 30 give a TotalCost of 60, and 100 + 50
    // gives the SubTotal of 150.
    addLine(*doc, {.total = 100, .quantity = 2, .taxTypeID = 16, .costPrice = 30, .description = "Tornillo"});
    addLine(*doc, {.total = 50, .quantity = 1, .taxTypeID = 5, .description = "Asesoría"});
    std::string key = "IDNew";
    auto partner = doc->CommisionPartners()->Add(key);
    partner->PartnerID = 4;
    partner->CommissionPerc = 5;
    partner->Amount = 7.5;
    auto& taxes = *doc->DocumentTaxDetails();
    // The tax amounts are given by hand, 24 being 16% of 150 and 5 being 10% of 50. The last
    // argument of the second call marks a retained tax.
    addTaxLine(taxes, "IVA 16%", 1, 24, "IVA");
    addTaxLine(taxes, "ISR Retenido 10%", 6, 5, "ISR", true);
    return doc;
}

}  // namespace

TEST_F(ModelDb, DocumentSaveAndLoadRoundTrip) {
    auto doc = documentWithEverything();
    doc->Save();
    ASSERT_GT(doc->DocumentID, 0);
    const std::int32_t id = doc->DocumentID;

    // The record holds the stored lines with their ids, in line order.
    ASSERT_EQ(doc->DocumentItems()->Count(), 2);
    EXPECT_EQ(doc->DocumentItems()->Item(rt::Variant(1))->Description, "Tornillo");
    EXPECT_GT(doc->DocumentItems()->Item(rt::Variant(1))->DocumentItemID, 0);
    EXPECT_EQ(doc->DocumentItems()->Item(rt::Variant(2))->LineNumber, 2);
    EXPECT_GT(doc->CommisionPartners()->Item(rt::Variant(1))->DocumentCommissionID, 0);
    EXPECT_GT(doc->DocumentTaxDetails()->Item(rt::Variant(1))->DocumentTaxDetailID, 0);

    // A second record is loaded so that the values checked below come from the tables and not from
    // the memory of the record that was saved.
    clsDocument loaded;
    loaded.DocumentID = id;
    loaded.Load();
    EXPECT_EQ(loaded.Folio, "F-17");
    EXPECT_EQ(loaded.Title, "Venta de prueba");
    EXPECT_EQ(loaded.Comments, "Entregar en almacén");
    EXPECT_EQ(loaded.CurrencyID, 3);
    EXPECT_EQ(loaded.DocumentTypeID, 2);
    EXPECT_EQ(loaded.Value(rt::Variant("DateDocument")).toString(), "2024-01-09 00:00:00");
    ASSERT_EQ(loaded.DocumentItems()->Count(), 2);
    EXPECT_EQ(loaded.DocumentItems()->Item(rt::Variant(2))->Description, "Asesoría");
    EXPECT_DOUBLE_EQ(loaded.DocumentItems()->Item(rt::Variant(1))->TotalCost, 60);
    ASSERT_EQ(loaded.CommisionPartners()->Count(), 1);
    EXPECT_DOUBLE_EQ(loaded.CommisionPartners()->Item(rt::Variant(1))->Amount, 7.5);
    // The builder never sets the partner's DocumentID; saving has to fill in the id of the new
    // document.
    EXPECT_EQ(loaded.CommisionPartners()->Item(rt::Variant(1))->DocumentID, id);
    // The stored totals came back with the row.
    EXPECT_DOUBLE_EQ(loaded.SubTotal, 150);
    EXPECT_DOUBLE_EQ(loaded.Total, doc->Total);

    // The tax lines are read through their own loader here, into a collection that belongs to no
    // document.
    model::clsDocumentTaxDetails taxes;
    model::loadTaxDetails(taxes, id);
    ASSERT_EQ(taxes.Count(), 2);
    EXPECT_EQ(taxes.Item(rt::Variant(1))->TaxName, "IVA 16%");
    EXPECT_TRUE(taxes.Item(rt::Variant(2))->Retention);
    // The summary row spreads the taxes over columns: the 24 of IVA goes to IVA_T, and the
    // retained 5 of ISR to ISR_R. In the other summary table the second tax line supplies
    // TaxName2.
    EXPECT_DOUBLE_EQ(scalar("SELECT IVA_T FROM docDocumentTax WHERE DocumentID=?", {rt::Variant(id)}).toDouble(), 24);
    EXPECT_DOUBLE_EQ(scalar("SELECT ISR_R FROM docDocumentTax WHERE DocumentID=?", {rt::Variant(id)}).toDouble(), 5);
    EXPECT_EQ(scalar("SELECT TaxName2 FROM docDocumentTaxSum WHERE DocumentID=?", {rt::Variant(id)}).toString(),
              "ISR Retenido 10%");
}

TEST_F(ModelDb, DocumentSecondSaveUpdatesAndKeepsColumnsTheRecordDoesNotKnow) {
    auto doc = documentWithEverything();
    doc->Save();
    const std::int32_t id = doc->DocumentID;
    // These columns are changed behind the record's back. The next save must not reset them, so an
    // update cannot simply rewrite the whole row from the record.
    exec("UPDATE docDocument SET TotalPaid = 40, StatusRackID = 2 WHERE DocumentID = ?", {rt::Variant(id)});

    doc->Title = "Cambiado";
    doc->Save();
    EXPECT_EQ(doc->DocumentID, id);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocument").toLong(), 1);
    EXPECT_EQ(scalar("SELECT Title FROM docDocument").toString(), "Cambiado");
    EXPECT_DOUBLE_EQ(scalar("SELECT TotalPaid FROM docDocument").toDouble(), 40);
    EXPECT_EQ(scalar("SELECT StatusRackID FROM docDocument").toLong(), 2);
    // Lines, partners and tax lines are written once, not once per save.
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentItem WHERE DeletedOn Is Null").toLong(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommissionPartner").toLong(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxDetail").toLong(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTax").toLong(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentTaxSum").toLong(), 1);
}

// The balance the record carries is stored at cents: 104.40 owed on 142.10 paid is
// -37.69999999999999 in doubles, stored as the cents' -37.70.
TEST_F(ModelDb, DocumentSaveStoresTheRecordsBalanceAtCents) {
    auto doc = newDocument();
    addLine(*doc, {.total = 90, .description = "Tornillo"});
    doc->Balance = 104.4 - 142.1;
    doc->Save();
    // The comparison is exact on purpose: EXPECT_DOUBLE_EQ tolerates a few units in the last place
    // and would accept the unrounded difference as well.
    EXPECT_EQ(scalar("SELECT Balance FROM docDocument WHERE DocumentID = ?", {rt::Variant(doc->DocumentID)}).toDouble(),
              -37.7);
}

TEST_F(ModelDb, DocumentSaveMarksRemovedLinesDeletedOnceAndEmptiesTheList) {
    auto doc = documentWithEverything();
    doc->Save();
    // The line is held before it leaves the list, because its key and row id are still needed for
    // the deleted list.
    auto removed = doc->DocumentItems()->Item(rt::Variant(2));
    std::string key = removed->Key;
    doc->DocumentItems()->Remove(rt::Variant(key));
    // Removing a line takes two steps: out of DocumentItems, and into DocumentItemsDeleted with
    // its row id. Save works through the second list to mark the rows, then empties it.
    auto gone = doc->DocumentItemsDeleted()->Add(key);
    gone->DocumentItemID = removed->DocumentItemID;

    doc->Save();
    EXPECT_EQ(doc->DocumentItemsDeleted()->Count(), 0);
    EXPECT_EQ(doc->DocumentItems()->Count(), 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentItem WHERE DeletedOn Is Not Null").toLong(), 1);
    EXPECT_EQ(
        scalar("SELECT DeletedBy FROM docDocumentItem WHERE DocumentItemID=?", {rt::Variant(gone->DocumentItemID)})
            .toLong(),
        7);
    // A later save has nothing more to delete: the mark keeps its first time.
    exec("UPDATE docDocumentItem SET DeletedOn = '2020-01-01 00:00:00' WHERE DeletedOn Is Not Null");
    doc->Save();
    // The old timestamp makes a second marking visible: a save that stamped the row again would
    // replace it and bring this count to 0.
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentItem WHERE DeletedOn = '2020-01-01 00:00:00'").toLong(), 1);
}

TEST_F(ModelDb, InvoiceSaveAddsItsCfdiRowOnceOtherKindsNone) {
    // The builder's default kind is 2, which gets no CFDi row; kind 5 below does.
    auto sale = newDocument();
    sale->Save();
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCFD").toLong(), 0);

    auto invoice = newDocument();
    invoice->DocumentTypeID = 5;
    invoice->Save();
    // The second save has to notice the row that the first one wrote, or the count would be 2.
    invoice->Save();
    EXPECT_EQ(
        scalar("SELECT Count(*) FROM docDocumentCFD WHERE DocumentID=?", {rt::Variant(invoice->DocumentID)}).toLong(),
        1);
}

TEST_F(ModelDb, DocumentSaveFailingStepRollsEverythingBack) {
    // The last summary table is missing: the row, lines, partners and tax lines were already
    // written when that step fails.
    exec("DROP TABLE docDocumentTax");
    auto doc = documentWithEverything();
    try {
        doc->Save();
        FAIL() << "the save reported success";
    } catch (const rt::Error& e) {
        // The error names Save as its source but keeps the underlying text, so the failing table
        // can still be found in the description.
        EXPECT_EQ(e.source(), "clsDocument.Save");
        EXPECT_NE(e.description().find("docDocumentTax"), std::string::npos) << e.description();
    }
    // The dropped table is missing from this list because querying it would itself fail.
    for (const char* table : {"docDocument", "docDocumentItem", "docDocumentCommissionPartner", "docDocumentTaxDetail",
                              "docDocumentTaxSum"})
        EXPECT_EQ(scalar(std::string("SELECT Count(*) FROM ") + table).toLong(), 0) << table;
    // The record is as it was, so a later save starts afresh.
    EXPECT_EQ(doc->DocumentID, 0);
    // An unsaved line carries -1 as its row id, while partners and tax lines carry 0. Each must
    // return to its own starting value.
    EXPECT_EQ(doc->DocumentItems()->Item(rt::Variant(1))->DocumentItemID, -1);
    EXPECT_EQ(doc->DocumentItems()->Item(rt::Variant(1))->DocumentID, 0);
    EXPECT_EQ(doc->CommisionPartners()->Item(rt::Variant(1))->DocumentCommissionID, 0);
    EXPECT_EQ(doc->DocumentTaxDetails()->Item(rt::Variant(1))->DocumentTaxDetailID, 0);

    exec(
        "CREATE TABLE docDocumentTax (DocumentID INTEGER, IVA_T REAL DEFAULT 0, IVA_R REAL DEFAULT 0, "
        "ISR_R REAL DEFAULT 0, IEPS_T REAL DEFAULT 0, IEPS_R REAL DEFAULT 0, OTRO REAL DEFAULT 0)");
    // The same record is saved again without being rebuilt. Had the rolled-back ids stayed in it,
    // this save would look for rows that no longer exist.
    doc->Save();
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentItem").toLong(), 2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCommissionPartner").toLong(), 1);
}

TEST_F(ModelDb, DocumentSaveWithAnIdThatNamesNoRowWritesNothing) {
    auto doc = documentWithEverything();
    // A non-zero id asks for an update. When no such row exists Save throws instead of inserting,
    // and the id stays as the caller set it.
    doc->DocumentID = 999;
    EXPECT_THROW(doc->Save(), rt::Error);
    EXPECT_EQ(doc->DocumentID, 999);
    for (const char* table :
         {"docDocument", "docDocumentItem", "docDocumentCommissionPartner", "docDocumentTaxDetail", "docDocumentTax"})
        EXPECT_EQ(scalar(std::string("SELECT Count(*) FROM ") + table).toLong(), 0) << table;
}

TEST_F(ModelDb, DocumentDeleteRemovesItsDependentRowsOnly) {
    auto doc = documentWithEverything();
    // Kind 5 makes the save write a CFDi row, so that the delete has one to remove.
    doc->DocumentTypeID = 5;
    doc->Save();
    // The second document shows that the deletes are limited to one DocumentID.
    auto other = documentWithEverything();
    other->Save();
    // The CFDi row of a financial operation carries DocumentID 0.
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID) VALUES (0, 9)");

    doc->Delete();
    // The id is read after the delete, so it must survive it. Were it reset to 0, the
    // docDocumentCFD query would find the row inserted above and fail.
    const rt::Variant id(doc->DocumentID);
    for (const char* table : {"docDocument", "docDocumentItem", "docDocumentCommissionPartner", "docDocumentTaxDetail",
                              "docDocumentTaxSum", "docDocumentTax", "docDocumentCFD"})
        EXPECT_EQ(scalar(std::string("SELECT Count(*) FROM ") + table + " WHERE DocumentID=?", {id}).toLong(), 0)
            << table;
    EXPECT_EQ(
        scalar("SELECT Count(*) FROM docDocumentItem WHERE DocumentID=?", {rt::Variant(other->DocumentID)}).toLong(),
        2);
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCFD WHERE FinancialOperationID=9").toLong(), 1);

    // An unsaved record has DocumentID 0, the same value as the financial operation's CFDi row.
    // Delete must do nothing for it, or that unrelated row would go.
    clsDocument unsaved;
    unsaved.Delete();
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentCFD").toLong(), 1);
}

TEST_F(ModelDb, DocumentLoadOfNothingAndOfAMissingRow) {
    // With DocumentID 0, Load leaves the record untouched, including values already set on it.
    clsDocument doc;
    doc.Title = "sin cambio";
    doc.Load();
    EXPECT_EQ(doc.Title, "sin cambio");
    EXPECT_EQ(doc.DocumentItems()->Count(), 0);

    // The line belongs to a document that has no row of its own. Load then keeps the header fields
    // as they were but still reads the lines, so a missing document raises no error and may leave
    // old header values beside new lines.
    exec("INSERT INTO docDocumentItem (DocumentID, Description, LineNumber) VALUES (55, 'Huérfana', 1)");
    doc.DocumentID = 55;
    doc.Load();
    EXPECT_EQ(doc.Title, "sin cambio");
    EXPECT_EQ(doc.DocumentItems()->Count(), 1);
}
