// Putting a product into a line on a plain row (a map of cells) over a small database: the
// pallet and piece columns the designed grid lacks, the discounts, the price for each kind of
// party with the price list asked once or on each line, the cost in the line's unit and the
// document's currency, and the product ids and rows that take the not-found path.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

#include "PlainLineRow.h"
#include "editor/ProductLineFill.h"
#include "model/ModelFixture.h"
#include "platform/engine/Values.h"

namespace {

using editor::ProductLineDocument;
using editor::ProductLineFill;
using editor::ProductLineServices;
using editor::ProductLineState;
using linetest::PlainRow;

std::set<std::string> lineColumns(bool pallets) {
    std::set<std::string> c = {"Description",
                               "ProductID",
                               "Unit",
                               "CoefUnit",
                               "DiscountPerc",
                               "DiscountSalePrice",
                               "ApplyGlobalDiscount",
                               "ProductKey",
                               "Cuota",
                               "CuotaIVAsIEPS",
                               "ProductSupplierKey",
                               "UnitPrice",
                               "TaxTypeID",
                               "TaxPerc",
                               "CostPrice",
                               "TotalCost",
                               "Total",
                               "ProductStock",
                               "Quantity",
                               "DepotID",
                               "MatrixKey1",
                               "MatrixKey2",
                               "Lot",
                               "ExpirationDate"};
    if (pallets) c.insert({"Tarimas", "Unidades"});
    return c;
}

// Currencies: 3 pesos (national), 1 dollars at 20, 2 euros at 22. Products: 1 screws sold by
// the piece (a box holds 12) at 10 with a cost of 6 pesos; 2 the same in dollars (cost 5);
// 3 in euros (cost 5); 4 with no price at all; 5 priced from a price list (type 2); 6 with every
// field Null. Customer 2 (party 3) has a special discount of 7.25 % and price list 1.
class ProductLineDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        eng->SaveDefaultValue("CurrencyID", rt::Variant("3"));
        exec(
            "INSERT OR REPLACE INTO engRefCurrency (CurrencyID, IntlSymbol, Rate) VALUES (3, 'MXN', 1), (1, 'USD', "
            "20), "
            "(2, 'EUR', 22)");
        const char* columns =
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, PriceList, CurrencyID, CostPrice, Unit, "
            "UnitSale, "
            "UnitBuy, UnitFiscal, SalePriceTypeID, ApplyCustomerDiscount, DiscountPerLineNotAllowed, "
            "ApplyGlobalDiscount, "
            "Cuota, CuotaIVAsIEPS, BoxesPerPallet, QtyPerBox, CanSaleNegative) VALUES ";
        exec(
            std::string(columns) +
            "(1, 'TOR', 'Tornillo', 10, 3, 6, 'PZA', 'PZA', 'PZA', 'PZA', 9, -1, 0, -1, 0.5, -1, 4, 12, -1), "
            "(2, 'TOR-USD', 'Tornillo importado', 10, 1, 5, 'PZA', 'PZA', 'PZA', 'PZA', 9, -1, 0, -1, 0, 0, 0, 0, -1), "
            "(3, 'TOR-EUR', 'Tornillo europeo', 10, 2, 5, 'PZA', 'PZA', 'PZA', 'PZA', 9, -1, 0, -1, 0, 0, 0, 0, -1), "
            "(4, 'SIN', 'Sin precio', 0, 3, 0, 'PZA', 'PZA', 'PZA', 'PZA', 9, 0, 0, 0, 0, 0, 0, 0, -1), "
            "(5, 'LIS', 'Por lista', 50, 3, 30, 'PZA', 'PZA', 'PZA', 'PZA', 2, -1, 0, -1, 0, 0, 0, 0, -1)");
        exec("INSERT INTO orgProduct (ProductID) VALUES (6)");
        exec(
            "UPDATE orgProduct SET Unit = NULL, CostPrice = NULL, PriceList = NULL, CurrencyID = NULL, Cuota = NULL "
            "WHERE ProductID = 6");
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES "
            "(1, 'CAJ', 1, 'PZA', 12), (2, 'CAJ', 1, 'PZA', 12), (3, 'CAJ', 1, 'PZA', 12)");
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (3, 'CLIENTE')");
        exec(
            "INSERT INTO orgCustomer (CustomerID, BusinessEntityID, SpecialDiscountPerc, PriceListID) VALUES (2, 3, "
            "7.25, 1)");
        exec("INSERT INTO orgPriceList (PriceListID, PriceListName) VALUES (1, 'Mayoreo'), (2, 'Menudeo')");
        // Price list 1: product 1 at 9 with 5 %, product 5 at 40 with 10 %; list 2: product 5 at 45.
        exec(
            "INSERT INTO orgPriceListItem (PriceListID, ProductID, FromQuantity, Price, Discount) VALUES "
            "(1, 1, 0, 9, 0.05), (1, 5, 0, 40, 0.1), (2, 5, 0, 45, 0)");
    }

    ProductLineDocument customerDocument(std::int32_t stockAffectation = -1) const {
        ProductLineDocument d;
        d.AllowEdit = true;
        d.DocRecipient = 1;
        d.DocumentTypeID = 5;
        d.StockAffectation = stockAffectation;
        d.CustomerID = 2;
        d.BusinessEntityID = 3;
        d.CurrencyID = 3;
        d.CurrencyRate = 1;
        return d;
    }

    // Runs the operation on a row holding `preset`; `chosen` answers the price list dialog
    // (nothing: cancelled) and `asked` counts its showings.
    PlainRow fill(std::int32_t product, const ProductLineDocument& doc, ProductLineState& state,
                  std::map<std::string, rt::Variant> preset = {}, std::optional<std::int32_t> chosen = {},
                  bool pallets = false) {
        PlainRow row(lineColumns(pallets));
        row.cells = std::move(preset);
        if (!row.cells.count("Quantity")) row.cells["Quantity"] = rt::Variant(1.0);
        ProductLineServices services;
        services.ChoosePriceList = [this, chosen] {
            ++asked;
            return chosen ? editor::PriceListChoice{false, *chosen} : editor::PriceListChoice{};
        };
        ProductLineFill(*eng, row, doc, state, services).FillItemFromProduct(product);
        return row;
    }
    PlainRow fill(std::int32_t product, const ProductLineDocument& doc,
                  std::map<std::string, rt::Variant> preset = {}) {
        ProductLineState state;
        return fill(product, doc, state, std::move(preset));
    }

    int asked = 0;
};

