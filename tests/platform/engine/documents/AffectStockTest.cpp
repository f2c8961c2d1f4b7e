// Stock movements of a document, checked against kardex rows worked out by hand.
#include <functional>

#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

// One document and the kardex rows it must leave. Quantities are signed, negative for stock going
// out and positive for stock coming in, and the cancelled mark is -1 or 0.
struct StockCase {
    const char* name;
    // Writes the document and returns its id.
    std::function<std::int32_t(DocumentDb&)> make;
    // product, depot, quantity, unit cost, cancelled
    Rows expected;
};

// The test object is itself the DocumentDb handed to each case's make function, so the case writes
// into the same database the test then reads.
class AffectStockCases : public DocumentDb, public ::testing::WithParamInterface<StockCase> {};

TEST_P(AffectStockCases, WritesTheHandWorkedRowsAndTheSameRowsAgain) {
    const StockCase& c = GetParam();
    const std::int32_t id = c.make(*this);
    // The first call and the repeat go through two different engine names, and both must give the
    // expected rows. Were rows added instead of replaced, the sale of boxes would show its -36
    // twice.
    call("AffectStock", {rt::Variant(id)});
    EXPECT_EQ(kardex(id), c.expected);
    // Rebuilt from the stored document: a second call leaves exactly the same rows.
    call("AffectStockNew", {rt::Variant(id)});
    EXPECT_EQ(kardex(id), c.expected);
}

