// Lot records and lists: keys, Value, the loads by document kind and by availability, the used-lot
// sum, and the rows that Save and RemoveDeleted leave.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/clsLots.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::clsLot;
using logistics::clsLots;

std::string lotOf(const clsLot& r) { return r.Lot + "@" + std::to_string(r.DepotID) + ":" + number(r.Quantity); }

TEST_F(LogisticsDb, LotsTakeNewKeysFromMinusOne) {
    struct Case {
        std::vector<std::string> held;
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "IDNew", "ID-1"},   {{"ID-1", "ID-3"}, "IDNew", "ID-2"}, {{"ID-1", "ID-2", "ID-3"}, "IDNew", "ID-4"},
        {{}, "idnew", "idnew"},  // only the exact text generates
        {{"ID5"}, "A-1", "A-1"},
    };
    for (const Case& c : cases) {
        clsLots lots;
        for (std::string k : c.held) lots.Add(k);
        std::string key = c.key;
        auto r = lots.Add(key);
        EXPECT_EQ(key, c.expected);  // the caller's variable holds the key taken
        EXPECT_EQ(r->Key, c.expected);
        EXPECT_EQ(lots.Item(rt::Variant(c.expected)), r);
    }
    clsLots lots;
    std::string twice = "ID9";
    lots.Add(twice);
    EXPECT_EQ(errorOf([&] { lots.Add(twice); }), 457);
    EXPECT_EQ(lots.Item(rt::Variant("nothing")), nullptr);  // Item never fails
    EXPECT_EQ(lots.Item(rt::Variant(5)), nullptr);
}

TEST_F(LogisticsDb, LotValueByIndexAndName) {
    clsLot r;
    r.setValue(rt::Variant("quantity"), rt::Variant(5));  // names are case-sensitive
    EXPECT_EQ(r.Quantity, 0);
    EXPECT_TRUE(r.Value(rt::Variant("quantity")).isEmpty());
    r.setValue(rt::Variant(4), rt::Variant("2.5"));
    EXPECT_EQ(r.Quantity, 2.5);
    EXPECT_EQ(r.Value(rt::Variant("Quantity")).toDouble(), 2.5);
    EXPECT_TRUE(r.Value(rt::Variant(15)).isEmpty());
    EXPECT_TRUE(r.Value(rt::Variant(0)).isEmpty());
    r.setValue(rt::Variant(15), rt::Variant(1));  // changes nothing, fails nothing
    EXPECT_TRUE(r.Value(rt::Variant("Lot")).isNull());
    r.setValue(rt::Variant("Lot"), rt::Variant::null());
    EXPECT_EQ(r.Lot, "");
    r.setValue(rt::Variant("DepotID"), rt::Variant::null());
    EXPECT_EQ(r.DepotID, 0);
    EXPECT_TRUE(r.Value(rt::Variant("CreatedOn")).isNull());
    r.setValue(rt::Variant(9), rt::Variant("2024-03-05"));
    EXPECT_EQ(r.Value(rt::Variant("CreatedOn")).str(), "2024-03-05 00:00:00");
    r.setValue(rt::Variant("ExpirationDate"), rt::Variant("31/12/2026"));  // kept as given
    EXPECT_EQ(r.Value(rt::Variant(7)).str(), "31/12/2026");
    r.Coef = -1;
    EXPECT_TRUE(r.Value(rt::Variant("Coef")).isEmpty());
    EXPECT_TRUE(r.Value(rt::Variant("Key")).isEmpty());
}

TEST_F(LogisticsDb, LotLoadTakesTheRowsTheDocumentKindCallsFor) {
    lot({1, 10, "IN", "", 7, 10});
    lot({1, 10, "OUT", "", 7, -4});
    lot({1, 10, "ZERO", "", 7, 0});
    lot({1, 10, "GONE-OUT", "", 7, -2, true});
    lot({1, 10, "GONE-IN", "", 7, 3, true});
    lot({2, 10, "OTHER", "", 7, -1});
    struct Case {
        std::int16_t recipient;
        std::int32_t type;
        const char* expected;
    };
    const Case cases[] = {
        {4, 40, "OUT@7:-4"},  // two depots: the outgoing rows only
        {4, 19, "OUT@7:-4"},  // the two-depot rule comes first
        {1, 19, "IN@7:10"},   // inventory count: positives only
        {1, 5, "IN@7:10 OUT@7:-4"}, {2, 0, "IN@7:10 OUT@7:-4"},
    };
    for (const Case& c : cases) {
        clsLots lots;
        lots.Load(1, c.recipient, c.type);
        EXPECT_EQ(sorted(lots, lotOf), c.expected) << c.recipient << "/" << c.type;
        for (const auto& r : lots) EXPECT_EQ(r->Key, "ID" + std::to_string(r->DocumentLotID));
    }
    clsLots none;
    none.Load(0, 1, 5);
    EXPECT_EQ(none.Count(), 0);
    // Loading does not empty the list first: the same rows again fail on their keys.
    clsLots twice;
    twice.Load(1, 1, 5);
    EXPECT_EQ(errorOf([&] { twice.Load(1, 1, 5); }), 457);
}

