// Matrix values as the editor loads them for its matrix cells, and the units of a product.
#include <vector>

#include "ModelFixture.h"
#include "model/clsUnits.h"
#include "model/engMatrixItems.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace {

// Checks how matrix values and product units travel between the suite's tables and the lists that
// hold them. Each fixture seeds rows on top of ModelDb's schema, the tests load lists by a matrix
// column or a product, and the results are compared with literal rows. Matrix values are also
// changed, saved and removed, with the table read back by plain SQL. The expectations repeat the
// ids, order numbers and spellings of the seeds, so a change to a seed changes them too.
class MatrixValues : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Matrix 1 (sizes) is the first matrix of two products; 2 (colours) the second of one; 3 only
        // of a deleted product; 4 of none.
        exec(
            "INSERT INTO engMatrixItem (MatrixItemID, MatrixID, MatrixKey, OrderNbr) VALUES "
            "(1, 1, 'M', 2), (2, 1, 'CH', 1), (3, 1, 'G', 3), (4, 2, 'Rojo', 1), (5, 3, 'X', 1), (6, 4, 'Y', 1), "
            "(7, 2, NULL, 2)");
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, MatrixID1, MatrixID2, DeletedOn) VALUES "
            "(1, 'Playera', 1, 2, NULL), (2, 'Sudadera', 1, NULL, NULL), (3, 'Vieja', 3, 4, '2026-01-01')");
    }
    // Flattens the list to "Key:MatrixID/MatrixKey", so one comparison covers order and content; a
    // NULL MatrixKey leaves nothing after the slash, as in "ID7:2/".
    static std::vector<std::string> keys(const model::engMatrixItems& list) {
        std::vector<std::string> out;
        for (const auto& m : list) out.push_back(m->Key + ":" + std::to_string(m->MatrixID) + "/" + m->MatrixKey);
        return out;
    }
};

TEST_F(MatrixValues, LoadGroupsTheUsedMatricesInTheirOrder) {
    model::engMatrixItems first;
    first.Load(1);
    // Two products use matrix 1, yet each value comes once, sorted by OrderNbr (CH 1, M 2, G 3)
    // and not by id. Matrix 3 belongs to a deleted product, so ID5 stays out.
    EXPECT_EQ(keys(first), (std::vector<std::string>{"ID2:1/CH", "ID1:1/M", "ID3:1/G"}));
    model::engMatrixItems second;
    second.Load(2);
    EXPECT_EQ(keys(second), (std::vector<std::string>{"ID4:2/Rojo", "ID7:2/"}));
    // A NULL column reads as Null, while a position without a field reads as Empty; callers can
    // tell the two apart.
    EXPECT_TRUE(second.Item(rt::Variant("ID7"))->Value(rt::Variant(3)).isNull());
    EXPECT_TRUE(second.Item(rt::Variant("ID7"))->Value(rt::Variant(5)).isEmpty());
    // Loading again without Clear fails on the first value and keeps the list.
    EXPECT_THROW(first.Load(1), rt::Error);
    EXPECT_EQ(first.Count(), 3);
}