TEST_F(ProductLineDb, PalletsAndPiecesOnlyWhereTheRowHasTheirColumns) {
    ProductLineState state;
    PlainRow with = fill(1, customerDocument(0), state, {{"Quantity", rt::Variant(8.0)}}, {}, true);
    EXPECT_DOUBLE_EQ(with.number("Tarimas"), 2);    // 8 / 4 boxes per pallet
    EXPECT_DOUBLE_EQ(with.number("Unidades"), 96);  // 12 x 8
    // Without BoxesPerPallet the pallets stay; without QtyPerBox the pieces are 0.
    PlainRow none =
        fill(2, customerDocument(0), state,
             {{"Quantity", rt::Variant(8.0)}, {"Tarimas", rt::Variant(5.0)}, {"Unidades", rt::Variant(7.0)}}, {}, true);
    EXPECT_DOUBLE_EQ(none.number("Tarimas"), 5);
    EXPECT_DOUBLE_EQ(none.number("Unidades"), 0);
    PlainRow without = fill(1, customerDocument(0), state, {{"Quantity", rt::Variant(8.0)}});
    EXPECT_FALSE(without.cells.count("Tarimas"));
    EXPECT_FALSE(without.cells.count("Unidades"));
}

TEST_F(ProductLineDb, DiscountsAndPricesByTheKindOfParty) {
    struct Case {
        const char* what;
        std::int32_t product;
        std::int16_t recipient;
        std::int32_t stockAffectation;
        std::map<std::string, rt::Variant> preset;
        double discount;
        double unitPrice;
    };
    const std::vector<Case> cases = {
        // Outside the price-list types the special discount stays: 7.25 % -> 0.07; the list price.
        {"special discount", 1, 1, -1, {}, 0.07, 10},
        {"special discount on a box line", 1, 1, -1, {{"Unit", rt::Variant("CAJ")}}, 0.07, 120},
        // A quote (stock unaffected) gets no special discount.
        {"quote", 1, 1, 0, {}, 0, 10},
        {"supplier", 1, 2, -1, {}, 0, 6},
        {"any party", 1, 0, -1, {}, 0, 10},
        {"any party keeps a typed price when the engine has none", 4, 0, -1, {{"UnitPrice", rt::Variant(33.0)}}, 0, 33},
        {"any party without a typed price", 4, 0, -1, {}, 0, 0},
        {"a depot document gets no price", 1, 3, -1, {{"UnitPrice", rt::Variant(17.0)}}, 0, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductLineDocument doc = customerDocument(c.stockAffectation);
        doc.DocRecipient = c.recipient;
        doc.SupplierID = c.recipient == 2 ? 1 : 0;
        PlainRow row = fill(c.product, doc, c.preset);
        EXPECT_DOUBLE_EQ(row.number("DiscountPerc"), c.discount);
        EXPECT_DOUBLE_EQ(row.number("UnitPrice"), c.unitPrice);
        EXPECT_DOUBLE_EQ(row.number("Total"), c.unitPrice * 1);
    }
}

TEST_F(ProductLineDb, ThePriceListEntryReplacesTheSpecialDiscount) {
    exec("UPDATE orgProduct SET SalePriceTypeID = 0 WHERE ProductID = 1");
    PlainRow row = fill(1, customerDocument());
    EXPECT_DOUBLE_EQ(row.number("DiscountPerc"), 0.05);
    EXPECT_DOUBLE_EQ(row.number("DiscountSalePrice"), 0.05);
    EXPECT_DOUBLE_EQ(row.number("UnitPrice"), 10);  // price list 0: the product's own price
    exec("UPDATE orgProduct SET SalePriceTypeID = NULL WHERE ProductID = 1");
    EXPECT_DOUBLE_EQ(fill(1, customerDocument()).number("DiscountPerc"), 0.05);  // empty type counts as 0
    exec("UPDATE orgProduct SET SalePriceTypeID = 9, DiscountPerLineNotAllowed = -1 WHERE ProductID = 1");
    EXPECT_DOUBLE_EQ(fill(1, customerDocument()).number("DiscountPerc"), 0);
}

TEST_F(ProductLineDb, APriceListIsAskedOnceOrOnEachLine) {
    ProductLineState state;
    // Cancelled: the discounts are written and the row keeps its price.
    PlainRow cancelled = fill(5, customerDocument(), state, {{"UnitPrice", rt::Variant(12.0)}});
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(cancelled.number("UnitPrice"), 12);
    EXPECT_DOUBLE_EQ(cancelled.number("DiscountPerc"), 0.1);
    EXPECT_DOUBLE_EQ(cancelled.number("DiscountSalePrice"), 0.1);
    EXPECT_EQ(state.PriceListID, 0);
    // Confirmed with AskForPriceListOnEachItem 0: list 2 is remembered; the next line asks nothing.
    eng->SaveDefaultValue("AskForPriceListOnEachItem", rt::Variant("0"));
    EXPECT_DOUBLE_EQ(fill(5, customerDocument(), state, {}, 2).number("UnitPrice"), 45);
    EXPECT_EQ(state.PriceListID, 2);
    EXPECT_DOUBLE_EQ(fill(5, customerDocument(), state, {}, 1).number("UnitPrice"), 45);
    EXPECT_EQ(asked, 2);
    // A new party resets the window's list: the dialog comes again.
    state.PriceListID = 0;
    EXPECT_DOUBLE_EQ(fill(5, customerDocument(), state, {}, 1).number("UnitPrice"), 40);
    EXPECT_EQ(asked, 3);
    // Asked on each line: never remembered.
    eng->SaveDefaultValue("AskForPriceListOnEachItem", rt::Variant("1"));
    ProductLineState each;
    fill(5, customerDocument(), each, {}, 1);
    fill(5, customerDocument(), each, {}, 1);
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(each.PriceListID, 0);
}

TEST_F(ProductLineDb, TheCostInTheLinesUnitAndTheDocumentsCurrency) {
    struct Case {
        const char* what;
        std::int32_t product;  // 1 pesos, 2 dollars, 3 euros
        std::int32_t currency;
        double rate;
        const char* unit;
        double cost;
    };
    const std::vector<Case> cases = {
        {"same currency, base unit", 1, 3, 1, "", 6},
        {"same currency, box line", 1, 3, 1, "CAJ", 72},
        {"national document, dollar cost at 20", 2, 3, 1, "", 100},
        {"foreign document at 20, national cost", 1, 1, 20, "", 0.3},
        {"foreign document with an empty rate box", 1, 1, 0, "", 6},
        // Mended: a box line with a foreign cost is a box's cost.
        {"national document, dollar cost, box line", 2, 3, 1, "CAJ", 1200},
        // Mended: euros to pesos at 22, then to dollars at 20.
        {"dollar document, euro cost", 3, 1, 20, "", 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProductLineDocument doc = customerDocument(0);
        doc.CurrencyID = c.currency;
        doc.CurrencyRate = c.rate;
        std::map<std::string, rt::Variant> preset = {{"Quantity", rt::Variant(2.0)}};
        if (*c.unit) preset["Unit"] = rt::Variant(c.unit);
        PlainRow row = fill(c.product, doc, preset);
        EXPECT_NEAR(row.number("CostPrice"), c.cost, 1e-9);
        EXPECT_NEAR(row.number("TotalCost"), 2 * c.cost, 1e-9);
    }
    // A supplier document keeps its cost cells.
    ProductLineDocument supplier = customerDocument(0);
    supplier.DocRecipient = 2;
    PlainRow kept = fill(1, supplier, {{"CostPrice", rt::Variant(4.0)}, {"TotalCost", rt::Variant(4.0)}});
    EXPECT_DOUBLE_EQ(kept.number("CostPrice"), 4);
    EXPECT_DOUBLE_EQ(kept.number("TotalCost"), 4);
}

TEST_F(ProductLineDb, BadIdsTakeTheNotFoundPathAndNullFieldsFillZeroAndEmptyTexts) {
    exec("INSERT INTO orgProduct (ProductID, ProductName, DeletedOn) VALUES (8, 'Borrado', '2025-01-01 00:00:00')");
    for (const std::int32_t id : {0, -3, 8, 99}) {
        SCOPED_TRACE(id);
        PlainRow row = fill(id, customerDocument(),
                            {{"Quantity", rt::Variant(0.0)},
                             {"UnitPrice", rt::Variant(15.0)},
                             {"Description", rt::Variant("a mano")},
                             {"ProductID", rt::Variant(4)},
                             {"ProductKey", rt::Variant("X")}});
        EXPECT_DOUBLE_EQ(row.number("Quantity"), 1);
        EXPECT_EQ(row.number("ProductID"), 0);
        EXPECT_EQ(row.text("ProductKey"), "");
        EXPECT_DOUBLE_EQ(row.number("Total"), 15);
        EXPECT_EQ(row.text("Description"), "a mano");
        EXPECT_TRUE(messages.entries().empty());
    }
    // Product 6 has only Nulls: every step runs and fills 0 or empty texts.
    PlainRow nulls = fill(6, customerDocument(), {{"Quantity", rt::Variant(2.0)}});
    EXPECT_EQ(nulls.number("ProductID"), 6);
    EXPECT_EQ(nulls.text("Description"), "");
    EXPECT_EQ(nulls.text("Unit"), "");
    EXPECT_EQ(nulls.text("ProductKey"), "");
    EXPECT_EQ(nulls.text("Cuota"), "");
    EXPECT_DOUBLE_EQ(nulls.number("UnitPrice"), 0);
    EXPECT_DOUBLE_EQ(nulls.number("CostPrice"), 0);
    EXPECT_DOUBLE_EQ(nulls.number("TotalCost"), 0);
    EXPECT_DOUBLE_EQ(nulls.number("Total"), 0);
    EXPECT_TRUE(nulls.cells.count("Total"));
}

// Product 7 has a size matrix and may not go below zero: without its key its own quantity counts
// as available (no warning); with a key the shortfall is told. The matrix dialog gets the line as
// its template only when UseFormMatrixCapture is "1"; confirmed, the grid takes the lines' count.
TEST_F(ProductLineDb, MatrixProductsWarnWithTheirKeysAndOpenTheCaptureWhenConfigured) {
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, PriceList, CurrencyID, Unit, UnitSale, "
        "UnitFiscal, "
        "MatrixID1, CanSaleNegative, SalePriceTypeID) VALUES (7, 'PLA', 'Playera', 90, 3, 'PZA', 'PZA', 'PZA', 4, 0, "
        "9)");
    ProductLineDocument doc = customerDocument();
    std::vector<editor::MatrixLineTemplate> shown;
    int refreshed = 0, counted = 0;
    auto run = [&](std::map<std::string, rt::Variant> preset, bool confirm) {
        PlainRow row(lineColumns(false));
        row.cells = std::move(preset);
        ProductLineState state;
        ProductLineServices services;
        services.CaptureMatrix = [&](const editor::MatrixLineTemplate& t) {
            shown.push_back(t);
            return confirm;
        };
        services.RefreshGrid = [&] { ++refreshed; };
        services.TakeLinesCount = [&] { ++counted; };
        ProductLineFill(*eng, row, doc, state, services).FillItemFromProduct(7);
        EXPECT_TRUE(state.ProductIsMatrix);
        return row;
    };
    run({{"Quantity", rt::Variant(3.0)}}, false);
    EXPECT_TRUE(messages.entries().empty());
    EXPECT_TRUE(shown.empty());
    run({{"Quantity", rt::Variant(3.0)}, {"MatrixKey1", rt::Variant("M")}}, false);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Este producto solo tiene 0.00 PZA disponibles y no se puede vender en negativo");
    EXPECT_EQ(messages.last().title, "Disponibilidad");
    eng->SaveDefaultValue("UseFormMatrixCapture", rt::Variant("1"));
    run({{"Quantity", rt::Variant(2.0)}, {"MatrixKey1", rt::Variant("M")}}, false);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].ProductID, 7);
    EXPECT_EQ(shown[0].Description, "Playera");
    EXPECT_DOUBLE_EQ(shown[0].UnitPrice, 90);
    EXPECT_DOUBLE_EQ(shown[0].Total, 180);
    EXPECT_EQ(shown[0].Unit, "PZA");
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(counted, 0);
    run({{"Quantity", rt::Variant(2.0)}, {"MatrixKey1", rt::Variant("M")}}, true);
    EXPECT_EQ(refreshed, 3);
    EXPECT_EQ(counted, 1);
}

