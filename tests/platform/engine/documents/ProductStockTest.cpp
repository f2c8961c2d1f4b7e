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

TEST_F(DocumentDb, KitStockIsWhatItsScarcestComponentAllows) {
    // Kit = 2 x X + 1 x Y: 7 X and 5 Y in depot A allow 3.5 kits; 4 X alone in depot B allow none.
    exec("INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES "
         "(1, 2, 1, 7), (1, 3, 1, 5), (2, 2, 2, 4)");
    EXPECT_DOUBLE_EQ(eng->GetProductStock(Kit, DepotA, "Pieza"), 3.5);
    EXPECT_DOUBLE_EQ(eng->GetProductStock(Kit, DepotB, "Pieza"), 0);
    // Without a depot: the least over the depots, as the record layer counts it.
    EXPECT_DOUBLE_EQ(eng->GetProductStock(Kit, 0, "Pieza"), 0);
}

}  // namespace
}  // namespace docsvc
