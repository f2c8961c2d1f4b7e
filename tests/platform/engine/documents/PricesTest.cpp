// The engine's unit prices for a document line, through the late-bound members the editor calls:
// the customer's own price, price lists by quantity, list prices, supplier costs, currency
// conversion into the document's currency, and a customer's price-list discount; and the stock
// of one matrix cell.
#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

constexpr std::int32_t Dollar = 1;
constexpr std::int32_t Euro = 2;
constexpr std::int32_t Peso = 3;

class PriceDb : public DocumentDb {
public:
    void SetUp() override {
        DocumentDb::SetUp();
        // Screw: list price 100 in pesos, cost 40. PartX: list price 10 in dollars (17 pesos each).
        exec("UPDATE orgProduct SET PriceList=100, CostPrice=40, CurrencyID=3 WHERE ProductID=1");
        exec("UPDATE orgProduct SET PriceList=10, CostPrice=6, CurrencyID=1 WHERE ProductID=2");
        exec("UPDATE orgProduct SET PriceList=0, CostPrice=0, CurrencyID=3 WHERE ProductID=3");
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Cliente'), (60, 'Otro')");
        exec(
            "INSERT INTO orgCustomer (CustomerID, BusinessEntityID, OwnedBusinessEntityID, PriceListID) VALUES "
            "(5, 50, 1, 2), (6, 60, 1, 0), (7, 60, 9, 0)");
        exec("UPDATE orgCustomer SET DeletedOn='2024-01-01' WHERE CustomerID=6");
        exec("INSERT INTO orgProductCustomerSalePrice (ProductID, CustomerID, SalePrice) VALUES (2, 5, 8)");
        // Price list 2 and the screw's quantity prices (list 0).
        exec(
            "INSERT INTO orgPriceListItem (PriceListID, ProductID, FromQuantity, Price, Discount) VALUES "
            "(2, 1, 0, 95, 0.05), (2, 1, 10, 90, 0.0725), (0, 1, 0, 98, 0), (0, 1, 50, 80, 0)");
        exec(
            "INSERT INTO orgProductSupplier (ProductID, SupplierID, CostPrice, CurrencyID) VALUES "
            "(1, 30, 2, 1), (2, 31, 0, 0)");
    }
    double price(const char* member, std::initializer_list<rt::Variant> args) { return rt::CDbl(call(member, args)); }
};

TEST_F(PriceDb, SalePricesFollowTheCustomerTheListAndTheQuantity) {
    using V = rt::Variant;
    const V missing = V::error(448);
    struct Case {
        const char* what;
        std::vector<V> args;
        double expected;
    };
    const std::vector<Case> cases{
        {"own customer price wins over everything", {V(5), V(PartX), V(Peso), V(1), V(1), missing, V(2)}, 8 * 17},
        {"list 2 first tier", {V(5), V(Screw), V(Peso), V(1), V(3), missing, V(2)}, 95},
        {"list 2 from ten on", {V(5), V(Screw), V(Peso), V(1), V(10), missing, V(2)}, 90},
        {"no list: quantity prices", {V(6), V(Screw), V(Peso), V(1), V(3), missing, V(0)}, 98},
        {"no list: from fifty on", {V(6), V(Screw), V(Peso), V(1), V(60), missing, V(0)}, 80},
        {"list price in dollars into pesos", {V(6), V(PartX), V(Peso), V(1), V(1), missing, V(0)}, 170},
        {"peso price into a dollar document", {V(6), V(Screw), V(Dollar), V(20), V(3), missing, V(0)}, 98.0 / 20},
        {"dollar price into a euro document", {V(6), V(PartX), V(Euro), V(18.5), V(1), missing, V(0)}, 170 / 18.5},
        {"no price at all", {V(6), V(PartY), V(Peso), V(1), V(1), missing, V(0)}, 0},
        {"unknown product", {V(6), V(999), V(Peso), V(1), V(1), missing, V(0)}, 0},
        {"two arguments: national, one unit", {V(5), V(PartX)}, 8 * 17},
    };
    for (const Case& c : cases) {
        rt::Args args(c.args.begin(), c.args.end());
        EXPECT_NEAR(rt::CDbl(rt::callMethod(rt::Variant(rt::ObjectRef(eng)), "GetSalePrice", args)), c.expected, 1e-9)
            << c.what;
    }
}

TEST_F(PriceDb, BuyAnyPartyAndDiscountPrices) {
    using V = rt::Variant;
    // The supplier's own cost in its own currency (2 dollars); else the product's cost.
    EXPECT_DOUBLE_EQ(price("GetBuyPrice", {V(30), V(Screw), V(Peso), V(1)}), 34);
    EXPECT_DOUBLE_EQ(price("GetBuyPrice", {V(30), V(Screw), V(Dollar), V(17)}), 2);
    EXPECT_DOUBLE_EQ(price("GetBuyPrice", {V(31), V(PartX), V(Peso), V(1)}), 6 * 17);
    EXPECT_DOUBLE_EQ(price("GetBuyPrice", {V(99), V(Screw), V(Peso), V(1)}), 40);
    // Any party: the company's live customer row prices it; a deleted one, or another company's,
    // leaves the list price; 0 means no price.
    EXPECT_DOUBLE_EQ(price("GetBusinessEntitySalePrice", {V(50), V(PartX), V(Peso), V(1), V(1)}), 8 * 17);
    EXPECT_DOUBLE_EQ(price("GetBusinessEntitySalePrice", {V(60), V(PartX), V(Peso), V(1), V(1)}), 170);
    EXPECT_DOUBLE_EQ(price("GetBusinessEntitySalePrice", {V(60), V(PartY), V(Peso), V(1), V(1)}), 0);
    // The customer's price-list discount: the first entry, or the entry of the quantity.
    EXPECT_DOUBLE_EQ(price("GetProductDiscountPriceList", {V(5), V(Screw)}), 0.05);
    EXPECT_DOUBLE_EQ(price("GetProductDiscountPriceList", {V(5), V(Screw), V(12), V(1)}), 0.0725);
    EXPECT_DOUBLE_EQ(price("GetProductDiscountPriceList", {V(5), V(PartX)}), 0);
    EXPECT_DOUBLE_EQ(price("GetProductDiscountPriceList", {V(6), V(Screw)}), 0);
}

TEST_F(DocumentDb, StockOfOneMatrixCell) {
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, MatrixKey1, MatrixKey2) VALUES "
        "(1, 2, 1, 7, 'M', 'Rojo'), (2, 2, 1, 5, 'M', 'Azul'), (3, 2, 1, 4, 'G', 'Rojo'), (4, 2, 2, 1, 'O''Neil', "
        "'x')");
    using V = rt::Variant;
    auto stock = [&](std::initializer_list<V> args) { return rt::CDbl(call("GetProductStock", args)); };
    EXPECT_DOUBLE_EQ(stock({V(PartX), V(DepotA), V("Pieza"), V("M"), V("Rojo")}), 7);
    EXPECT_DOUBLE_EQ(stock({V(PartX), V(DepotA), V("Pieza"), V("M"), V("")}), 12);
    EXPECT_DOUBLE_EQ(stock({V(PartX), V(DepotA), V("Pieza")}), 16);
    EXPECT_DOUBLE_EQ(stock({V(PartX), V(0), V("Pieza"), V("O'Neil"), V("x")}), 1);
    EXPECT_DOUBLE_EQ(eng->GetProductStock(PartX, DepotA, "Pieza", "G", "Rojo"), 4);
}

}  // namespace
}  // namespace docsvc