// A product that may not go below zero with a negative stock in the line's depot: the first of
// the three messages; the line is filled all the same.
TEST_F(ProductLineDb, ANegativeStockIsToldAndTheLineStillFilled) {
    exec("UPDATE orgProduct SET CanSaleNegative = 0 WHERE ProductID = 1");
    exec("INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled, DocumentID) VALUES (1, 1, -2, 0, 0)");
    ProductLineDocument doc = customerDocument();
    doc.DepotID = 1;
    const PlainRow row = fill(1, doc, {{"Quantity", rt::Variant(1.0)}});
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Este producto no tiene disponibilidad y no se puede vender en negativo");
    EXPECT_EQ(messages.last().title, "Disponibilidad");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    EXPECT_DOUBLE_EQ(row.number("UnitPrice"), 10);
    EXPECT_DOUBLE_EQ(row.number("Total"), 10);
}

}  // namespace

// The filled line's total and cost are those the totals keep: the price and the cost to the
// installation's decimals (here 2) before they are multiplied, whatever decimals the converted
// price and cost carry: a dollar document at 7, 3 of product 1 (cost 6 pesos, 0.857142... dollars:
// 3 x 0.86 = 2.58).
TEST_F(ProductLineDb, TheFilledTotalAndCostAreThoseTheTotalsKeep) {
    eng->SaveDefaultValue("DocSalesUnitPriceDecimals", rt::Variant("2"));
    eng->SaveDefaultValue("DecimalsOtherAmount", rt::Variant("2"));
    ProductLineDocument doc = customerDocument(0);
    doc.CurrencyID = 1;
    doc.CurrencyRate = 7;
    PlainRow row = fill(1, doc, {{"Quantity", rt::Variant(3.0)}});
    EXPECT_NEAR(row.number("CostPrice"), 6.0 / 7, 1e-9);
    EXPECT_NEAR(row.number("TotalCost"), 2.58, 1e-9);
    // The list price, 10 pesos, is 1.428571... dollars: 3 x 1.43 = 4.29.
    EXPECT_NEAR(row.number("UnitPrice"), 10.0 / 7, 1e-9);
    EXPECT_NEAR(row.number("Total"), 4.29, 1e-9);
}
