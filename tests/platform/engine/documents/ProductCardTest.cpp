// The product card's data: key, description, unit, price with its currency, the tax type and its
// items, and the stock of each depot that holds some (cancelled movements left out).
#include "DocumentServicesFixture.h"
#include "platform/engine/ProductCard.h"
#include "runtime/Error.h"

namespace docsvc {
namespace {

TEST_F(DocumentDb, TheProductCardReadsTheProductItsTaxesAndItsStockByDepot) {
    exec("UPDATE orgProduct SET PriceList = 1450.5, CurrencyID = 3, TaxTypeID = 6 WHERE ProductID = 1");
    exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (3, 'C')");
    const auto in = document({.module = Purchase, .depot = DepotA});
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, UnitCost, Cancelled) VALUES "
        "(?, 1, 1, 30, 5, 0), (?, 1, 2, 12, 5, 0), (?, 1, 2, -12, 5, 0), (?, 1, 3, 8, 5, -1), (?, 2, 3, 4, 5, 0)",
        {rt::Variant(in), rt::Variant(in), rt::Variant(in), rt::Variant(in), rt::Variant(in)});
    const engine::ProductCard card = engine::readProductCard(*db, 1);
    EXPECT_EQ(card.key, "T1");
    EXPECT_EQ(card.description, "Tornillo");
    EXPECT_EQ(card.unit, "Pieza");
    EXPECT_DOUBLE_EQ(card.price, 1450.5);
    EXPECT_EQ(card.currency, rt::CStr(scalar("SELECT IntlSymbol FROM engRefCurrency WHERE CurrencyID = 3")));
    EXPECT_EQ(card.taxType, "Flete");
    EXPECT_EQ(card.taxes, (std::vector<std::string>{"IVA 16%", "IVA Retenido 4%"}));
    ASSERT_EQ(card.stock.size(), 1u);  // B nets to zero, C's movement is cancelled
    EXPECT_EQ(card.stock[0].depot, "A");
    EXPECT_DOUBLE_EQ(card.stock[0].quantity, 30);

    exec("UPDATE orgProduct SET DeletedOn = '2026-01-01 00:00:00' WHERE ProductID = 2");
    for (std::int32_t missing : {2, 99}) {
        try {
            engine::readProductCard(*db, missing);
            ADD_FAILURE() << missing;
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description(), "No se encontró el producto " + std::to_string(missing));
        }
    }
}

}  // namespace
}  // namespace docsvc
