// The deliverable items of an order: lines summed per product and matrix combination, kits by
// their components, lines without a product by the line, delivered quantities from the
// deliveries made from the order; and the collection's own members.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/RefreshDeliveryItems.h"
#include "logistics/clsDeliverItems.h"
#include "model/clsDocumentItems.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace {

using logistics::clsDeliverItem;
using logistics::clsDeliverItems;
using logistics::RefreshDeliveryItems;

struct Line {
    std::string key;  // "IDNew", or "ID" and the line's id
    std::int32_t product;
    double quantity;
    double price;
    std::string m1 = "";
    std::string m2 = "";
    bool deliver = true;
    std::int32_t depot = 0;
};

class DeliverItemsDb : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        for (int id : {1, 12, 57, 61})
            exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (?, ?, 'P', 1)",
                 {rt::Variant(id), rt::Variant("K" + std::to_string(id))});
        // Kit 60 of two units of product 61 each (kit 62 has no components).
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (60, 'KIT', 'Kit', 3)");
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (62, 'K0', 'Kit', 3)");
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Unit, Description) "
            "VALUES (60, 61, 2, 'PZA', 'Tornillo')");
    }

    static void fill(model::clsDocumentItems& items, const std::vector<Line>& lines) {
        for (const Line& l : lines) {
            std::string key = l.key;
            auto line = items.Add(key);
            if (l.key != "IDNew") line->DocumentItemID = std::stoi(l.key.substr(2));
            line->ProductID = l.product;
            line->Quantity = l.quantity;
            line->UnitPrice = l.price;
            line->MatrixKey1 = l.m1;
            line->MatrixKey2 = l.m2;
            line->MustBeDelivered = l.deliver;
            line->DepotID = l.depot;
            line->ProductKey = "PK" + std::to_string(l.product);
            line->Description = "Línea " + key;
        }
    }
    // "key=quantity/delivered#line@price" per item, in collection order.
    static std::string describe(const clsDeliverItems& items) {
        return listed(items, [](const clsDeliverItem& i) {
            return number(i.Quantity) + "/" + number(i.QtyDelivered) + "#" + std::to_string(i.DocumentItemID) + "@" +
                   number(i.UnitPrice);
        });
    }
    // An order (id 500) with stored lines of products 57 (5), kit 60 (3) and 10 (1), and a
    // delivery of it holding the lines given.
    void deliveryOf(const std::vector<std::pair<std::int32_t, double>>& delivered) {
        exec("INSERT INTO docDocument (DocumentID, DocumentTypeID, ModuleID) VALUES (500, 2, 158)");
        for (const auto& [product, quantity] : std::vector<std::pair<int, double>>{{57, 5}, {60, 3}, {10, 1}})
            exec(
                "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, MustBeDelivered) VALUES (500, ?, ?, -1)",
                {rt::Variant(product), rt::Variant(quantity)});
        exec(
            "INSERT INTO docDocument (DocumentID, DocumentTypeID, ModuleID, SourceDocumentID) VALUES (501, 3, 3, 500)");
        for (const auto& [product, quantity] : delivered)
            exec("INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity) VALUES (501, ?, ?)",
                 {rt::Variant(product), rt::Variant(quantity)});
    }
};

