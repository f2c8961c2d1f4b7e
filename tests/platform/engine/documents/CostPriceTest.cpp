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

}  // namespace
}  // namespace docsvc
