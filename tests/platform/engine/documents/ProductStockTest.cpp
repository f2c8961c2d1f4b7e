// The engine's stock of a product (in a depot or in all, in the unit asked), through the
// late-bound member the editor calls.
#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

TEST_F(DocumentDb, ProductStockByDepotAndUnit) {
    exec("INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES "
         "(1, 1, 1, 30), (2, 1, 1, -6), (3, 1, 2, 12), (4, 1, 2, 5)");
    exec("UPDATE orgProductKardex SET Cancelled = -1 WHERE DocumentID = 4");
    auto stock = [&](std::initializer_list<rt::Variant> args) { return rt::CDbl(call("GetProductStock", args)); };
    EXPECT_DOUBLE_EQ(stock({rt::Variant(Screw), rt::Variant(DepotA), rt::Variant("Pieza")}), 24);
    EXPECT_DOUBLE_EQ(stock({rt::Variant(Screw), rt::Variant(DepotA), rt::Variant("Caja")}), 2);
    // The depot left out: every depot.
    EXPECT_DOUBLE_EQ(stock({rt::Variant(Screw), rt::Variant::error(448), rt::Variant("Pieza")}), 36);
    EXPECT_DOUBLE_EQ(stock({rt::Variant(0), rt::Variant(DepotA), rt::Variant("")}), 0);
}

}  // namespace
}  // namespace docsvc