TEST_F(DeliverItemsDb, ItemsFromTheLines) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::string items;
    };
    const Case cases[] = {
        {"nothing to deliver", {{"ID1", 57, 5, 10, "R", "M", false}}, ""},
        {"same product and keys", {{"ID1", 57, 5, 10, "R", "M"}, {"ID2", 57, 3, 12, "R", "M"}}, "P57|R|M=8/0#1@12"},
        {"other matrix keys",
         {{"ID1", 57, 5, 10, "R", "M"}, {"ID2", 57, 3, 12, "A"}},
         "P57|R|M=5/0#1@10 P57|A|=3/0#2@12"},
        {"product parts never run together",
         {{"ID1", 1, 4, 1, "23"}, {"ID2", 12, 6, 1, "3"}},
         "P1|23|=4/0#1@1 P12|3|=6/0#2@1"},
        {"lines without a product", {{"ID812", 0, 2, 5}, {"IDNew", 0, 1, 4}}, "I812=2/0#812@5 I-1=1/0#-1@4"},
        {"negative line lowers", {{"ID1", 57, 10, 10}, {"ID2", 57, -4, 10}}, "P57=6/0#1@10"},
        {"kit without components", {{"ID1", 62, 3, 100}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::clsDocumentItems items;
        fill(items, c.lines);
        clsDeliverItems deliver;
        RefreshDeliveryItems(0, items, deliver);
        EXPECT_EQ(describe(deliver), c.items);
    }
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(DeliverItemsDb, AKitGoesByItsComponents) {
    model::clsDocumentItems items;
    fill(items, {{"ID7", 60, 3, 100, "R", "M", true, 4}});
    clsDeliverItems deliver;
    RefreshDeliveryItems(0, items, deliver);
    ASSERT_EQ(deliver.Count(), 1);
    const auto component = deliver.Item(rt::Variant(1));
    EXPECT_EQ(component->Key, "P61");  // the component keys without matrix keys
    EXPECT_DOUBLE_EQ(component->Quantity, 6);
    EXPECT_EQ(component->DocumentItemID, 7);
    EXPECT_EQ(component->ProductID, 61);
    EXPECT_DOUBLE_EQ(component->UnitPrice, 50);  // the kit's price times the engine's share (1 of 2 units)
    EXPECT_EQ(component->ProductKey, "PK60");
    EXPECT_EQ(component->MatrixKey1, "R");
    EXPECT_EQ(component->MatrixKey2, "M");
    EXPECT_EQ(component->DepotID, 4);
    EXPECT_EQ(component->Description, "Tornillo");
    EXPECT_EQ(component->Unit, "PZA");

    // A plain line of the component's product falls on the same item.
    model::clsDocumentItems mixed;
    fill(mixed, {{"ID7", 60, 3, 100}, {"ID8", 61, 1, 9}});
    RefreshDeliveryItems(0, mixed, deliver);
    EXPECT_EQ(describe(deliver), "P61=7/0#7@9");
}

TEST_F(DeliverItemsDb, DeliveredQuantitiesComeFromTheDeliveries) {
    deliveryOf({{57, 2}, {61, 4}, {11, 9}});
    model::clsDocumentItems items;
    fill(items, {{"ID1", 57, 5, 10}, {"ID2", 60, 3, 100}, {"ID3", 10, 1, 1}});
    for (int i = 0; i < 2; ++i) {  // refreshing twice gives what refreshing once gives
        SCOPED_TRACE(i);
        clsDeliverItems deliver;
        RefreshDeliveryItems(500, items, deliver);
        if (i == 1) RefreshDeliveryItems(500, items, deliver);
        EXPECT_EQ(describe(deliver), "P57=5/2#1@10 P61=6/4#2@50 P10=1/0#3@1");
    }
}

TEST_F(DeliverItemsDb, AnUnsavedOrderRunsNoQuery) {
    deliveryOf({{57, 2}});
    exec("DROP VIEW vwQTVProductsToDeliver");  // any query for delivered quantities now fails
    model::clsDocumentItems items;
    fill(items, {{"ID1", 57, 5, 10}});
    clsDeliverItems deliver;
    RefreshDeliveryItems(0, items, deliver);
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(describe(deliver), "P57=5/0#1@10");
    // A saved order does ask, and the failure is told while the items built stay.
    RefreshDeliveryItems(500, items, deliver);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries()[0].title, "RefreshDeliveryItems");
    EXPECT_EQ(describe(deliver), "P57=5/0#1@10");
}

TEST_F(DeliverItemsDb, CollectionMembers) {
    clsDeliverItems items;
    std::string first = "ID-1";
    items.Add(first)->DocumentItemID = 4;
    std::string next = "IDNew";
    items.Add(next)->DocumentItemID = 4;
    EXPECT_EQ(next, "ID-2");
    EXPECT_EQ(items.GetDeliveryItem(4)->Key, "ID-1");
    EXPECT_EQ(items.GetDeliveryItem(5), nullptr);
    EXPECT_EQ(items.Item(rt::Variant("nada")), nullptr);
    EXPECT_EQ(items.Item(rt::Variant(3)), nullptr);
    EXPECT_EQ(items.Item(rt::Variant("id-2"))->Key, "ID-2");
    EXPECT_ANY_THROW(items.Remove(rt::Variant("nada")));
    std::string again = "ID-1";
    EXPECT_ANY_THROW(items.Add(again));
    // Created by its name, as the suite's other programs do.
    const rt::ObjectRef byName = rt::CreateObject("Document.clsDeliverItems");
    ASSERT_TRUE(byName);
    EXPECT_EQ(rt::CLng(rt::getProperty(rt::Variant(byName), "Count")), 0);
}

}  // namespace
