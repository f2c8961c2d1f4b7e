// The engine's stock of a product (in a depot or in all, in the unit asked), through the
// late-bound member the editor calls.
#include "DocumentServicesFixture.h"

namespace docsvc {
namespace {

TEST_F(DocumentDb, ProductStockByDepotAndUnit) {
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES "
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
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES "
        "(1, 2, 1, 7), (1, 3, 1, 5), (2, 2, 2, 4)");
    EXPECT_DOUBLE_EQ(eng->GetProductStock(Kit, DepotA, "Pieza"), 3.5);
    EXPECT_DOUBLE_EQ(eng->GetProductStock(Kit, DepotB, "Pieza"), 0);
    // Without a depot: the least over the depots, as the record layer counts it.
    EXPECT_DOUBLE_EQ(eng->GetProductStock(Kit, 0, "Pieza"), 0);
}

// The batched look-up and the one-product calls give the same figures: plain, matrix, kit,
// unit-converted, stockless and unknown products, in one depot and in every depot.
TEST_F(DocumentDb, BatchedStockAgreesWithOneProductCalls) {
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID, Unit) VALUES "
        "(5, 'C', 'Camisa', 1, 'Pieza')");
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, MatrixKey1, MatrixKey2) VALUES "
        "(1, 1, 1, 30, NULL, NULL), (2, 1, 1, -6, NULL, NULL), (3, 1, 2, 12, NULL, NULL), "
        "(1, 2, 1, 7, NULL, NULL), (1, 3, 1, 5, NULL, NULL), (2, 2, 2, 4, NULL, NULL), "
        "(1, 5, 1, 4, 'Rojo', 'M'), (1, 5, 1, 3, 'rojo', 'G'), (1, 5, 1, 2.5, 'Azul', 'M'), (3, 5, 2, 10, 'Rojo', "
        "'M'), "
        "(3, 5, 2, NULL, 'Azul', 'G')");
    // What a caller read of the products beforehand serves the batch instead of a second read.
    engine::StockProductFactsMap facts;
    for (std::int32_t id : {Screw, Kit, PartY, 5}) {
        const engine::RecordsetRef rs =
            db->GetRecordset("SELECT ProductTypeID, Unit FROM orgProduct WHERE ProductID=?", {rt::Variant(id)});
        facts[id] = {rt::CLng(rs->value(0)), rs->value(1)};
    }
    struct Case {
        std::int32_t depot;
        engine::StockKey key;
        double stock;
    };
    const std::vector<Case> cases = {
        {DepotA, {Screw, "Pieza", "", ""}, 24}, {DepotA, {Screw, "Caja", "", ""}, 2},
        {DepotA, {Screw, "caja", "", ""}, 2},   {DepotA, {Screw, "", "", ""}, 24},
        {DepotA, {Screw, "0", "", ""}, 24},     {DepotA, {Kit, "Pieza", "", ""}, 3.5},
        {DepotA, {5, "", "", ""}, 9.5},         {DepotA, {5, "", "ROJO", ""}, 7},
        {DepotA, {5, "", "Rojo", "M"}, 4},      {DepotA, {5, "", "", "M"}, 6.5},
        {DepotA, {5, "", "Verde", ""}, 0},      {DepotA, {99, "Pieza", "", ""}, 0},
        {DepotA, {0, "", "", ""}, 0},           {DepotB, {PartY, "Pieza", "", ""}, 0},
        {DepotB, {Kit, "", "", ""}, 0},         {DepotB, {Screw, "Caja", "", ""}, 1},
        {DepotB, {5, "", "Rojo", "M"}, 10},     {0, {Screw, "Pieza", "", ""}, 36},
        {0, {Screw, "Caja", "", ""}, 3},        {0, {Kit, "", "", ""}, 0},
        {0, {5, "", "rojo", ""}, 17},           {0, {PartY, "", "", ""}, 5},
    };
    for (std::int32_t depot : {0, DepotA, DepotB}) {
        std::vector<engine::StockKey> keys;
        std::vector<double> expected;
        for (const Case& c : cases)
            if (c.depot == depot) {
                keys.push_back(c.key);
                expected.push_back(c.stock);
            }
        const std::vector<double> batch = eng->GetProductStocks(depot, keys);
        ASSERT_EQ(batch.size(), keys.size());
        EXPECT_EQ(eng->GetProductStocks(depot, keys, &facts), batch);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const engine::StockKey& k = keys[i];
            SCOPED_TRACE("depot " + std::to_string(depot) + ", product " + std::to_string(k.productID) + " " + k.unit +
                         " " + k.matrixKey1 + "/" + k.matrixKey2);
            EXPECT_DOUBLE_EQ(batch[i], expected[i]);
            EXPECT_DOUBLE_EQ(eng->GetProductStock(k.productID, depot, k.unit, k.matrixKey1, k.matrixKey2), expected[i]);
        }
    }
    // Nothing found stays Empty, for one key or many.
    const auto present = engine::productQuantitiesPresent(*db, DepotB, {{PartY, "", "", ""}, {Screw, "", "", ""}});
    EXPECT_TRUE(present[0].isEmpty());
    EXPECT_DOUBLE_EQ(rt::CDbl(present[1]), 12);
    EXPECT_TRUE(engine::productQuantityPresent(*db, PartY, DepotB).isEmpty());
    // A cell whose only movement has no quantity is not there.
    EXPECT_TRUE(engine::productQuantityPresent(*db, 5, DepotB, "Azul", "").isEmpty());
}

// A batch longer than one statement holds: every product gets its own figure.
TEST_F(DocumentDb, BatchedStockOfManyProducts) {
    std::vector<engine::StockKey> keys;
    for (std::int32_t p = 100; p < 1000; ++p) {
        exec("INSERT INTO orgProduct (ProductID, ProductName, ProductTypeID, Unit) VALUES (?, 'P', 1, 'Pieza')",
             {rt::Variant(p)});
        exec("INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity) VALUES (1, ?, 1, ?)",
             {rt::Variant(p), rt::Variant(p)});
        keys.push_back({p, "", "", ""});
    }
    keys.push_back(keys.front());
    const std::vector<double> stock = eng->GetProductStocks(DepotA, keys);
    ASSERT_EQ(stock.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_DOUBLE_EQ(stock[i], keys[i].productID) << keys[i].productID;
}

}  // namespace
}  // namespace docsvc