TEST_F(MatrixValues, NoMatrixColumnLoadsNothing) {
    model::engMatrixItems list;
    list.Load(0);
    list.Load(-1);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(MatrixValues, SaveKeepsUnknownColumnsAndRemoveDeletedDeletesTheListsRows) {
    // The record knows nothing of this column, so Save must leave it alone: the new key and the
    // old '#f00' are read back joined.
    exec("ALTER TABLE engMatrixItem ADD COLUMN Colour TEXT");
    exec("UPDATE engMatrixItem SET Colour = '#f00' WHERE MatrixItemID = 4");
    model::engMatrixItems list;
    list.Load(2);
    list.Item(rt::Variant("ID4"))->MatrixKey = "Rojo vivo";
    std::string key = "IDNew";
    // Add takes the key by reference and replaces "IDNew" with the temporary key it chose.
    auto added = list.Add(key);
    EXPECT_EQ(key, "ID-1");
    added->MatrixID = 2;
    added->MatrixKey = "Azul";
    added->OrderNbr = 3;
    list.Save();
    EXPECT_GT(added->MatrixItemID, 7);
    EXPECT_EQ(rt::CStr(scalar("SELECT MatrixKey & Colour FROM engMatrixItem WHERE MatrixItemID = 4")), "Rojo vivo#f00");
    EXPECT_TRUE(scalar("SELECT MatrixKey FROM engMatrixItem WHERE MatrixItemID = 7").isNull());
    // Saving the record on its own must update the row the list's Save inserted; a second row
    // would survive RemoveDeleted and break the counts below.
    added->OrderNbr = 4;
    added->Save();
    EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM engMatrixItem WHERE MatrixKey = 'Azul' AND OrderNbr = 4")), 1);

    // Deletes the rows of the entries held: 7 seeded and 1 added, less rows 4, 7 and the new one,
    // leaves 5.
    list.RemoveDeleted();
    EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM engMatrixItem WHERE MatrixID = 2")), 0);
    EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM engMatrixItem")), 5);
}

class ProductUnits : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO orgProduct (ProductID, Unit, UnitSale, UnitBuy, UnitFiscal) VALUES "
            "(1, 'KG', 'KG', 'KG', 'KG'), (2, 'PZA', 'pza', NULL, 'CAJ'), (3, 'PZA', 'CAJ', '', 'PAQ'), "
            "(4, NULL, NULL, NULL, NULL)");
    }
};

struct UnitsCase {
    std::int32_t product;
    std::vector<std::string> names;
};

class ProductUnitCases : public ProductUnits, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(ProductUnitCases, DistinctUnitsInColumnOrder) {
    // Created by its name, as other components do, and read late-bound.
    rt::Variant units(rt::CreateObject("Document.clsUnits"));
    // Loads the same object twice, since a repeated Load must neither double the units nor show a
    // message.
    for (int i = 0; i < 2; ++i) rt::callMethod(units, "Load", {rt::Variant(GetParam().product)});
    std::vector<std::string> names;
    const std::int32_t n = rt::CLng(rt::getProperty(units, "Count"));
    for (std::int32_t i = 1; i <= n; ++i)
        names.push_back(rt::CStr(rt::getProperty(rt::callMethod(units, "Item", {rt::Variant(i)}), "UnitName")));
    EXPECT_EQ(names, GetParam().names);
    EXPECT_EQ(messages.count(), 0u);
}

// Product 2 drops 'pza' as a repeat of 'PZA' and skips the NULL; product 3 skips the empty text.
// Only NULL units, an unknown product and product 0 all give an empty list.
INSTANTIATE_TEST_SUITE_P(Units, ProductUnitCases,
                         ::testing::Values(UnitsCase{1, {"KG"}}, UnitsCase{2, {"PZA", "CAJ"}},
                                           UnitsCase{3, {"PZA", "CAJ", "PAQ"}}, UnitsCase{4, {}}, UnitsCase{99, {}},
                                           UnitsCase{0, {}}));

TEST_F(ProductUnits, KeysIgnoreCaseAndAFailureIsShown) {
    model::clsUnits units;
    units.Load(2);
    ASSERT_NE(units.Item(rt::Variant("caj")), nullptr);
    std::string key = "Pza";
    // Load passes over a unit already held, but Add throws for it, even in other letter case.
    EXPECT_THROW(units.Add(key), rt::Error);
    // Without the column Load cannot read product 3, whose 'PAQ' would have made a third unit; the
    // failure goes to the message service and the two units held stay.
    exec("ALTER TABLE orgProduct RENAME COLUMN UnitFiscal TO UnitTax");
    units.Load(3);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Load Units");
    EXPECT_EQ(units.Count(), 2);
}

}  // namespace