TEST_F(LogisticsDb, LotsAvailableGiveTheDocumentsOwnQuantityBackWhereItWasTaken) {
    lot({1, 10, "A", "2026-12-31", 7, 25});        // purchase into depot 7
    lot({2, 10, "A", "2026-12-31", 7, -5});        // the document being edited takes 5 out
    lot({1, 10, "A", "2026-06-30", 7, 6});         // the same lot with another expiry
    lot({1, 10, "A", "2026-12-31", 0, 8});         // the same lot in depot 0
    lot({1, 10, "A", "2026-12-31", 3, 4});         // and in depot 3
    lot({1, 10, "B", "", 7, 2, true});             // deleted: not available
    lot({2, 10, "A", "2026-12-31", 7, -9, true});  // a deleted row of the document gives nothing back
    lot({1, 11, "A", "2026-12-31", 7, 50});        // another product
    struct Case {
        std::int32_t document;
        std::int32_t depot;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "A@0:8 A@3:4 A@7:20 A@7:6"},  // depot 0 reads every depot
        {0, 7, "A@0:8 A@7:20 A@7:6"},        // depot 7 reads depots 0 and 7
        {2, 7, "A@0:8 A@7:25 A@7:6"},        // 20 in the view and -5 of the document
        {2, 3, "A@0:8 A@3:4"},               // taken in depot 7: nothing to give back here
    };
    for (const Case& c : cases) {
        clsLots lots;
        lots.LoadAvailable(10, c.document, c.depot);
        EXPECT_EQ(sorted(lots, lotOf), c.expected) << c.document << "/" << c.depot;
        for (const auto& r : lots) EXPECT_EQ(r->ProductID, 10);
    }
    // New keys, after what the list held already.
    clsLots lots;
    std::string held = "ID-1";
    lots.Add(held);
    lots.LoadAvailable(10, 0, 7);
    EXPECT_EQ(listed(lots, [](const clsLot&) { return std::string(); }), "ID-1= ID-2= ID-3= ID-4=");
}

TEST_F(LogisticsDb, LotsInStockSumALotMetInSeveralDepots) {
    lot({1, 10, "B", "2026-12-31", 7, 5});
    lot({1, 10, "A", "2026-12-31", 7, 4});
    lot({1, 10, "A", "2026-12-31", 0, 3});
    lot({2, 10, "A", "2026-12-31", 0, -1});
    lot({1, 10, "A", "2027-01-31", 7, 2});
    lot({1, 10, "C", "", 7, -2});              // nothing in stock
    lot({1, 10, "D", "", 7, 2, false, true});  // cancelled
    clsLots lots;
    std::string stale = "old";
    lots.Add(stale);
    lots.LoadLotsAvailable(10);
    EXPECT_EQ(sorted(lots,
                     [](const clsLot& r) {
                         return r.Key + "=" + number(r.Quantity) + "/" + std::to_string(r.ProductID) + "/" +
                                std::to_string(r.DepotID);
                     }),
              "A-2026-12-31=6/0/0 A-2027-01-31=2/0/0 B-2026-12-31=5/0/0");
    EXPECT_EQ(lots.Item(rt::Variant(3))->Lot, "B");  // by lot
    // The key holds the expiry as text; the record holds the value as read.
    EXPECT_EQ(lots.Item(rt::Variant("A-2026-12-31"))->ExpirationDate.type(), rt::VarType::Date);
    lots.LoadLotsAvailable(0);
    EXPECT_EQ(lots.Count(), 0);
}

TEST_F(LogisticsDb, AllLotsSumEveryDocumentZeroAndNegativeIncluded) {
    lot({1, 10, "Z", "", 7, 3});
    lot({2, 10, "Z", "", 3, -3});
    lot({2, 10, "Y", "2026-12-31", 7, -2});
    lot({2, 10, "Y", "2026-12-31", 7, -7, false, true});  // cancelled
    lot({3, 10, "X", "", 7, 1.5});
    lot({3, 11, "X", "", 7, 4});
    clsLots lots;
    lots.LoadAllLots(10);
    EXPECT_EQ(sorted(lots, [](const clsLot& r) { return r.Lot + ":" + number(r.Quantity) + ":" + r.Key; }),
              "X:1.5:ID-1 Y:-2:ID-2 Z:0:ID-3");
}

