// The demo's kit, KIT-BAS (product 7: one MAR-16 and one DES-PH2), is one kind of product for the
// stock and for the deliveries: its stock is what its components allow, and an order of it is
// delivered as those components. Worked from the demo's rows: store 1 received 20 MAR-16 and 50
// DES-PH2 (purchase E 1) and sent 5 MAR-16 and 10 DES-PH2 to store 2 (transfer T 1); the counter
// invoices take no stock (their module's stock affectation is 0). 15 MAR-16 and 40 DES-PH2 are
// left in store 1, so 15 kits; store 2 holds 5 and 10, so 5 kits. Order P 3 asks for 100 kits.
#include <gtest/gtest.h>

#include <string>

#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItems.h"
#include "platform/db/Demo.h"
#include "platform/engine/CatalogueIds.h"
#include "runtime/Convert.h"

namespace {

constexpr std::int32_t kKit = 7, kHammer = 1, kScrewdriver = 2;

class DemoKit : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        if (db->server()) GTEST_SKIP() << "the demo is added to a database file here";
        platform::db::addDemoData(db->nativeHandle());
    }
};

TEST_F(DemoKit, IsCountedAndDeliveredByItsComponents) {
    ASSERT_EQ(rt::CLng(db->ExecuteScalar("SELECT ProductTypeID FROM orgProduct WHERE ProductID = 7")),
              engine::productType::kKit);
    // Stock: what the scarcer component allows in each store.
    EXPECT_DOUBLE_EQ(eng->GetProductStock(kHammer, 1, "PZA"), 15);
    EXPECT_DOUBLE_EQ(eng->GetProductStock(kScrewdriver, 1, "PZA"), 40);
    EXPECT_DOUBLE_EQ(eng->GetProductStock(kKit, 1, "PZA"), 15);
    EXPECT_DOUBLE_EQ(eng->GetProductStock(kKit, 2, "PZA"), 5);

    // The items a window delivers from an order line of two kits: its components.
    model::clsDocumentItems items;
    std::string key = "ID900";
    auto line = items.Add(key);
    line->DocumentItemID = 900;
    line->ProductID = kKit;
    line->Quantity = 2;
    line->MustBeDelivered = true;
    logistics::clsDeliverItems deliver;
    logistics::RefreshDeliveryItems(0, items, deliver);
    std::string listed;
    for (const auto& i : deliver) listed += i->Key + "=" + rt::CStr(rt::Variant(i->Quantity)) + " ";
    EXPECT_EQ(listed, "P1=2 P2=2 ");

    // The stored order P 3: what it has to deliver is 100 of each component, nothing of the kit
    // itself, and a delivery of those components delivers it.
    const std::int32_t order = rt::CLng(db->ExecuteScalar(
        "SELECT DocumentID FROM docDocument WHERE ModuleID = 158 AND FolioPrefix = 'P' AND Folio = '3'"));
    ASSERT_GT(order, 0);
    const auto toDeliver = [&] {
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT ProductID, QtyToBeDelivered FROM vwQTVProductsToDeliver WHERE DocumentID = ? ORDER BY ProductID",
            {rt::Variant(order)});
        for (; !rs->eof(); rs->MoveNext()) out += rt::CStr(rs->value(0)) + "=" + rt::CStr(rs->value(1)) + " ";
        db->Dispose(rs);
        return out;
    };
    EXPECT_EQ(toDeliver(), "1=100 2=100 ");
    exec("INSERT INTO docDocument (DocumentID, DocumentTypeID, ModuleID, SourceDocumentID) VALUES (900, 3, 3, ?)",
         {rt::Variant(order)});
    exec("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity) VALUES (900, 1, 100), (900, 2, 100)");
    EXPECT_EQ(toDeliver(), "1=0 2=0 ");
    EXPECT_EQ(
        rt::CLng(db->ExecuteScalar("SELECT StatusDeliveredID FROM vwQTVDocumentStatusDelivered WHERE DocumentID = ?",
                                   {rt::Variant(order)})),
        1);
}

}  // namespace