// Each case names only the fields that matter to it; the rest keep their defaults. Designated
// initializers must follow the order in which the struct declares its fields.
const StockCase kStockCases[] = {
    {"SaleOfThreeBoxesOfTwelve",
     [](DocumentDb& f) {
         const auto id = f.document({.module = Sale, .depot = DepotA});
         // 3 boxes at a cost of 120 a box: 36 pieces out at 10 a piece.
         f.line(id, {.product = Screw, .quantity = 3, .unit = "Caja", .costPrice = 120});
         return id;
     },
     {{"1", "1", "-36", "10", "0"}}},
    {"PurchaseAtItsDiscountedPriceInNationalCurrency",
     [](DocumentDb& f) {
         // Step by step: 8 x 0.9 = 7.2, x 0.5 = 3.6, x 2 = 7.2. The rate and the global discount
         // cancel out here, so the result equals the price after the line discount alone.
         const auto id = f.document({.module = Purchase, .depot = DepotA, .rate = 2, .globalDiscount = 0.5});
         // 8 less 10 % less the global 50 %, at a rate of 2: 7.2 a piece.
         f.line(id, {.product = Screw, .quantity = 5, .unitPrice = 8, .discount = 0.1});
         return id;
     },
     {{"1", "1", "5", "7.2", "0"}}},
    {"TransferBetweenTwoDepots",
     [](DocumentDb& f) {
         // One line gives two rows at the same cost, out of depotFrom and into depotTo, so the
         // quantities add up to zero.
         const auto id = f.document({.module = Transfer, .depot = DepotA, .depotFrom = DepotA, .depotTo = DepotB});
         f.line(id, {.product = Screw, .quantity = 4, .costPrice = 3, .unitPrice = 3});
         return id;
     },
     {{"1", "1", "-4", "3", "0"}, {"1", "2", "4", "3", "0"}}},
    {"InventoryCountKeepsTheLineSign",
     [](DocumentDb& f) {
         // With no depotFrom given, the count moves the header's depot. The first line's cost
         // comes from its cost price of 4, and the second, which has only a unit price, takes that
         // 6.
         const auto id = f.document({.module = Count, .depot = DepotB});
         f.line(id, {.product = Screw, .quantity = -2, .costPrice = 4});
         f.line(id, {.product = PartX, .quantity = 3, .unitPrice = 6});
         return id;
     },
     {{"1", "2", "-2", "4", "0"}, {"2", "2", "3", "6", "0"}}},
    // The header's own depot (A) is not the one counted or filled (B): the party's depot moves,
    // whatever depot a line names.
    {"CountMovesTheCountedDepot",
     [](DocumentDb& f) {
         const auto id = f.document({.module = Count, .depot = DepotA, .depotFrom = DepotB});
         f.line(id, {.product = Screw, .quantity = -3, .costPrice = 4, .depot = DepotA});
         return id;
     },
     {{"1", "2", "-3", "4", "0"}}},
    {"EntranceFillsTheDepotItNames",
     [](DocumentDb& f) {
         // An entrance adds stock, so the 4 stays positive, and its cost is the line's unit price.
         const auto id = f.document({.module = Entrance, .depot = DepotA, .depotFrom = DepotB});
         f.line(id, {.product = Screw, .quantity = 4, .unitPrice = 6});
         return id;
     },
     {{"1", "2", "4", "6", "0"}}},
    {"KitMovesItsComponentsOnly",
     [](DocumentDb& f) {
         // A kit is 2 of PartX and 1 of PartY, so 3 kits take out 6 and 3 pieces. The kit itself
         // gets no row, and its cost of 50 is not passed on to the components, which show 0.
         const auto id = f.document({.module = Sale, .depot = DepotA});
         f.line(id, {.product = Kit, .quantity = 3, .costPrice = 50});
         return id;
     },
     {{"2", "1", "-6", "0", "0"}, {"3", "1", "-3", "0", "0"}}},
    {"LineDepotBeforeDocumentDepotAndDeletedLinesSkipped",
     [](DocumentDb& f) {
         // Only the first of the three lines leaves a row: the second is deleted and the third
         // names no product.
         const auto id = f.document({.module = Sale, .depot = DepotA});
         f.line(id, {.product = Screw, .quantity = 2, .depot = DepotB});
         f.line(id, {.product = PartX, .quantity = 9, .deleted = true});
         f.line(id, {.product = 0, .quantity = 1});
         return id;
     },
     {{"1", "2", "-2", "0", "0"}}},
    {"CancelledDocumentKeepsItsRowsMarked",
     [](DocumentDb& f) {
         // Cancelling changes only the mark: the quantity stays at -3 and is not turned into an
         // entry. The deleted document in the next case leaves no row at all.
         const auto id = f.document({.module = Sale, .depot = DepotA, .cancelled = true});
         f.line(id, {.product = Screw, .quantity = 3});
         return id;
     },
     {{"1", "1", "-3", "0", "-1"}}},
    {"DeletedDocumentHasNoRows",
     [](DocumentDb& f) {
         const auto id = f.document({.module = Sale, .depot = DepotA, .deleted = true});
         f.line(id, {.product = Screw, .quantity = 3});
         return id;
     },
     {}},
    {"OrderWritesNoKardex",
     [](DocumentDb& f) {
         // Even a line marked for delivery moves nothing while the document is an order.
         const auto id = f.document({.module = Order, .depot = DepotA});
         f.line(id, {.product = Screw, .quantity = 3, .mustBeDelivered = true});
         return id;
     },
     {}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Documents, AffectStockCases, ::testing::ValuesIn(kStockCases),
                         [](const ::testing::TestParamInfo<StockCase>& info) { return std::string(info.param.name); });

using AffectStock = DocumentDb;

// Both the quantity and the depot change between the calls. The old row, -3 in depot 1, must go
// although the document no longer names that depot; otherwise the sale would be taken from two
// depots.
TEST_F(AffectStock, ReplacesRowsLeftFromAnEarlierStateOfTheDocument) {
    const auto id = document({.module = Sale, .depot = DepotA});
    const auto item = line(id, {.product = Screw, .quantity = 3});
    eng->AffectStock(id);
    exec("UPDATE docDocumentItem SET Quantity=5 WHERE DocumentItemID=?", {rt::Variant(item)});
    exec("UPDATE docDocument SET DepotID=2 WHERE DocumentID=?", {rt::Variant(id)});
    eng->AffectStock(id);
    EXPECT_EQ(kardex(id), (Rows{{"1", "2", "-5", "0", "0"}}));
}

TEST_F(AffectStock, CancelledSaleLeavesStockPresentAsBefore) {
    const auto purchase = document({.module = Purchase, .depot = DepotA});
    line(purchase, {.product = Screw, .quantity = 10});
    eng->AffectStock(purchase);
    const auto sale = document({.module = Sale, .depot = DepotA});
    line(sale, {.product = Screw, .quantity = 3});
    eng->AffectStock(sale);
    // 10 bought less 3 sold.
    EXPECT_DOUBLE_EQ(present(Screw, DepotA), 7);

    // The cancellation marks the rows, then the stock is rebuilt.
    exec("UPDATE docDocument SET CancelledOn='2026-03-05 00:00:00' WHERE DocumentID=?", {rt::Variant(sale)});
    exec("UPDATE orgProductKardex SET Cancelled=-1 WHERE DocumentID=?", {rt::Variant(sale)});
    eng->AffectStock(sale);
    EXPECT_EQ(kardex(sale), (Rows{{"1", "1", "-3", "0", "-1"}}));
    // Back to 10 although the -3 row is still in the table: rows marked as cancelled do not count
    // as stock present, and the view queried below leaves them out too.
    EXPECT_DOUBLE_EQ(present(Screw, DepotA), 10);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM vwQTVProductKardex WHERE DocumentID=?", {rt::Variant(sale)}), (Rows{{"0"}}));
}

// Kardex rows are planted for 777 with no document behind them, so the call has nothing to rebuild
// and only clears them. An id of 0 must do nothing, and the row of 778 shows that neither call
// reaches further.
TEST_F(AffectStock, RowsOfAMissingDocumentGoAndNothingElseIsTouched) {
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES (777, 1, 1, 5), "
        "(778, 1, 1, 2)");
    eng->AffectStock(777);
    eng->AffectStock(0);
    EXPECT_EQ(rows("SELECT DocumentID, Quantity FROM orgProductKardex"), (Rows{{"778", "2"}}));
}

TEST_F(AffectStock, JoinsTheCallersTransaction) {
    const auto id = document({.module = Sale, .depot = DepotA});
    line(id, {.product = Screw, .quantity = 3});
    {
        // Had AffectStock committed by itself, its rows would outlive this rollback.
        engine::Transaction outer(*db);
        eng->AffectStock(id);
        outer.rollback();
    }
    EXPECT_TRUE(kardex(id).empty());
}

}  // namespace
}  // namespace docsvc