TEST_F(LogisticsDb, UsedLotQuantityGoesToEveryRecordOfTheLotOrToANewOne) {
    clsLots lots;
    for (auto [lotName, qty] : {std::pair{"A", 1.0}, std::pair{"a", 10.0}, std::pair{"A", 2.0}}) {
        std::string key = "IDNew";
        auto r = lots.Add(key);
        r->Lot = lotName;
        r->Quantity = qty;
    }
    lots.AddUsedLot(2.5, "A");
    EXPECT_EQ(listed(lots, [](const clsLot& r) { return r.Lot + ":" + number(r.Quantity); }),
              "ID-1=A:3.5 ID-2=a:10 ID-3=A:4.5");
    lots.AddUsedLot(0.75, "B");
    EXPECT_EQ(listed(lots, [](const clsLot& r) { return r.Lot + ":" + number(r.Quantity); }),
              "ID-1=A:3.5 ID-2=a:10 ID-3=A:4.5 ID-4=B:0.75");
}

TEST_F(LogisticsDb, LotsSavedLoadedChangedAndSavedAgainUpdateTheSameRows) {
    clsLots lots;
    for (auto [lotName, qty] : {std::pair{"", -3.0}, std::pair{"L2", -4.5}}) {
        std::string key = "IDNew";
        auto r = lots.Add(key);
        r->DocumentID = 20;
        r->DocumentItemID = 200;
        r->ProductID = 10;
        r->DepotID = 7;
        r->Lot = lotName;
        r->Quantity = qty;
        r->CreatedOn = rt::Variant("2024-06-01 09:00:00");
        r->CreatedBy = 7;
        r->Coef = -1;
    }
    lots.Save();
    for (const auto& r : lots) EXPECT_GT(r->DocumentLotID, 0);
    EXPECT_EQ(
        rows("SELECT Lot, Quantity, ExpirationDate, CreatedOn, DeletedOn FROM docDocumentLot ORDER BY DocumentLotID"),
        "Null/-3/Null/2024-06-01 09:00:00/Null L2/-4.5/Null/2024-06-01 09:00:00/Null");
    lots.Save();  // every record again: the same rows
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot"), 2);

    clsLots loaded;
    loaded.Load(20, 1, 5);
    ASSERT_EQ(loaded.Count(), 2);
    auto first = loaded.Item(rt::Variant(1));
    first->Quantity = -6;
    first->Lot = "L1";
    auto second = loaded.Item(rt::Variant(2));
    second->DeletedOn = rt::Variant("2024-06-02 10:00:00");
    second->DeletedBy = 7;
    loaded.Save();  // the deleted record is written too
    EXPECT_EQ(rows("SELECT Lot, Quantity, CreatedBy, DeletedOn, DeletedBy FROM docDocumentLot ORDER BY DocumentLotID"),
              "L1/-6/7/Null/0 L2/-4.5/7/2024-06-02 10:00:00/7");
    clsLots again;
    again.Load(20, 1, 5);
    EXPECT_EQ(listed(again, lotOf), "ID" + std::to_string(first->DocumentLotID) + "=L1@7:-6");

    // The record's own Load and Delete.
    clsLot one;
    one.DocumentLotID = second->DocumentLotID;
    one.Load();
    EXPECT_EQ(one.Lot, "L2");
    EXPECT_EQ(rt::CStr(one.Value(rt::Variant("DeletedOn"))), "2024-06-02 10:00:00");
    one.Delete();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLot"), 1);
}

TEST_F(LogisticsDb, LotSaveLeavesColumnsTheRecordDoesNotKnow) {
    exec("ALTER TABLE docDocumentLot ADD COLUMN Remark TEXT");
    const std::int32_t id = lot({1, 10, "A", "", 7, 5});
    exec("UPDATE docDocumentLot SET Remark = 'revisado' WHERE DocumentLotID = ?", {rt::Variant(id)});
    clsLot r;
    r.DocumentLotID = id;
    r.Load();
    r.Quantity = 6;
    r.Save();
    EXPECT_EQ(r.DocumentLotID, id);
    EXPECT_EQ(rows("SELECT Quantity, Remark FROM docDocumentLot"), "6/revisado");
}

TEST_F(LogisticsDb, RemoveDeletedDeletesTheRowOfEveryRecordHeld) {
    lot({1, 10, "A", "", 7, 5});
    lot({1, 10, "B", "", 7, 5, true});
    const std::int32_t other = lot({2, 10, "C", "", 7, 5});
    clsLots lots;
    lots.Load(1, 1, 5);
    std::string key = "gone";  // a stored row the load did not return (deleted)
    lots.Add(key)->DocumentLotID = 2;
    lots.RemoveDeleted();
    EXPECT_EQ(rows("SELECT DocumentLotID FROM docDocumentLot"), std::to_string(other));
    EXPECT_EQ(lots.Count(), 2);  // the list itself is left as it was
}

}  // namespace
