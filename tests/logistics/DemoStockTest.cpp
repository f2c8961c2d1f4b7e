// The demo company's lots and serial numbers as the stock views and the lists report them.
#include <string>

#include "LogisticsFixture.h"
#include "logistics/clsDepotRacks.h"
#include "logistics/clsLots.h"
#include "logistics/clsSerialNumbers.h"
#include "platform/db/Demo.h"

namespace {

// Depot 7 and all products are deleted before the demo is added, so the listings below show the
// demo's own rows. rows() gives each row's columns joined by "/" and the rows by spaces.
TEST_F(LogisticsDb, DemoLotsAndSerialNumbersInStockArePurchaseMinusSale) {
    exec("DELETE FROM orgDepot WHERE DepotID = 7");
    exec("DELETE FROM orgProduct");
    platform::db::addDemoData(db->nativeHandle());
    EXPECT_EQ(rows("SELECT ProductID, DepotID, Lot, Quantity FROM vwQTVProductLotAvailable ORDER BY Lot"),
              "6/1/CEM-2401/5 6/1/CEM-2402/15 5/1/L-DEMO-1/10");
    // The count is checked against the ends of the range to show there is no gap: MAR-0003 to
    // MAR-0015 is 13 numbers, MAR-0016 to MAR-0020 is 5.
    EXPECT_EQ(rows("SELECT DepotID, COUNT(*), MIN(SerialNumber), MAX(SerialNumber) FROM "
                   "vwQTVProductSerialNumberAvailable WHERE ProductID = 1 GROUP BY DepotID ORDER BY DepotID"),
              "1/13/MAR-0003/MAR-0015 2/5/MAR-0016/MAR-0020");

    // The delivery's own 20 bags count as available to it again.
    logistics::clsLots lots;
    lots.LoadAvailable(6, 5, 1);
    // The view above gives 5 of CEM-2401; with the 20 bags added back it is 25, while CEM-2402
    // keeps its 15.
    EXPECT_EQ(sorted(lots, [](const logistics::clsLot& r) { return r.Lot + ":" + number(r.Quantity); }),
              "CEM-2401:25 CEM-2402:15");
    // The transfer's outgoing serial numbers and their mirror entries.
    logistics::clsSerialNumbers transfer;
    transfer.Load(8);
    // The five numbers that moved to store 2 count twice, once going out and once as mirror
    // entries.
    EXPECT_EQ(transfer.Count(), 10);
    logistics::clsLots purchase;
    purchase.Load(1, 2, 3);
    EXPECT_EQ(purchase.Count(), 2);
}

TEST_F(LogisticsDb, DemoRacksOfTwoDepotsAndThreeConditions) {
    exec("DELETE FROM orgDepot WHERE DepotID = 7");
    exec("DELETE FROM orgProduct");
    platform::db::addDemoData(db->nativeHandle());
    EXPECT_EQ(rows("SELECT ID, Value FROM vwcboProductCondition ORDER BY ID"), "1/Nuevo 2/Dañado 3/En revisión");
    logistics::clsDepotRacks racks;
    racks.Load();
    EXPECT_EQ(listed(racks, [](const logistics::clsDepotRack& r) { return std::to_string(r.DepotID); }),
              "ID1=1 ID2=1 ID3=1 ID4=2 ID5=2");  // the retired rack of the branch is left out
}

TEST_F(LogisticsDb, ProductionViewGivesTheFirstUnfinishedUnitOfEachLine) {
    exec(
        "INSERT INTO docPackageItem (DocumentItemID, ProductID, ProductCode, EndProductionOn) VALUES "
        "(1, 10, 'A1', '2024-05-01 00:00:00'), (1, 10, 'A2', NULL), (1, 10, 'A3', NULL), "
        "(2, 11, 'B1', '2024-05-01 00:00:00')");
    EXPECT_EQ(rows("SELECT DocumentItemID, ProductCode, ProductKey FROM vwQTVProductionProductBaseList "
                   "ORDER BY DocumentItemID"),
              "1/A2/P10 2/B1/P11");
}

}  // namespace
