// The engine's cost price of a product: the average of its stock entries, carried to the lines
// that took it out, with one work row per changed document for the user who asked.
#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

class CostPrice : public DocumentDb {
protected:
    // A purchase of `quantity` pieces at `price`, with its kardex rows written.
    std::int32_t purchase(double quantity, double price, bool cancelled = false) {
        const auto id = document({.module = Purchase, .cancelled = cancelled});
        line(id, {.product = Screw, .quantity = quantity, .unitPrice = price});
        eng->AffectStock(id);
        return id;
    }
    std::int32_t sale(const Line& l, double rate = 1) {
        const auto id = document({.module = Sale, .rate = rate});
        line(id, l);
        eng->AffectStock(id);
        return id;
    }
    Rows work() { return rows("SELECT UserID, DocumentID, Poliza FROM docRecalcCostPriceTMP ORDER BY DocumentID"); }
};

TEST_F(CostPrice, AveragesTheStockEntries) {
    purchase(10, 5);
    purchase(10, 7);
    // A cancelled entry does not count.
    purchase(10, 100, true);
    EXPECT_DOUBLE_EQ(rt::CDbl(call("GetCostPrice", {rt::Variant(Screw)})), 6);
    EXPECT_TRUE(work().empty());
}

TEST_F(CostPrice, WithoutEntriesGivesTheStoredCost) {
    exec("UPDATE orgProduct SET CostPrice = 4.25 WHERE ProductID = 1");
    EXPECT_DOUBLE_EQ(eng->GetCostPrice(Screw), 4.25);
}

TEST_F(CostPrice, CarriesTheCostToOutLinesAndMarksTheirDocuments) {
    purchase(10, 5);
    purchase(10, 7);
    const auto unchanged = sale({.product = Screw, .quantity = 2, .costPrice = 6});
    const auto plain = sale({.product = Screw, .quantity = 2, .costPrice = 5});
    const auto withVoucher = sale({.product = Screw, .quantity = 1, .unit = "Caja", .costPrice = 50}, 2);
    exec("INSERT INTO accPoliza (DocumentID) VALUES (?)", {rt::Variant(withVoucher)});
    // A deleted voucher does not count.
    exec("INSERT INTO accPoliza (DocumentID, DeletedOn) VALUES (?, '2026-03-02')", {rt::Variant(plain)});

    EXPECT_DOUBLE_EQ(eng->GetCostPrice(Screw), 6);
    // Per line: cost in the document's currency per line unit; the kardex keeps 6 per piece.
    EXPECT_EQ(rows("SELECT DocumentID, CostPrice, TotalCost FROM docDocumentItem WHERE DocumentID IN (?, ?, ?) "
                   "ORDER BY DocumentID",
                   {rt::Variant(unchanged), rt::Variant(plain), rt::Variant(withVoucher)}),
              (Rows{{std::to_string(unchanged), "6", "0"},
                    {std::to_string(plain), "6", "12"},
                    {std::to_string(withVoucher), "36", "36"}}));
    EXPECT_EQ(rows("SELECT UnitCost FROM orgProductKardex WHERE DocumentID=?", {rt::Variant(withVoucher)}),
              (Rows{{"6"}}));
    EXPECT_EQ(work(), (Rows{{"7", std::to_string(plain), "0"}, {"7", std::to_string(withVoucher), "1"}}));

    // A second run finds nothing to change and adds no row.
    EXPECT_DOUBLE_EQ(eng->GetCostPrice(Screw), 6);
    EXPECT_EQ(work().size(), 2u);
}

// An out line's total cost is its quantity times the new cost price at the cost decimals, as the
// line arithmetic works it everywhere else. Worked by hand: an average of 10 / 3 (one piece at 3,
// two at 3.50) over a sale of 3 pieces: 3 x 3.333333 = 9.999999 at six decimals, 3 x 3.33 = 9.99
// at two.
TEST_F(CostPrice, AnOutLinesTotalCostIsItsQuantityTimesTheCostAtTheCostDecimals) {
    purchase(1, 3);
    purchase(2, 3.5);
    const auto out = sale({.product = Screw, .quantity = 3, .costPrice = 1});
    struct Case {
        const char* decimals;
        double totalCost;
    };
    const Case cases[] = {{"", 9.999999}, {"6", 9.999999}, {"2", 9.99}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("decimals ") + c.decimals);
        eng->SaveDefaultValue("DecimalsOtherAmount", rt::Variant(std::string(c.decimals)));
        exec("UPDATE docDocumentItem SET CostPrice = 1, TotalCost = 3 WHERE DocumentID = ?", {rt::Variant(out)});
        EXPECT_DOUBLE_EQ(eng->GetCostPrice(Screw), 3.333333);  // given at six decimals
        EXPECT_NEAR(
            std::stod(rows("SELECT TotalCost FROM docDocumentItem WHERE DocumentID = ?", {rt::Variant(out)})[0][0]),
            c.totalCost, 1e-9);
    }
}

}  // namespace
}  // namespace docsvc
