// The lines of a delivery document taken from an order: pending quantities only, product lines
// and other lines, the supplier's key, the header's depot, the replaced lines as removal stubs,
// and the order the document already comes from.
#include <gtest/gtest.h>

#include "editor/LoadItemsToDeliver.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Convert.h"

namespace {

class ItemsToDeliverDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (70, 'CEM-50', 'Cemento'), "
            "(71, 'VAR-38', 'Varilla'), (72, 'CAL-25', 'Cal')");
        exec(
            "INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier) VALUES (70, 3, 'AT-CEM50'), "
            "(70, 4, 'OTRO')");
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, Folio, DocumentTypeID, DocRecipientID) "
            "VALUES (1, 20, 5, '101', 2, 1), (4, 158, 5, 'R1', 3, 1)");
        exec("UPDATE docDocument SET SourceDocumentID = 1 WHERE DocumentID = 4");
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Description, Unit, Quantity, "
            "TaxTypeID, "
            "TaxPerc, MatrixKey1, MustBeDelivered) VALUES "
            "(1, 1, 70, 'Cemento gris', 'BTO', 10, 16, 0.16, 'G', -1), (2, 1, 71, 'Varilla', 'PZA', 2, 16, 0.16, NULL, "
            "-1), "
            "(3, 1, NULL, 'Flete', 'SRV', 1, 16, 0.16, NULL, -1), (4, 1, 72, 'Cal', 'BTO', 5, NULL, NULL, NULL, -1), "
            "(10, 4, 70, 'Cemento gris', 'BTO', 4, 16, 0.16, 'G', -1), (11, 4, 71, 'Varilla', 'PZA', 2, 16, 0.16, "
            "NULL, -1)");
    }
    std::string text() {
        std::string out;
        for (const auto& l : lines)
            out += std::to_string(l->ProductID) + "|" + l->ProductKey + "|" + l->ProductSupplierKey + "|" +
                   l->Description + "|" + rt::CStr(rt::Variant(l->Quantity)) + "|" + l->Unit + "|" +
                   std::to_string(l->TaxTypeID) + "|" + rt::CStr(rt::Variant(l->TaxPerc)) + "|" + l->MatrixKey1 + "|" +
                   std::to_string(l->DeliverDocumentItemID) + "|" + std::to_string(l->DepotID) + "|" +
                   (l->ApplyGlobalDiscount ? "G" : "-") + "\n";
        return out;
    }
    model::clsDocumentItems lines, removed;
};

TEST_F(ItemsToDeliverDb, TheOrdersPendingLinesReplaceTheDocumentsLines) {
    std::string key = "ID40";
    lines.Add(key)->DocumentItemID = 40;  // a saved line of the document
    key = "IDNew";
    lines.Add(key);  // a new one, never saved
    editor::ItemsToDeliverFacts facts;
    facts.BusinessEntityID = 5;
    facts.OrderID = 1;
    facts.SupplierID = 3;
    facts.DepotID = 2;
    facts.UserID = 7;
    EXPECT_TRUE(editor::LoadItemsToDeliver(*db, lines, removed, facts));
    // In the view's order (its item keys: "I3", "P70", "P72"); the delivered varilla is left out.
    EXPECT_EQ(text(),
              "0|||Flete|1||0|0||3|2|G\n"
              "70|CEM-50|AT-CEM50|Cemento gris|6|BTO|16|0.16|G|0|2|G\n"
              "72|CAL-25||Cal|5|BTO|0|0||0|2|G\n");
    ASSERT_EQ(removed.Count(), 1);
    const auto stub = removed.Item(rt::Variant("ID40"));
    ASSERT_TRUE(stub);
    EXPECT_EQ(stub->DocumentItemID, 40);
    EXPECT_EQ(stub->DeletedBy, 7);
    EXPECT_FALSE(stub->DeletedOn.isNull());

    // A customer document and no depot: no supplier key, no depot.
    facts.SupplierID = 0;
    facts.DepotID = 0;
    EXPECT_TRUE(editor::LoadItemsToDeliver(*db, lines, removed, facts));
    EXPECT_EQ(lines.Item(rt::Variant(2))->ProductID, 70);
    EXPECT_EQ(lines.Item(rt::Variant(2))->ProductSupplierKey, "");
    EXPECT_EQ(lines.Item(rt::Variant(2))->DepotID, 0);
    // Another party's view of the same order gives nothing.
    facts.BusinessEntityID = 6;
    EXPECT_TRUE(editor::LoadItemsToDeliver(*db, lines, removed, facts));
    EXPECT_EQ(lines.Count(), 0);
}

TEST_F(ItemsToDeliverDb, TheOrderTheDocumentComesFromKeepsItsLines) {
    std::string key = "ID40";
    auto line = lines.Add(key);
    line->DocumentItemID = 40;
    line->Quantity = 3;
    editor::ItemsToDeliverFacts facts;
    facts.BusinessEntityID = 5;
    facts.OrderID = 1;
    facts.SourceDocumentID = 1;
    EXPECT_FALSE(editor::LoadItemsToDeliver(*db, lines, removed, facts));
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.Item(rt::Variant(1)), line);
    EXPECT_EQ(removed.Count(), 0);
}

}  // namespace
