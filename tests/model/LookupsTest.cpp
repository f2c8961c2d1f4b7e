// Unit factors, stock present and currency symbols over a small database.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/Lookups.h"
#include "model/clsDocumentItem.h"
#include "runtime/Convert.h"

using rt::Variant;

namespace {

// The three products cover the unit combinations: product 1 has a base and a different fiscal
// unit, product 2 only a base unit, product 3 neither.
class UnitLookups : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, Unit, UnitFiscal, ProductTypeID) VALUES "
            "(1, 'Tornillo', 'pieza', 'caja', 1), (2, 'Cable', 'metro', NULL, 1), (3, 'Sin unidad', NULL, NULL, 1)");
    }

public:
    // Public because the case tables call it through a UnitLookups reference, which protected
    // access would not allow from the test classes derived from this one. The product is spliced
    // into the SQL text so that a case can pass NULL; units and quantities are bound, so a quote
    // in a unit name is harmless to the statement.
    void conversion(const char* product, const char* u1, double q1, const char* u2, double q2) {
        exec(
            std::string("INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES (") +
                product + ", ?, ?, ?, ?)",
            {Variant(u1), Variant(q1), Variant(u2), Variant(q2)});
    }
};

// The coefficient says how many of unit a make one of unit b. With 1 caja = 12 pieza, (pieza,
// caja) is 12 / 1 and (caja, pieza) is 1 / 12, whichever side of the row each unit is stored on.
TEST_F(UnitLookups, ConversionCoefficientReadsARowInEitherDirection) {
    struct Case {
        const char* what;
        std::function<void(UnitLookups&)> rows;
        std::int32_t product;
        const char* a;
        const char* b;
        double expected;
    };
    const Case cases[] = {
        {"box of 12 pieces: pieces in a box", [](UnitLookups& t) { t.conversion("1", "caja", 1, "pieza", 12); }, 1,
         "pieza", "caja", 12},
        {"box of 12 pieces: boxes in a piece", [](UnitLookups& t) { t.conversion("1", "caja", 1, "pieza", 12); }, 1,
         "caja", "pieza", 1.0 / 12},
        {"the row stored the other way round", [](UnitLookups& t) { t.conversion("1", "pieza", 12, "caja", 1); }, 1,
         "pieza", "caja", 12},
        {"units compared without case inside the row",
         [](UnitLookups& t) { t.conversion("1", "CAJA", 1, "pieza", 12); }, 1, "pieza", "caja", 12},
        {"the product's row wins over the generic one",
         [](UnitLookups& t) {
             // The generic row goes in first and with another quantity, so a lookup that simply
             // took the first row stored would give 10.
             t.conversion("0", "caja", 1, "pieza", 10);
             t.conversion("1", "caja", 1, "pieza", 12);
         },
         1, "pieza", "caja", 12},
        {"a generic row stored with Null", [](UnitLookups& t) { t.conversion("NULL", "rollo", 1, "metro", 100); }, 2,
         "metro", "rollo", 100},
        {"equal units give 0", [](UnitLookups& t) { t.conversion("1", "caja", 1, "pieza", 12); }, 1, "caja", "caja", 0},
        {"product 0 gives 0", [](UnitLookups& t) { t.conversion("0", "caja", 1, "pieza", 12); }, 0, "pieza", "caja", 0},
        {"an empty unit gives 0", [](UnitLookups&) {}, 1, "", "caja", 0},
        {"no row gives 0", [](UnitLookups&) {}, 1, "pieza", "caja", 0},
        {"a quantity of 0 gives 0", [](UnitLookups& t) { t.conversion("1", "caja", 0, "pieza", 12); }, 1, "pieza",
         "caja", 0},
        {"a unit with a quote is data", [](UnitLookups& t) { t.conversion("1", "caja 1'", 1, "pieza", 6); }, 1, "pieza",
         "caja 1'", 6},
    };
    for (const Case& c : cases) {
        // Without this, rows of earlier cases would answer the ones that expect 0 for lack of a
        // row.
        exec("DELETE FROM orgProductUnitConversion");
        c.rows(*this);
        EXPECT_NEAR(model::GetUnitConversionCoef(c.product, c.a, c.b), c.expected, 1e-12) << c.what;
    }
}

TEST_F(UnitLookups, ProductUnitFactorAndTheLineCoefficient) {
    conversion("1", "caja", 1, "pieza", 12);
    conversion("0", "caja", 1, "pieza", 10);
    EXPECT_TRUE(model::GetProductUnitFactor(1, "caja").same(Variant(12.0))) << "the product's row decides";
    // The base unit itself needs no row and gives 1, as do an unknown product and one without a
    // base unit.
    EXPECT_TRUE(model::GetProductUnitFactor(1, "pieza").same(Variant(std::int32_t{1})));
    EXPECT_TRUE(model::GetProductUnitFactor(99, "caja").same(Variant(std::int32_t{1}))) << "no such product";
    EXPECT_TRUE(model::GetProductUnitFactor(3, "caja").same(Variant(std::int32_t{1}))) << "no base unit";
    // Empty rather than 1, so a caller can tell a missing conversion from units that are equal.
    EXPECT_TRUE(model::GetProductUnitFactor(1, "tarima").isEmpty()) << "no conversion row";

    model::clsDocumentItem line;
    line.ProductID = 1;
    line.Unit = "pieza";
    EXPECT_NEAR(line.GetCoefUnit(), 1.0 / 12, 1e-12) << "boxes (fiscal unit) in one piece";
    line.Unit = "caja";
    EXPECT_EQ(line.GetCoefUnit(), 1) << "the line's unit is the fiscal unit";
    // Unit is still "caja" here; with no fiscal unit to convert to, the coefficient falls back to
    // 1.
    line.ProductID = 2;
    EXPECT_EQ(line.GetCoefUnit(), 1) << "a product without fiscal unit";
    EXPECT_EQ(line.CoefUnit, 1);
}

// Product 1 has 24 + 12 + 6 = 42 pieces, 18 of them in depot 2 and 36 under key 'R'; 42 / 12 gives
// 3.5 boxes. The kit takes 6 pieces, so depot 1 can supply 24 / 6 = 4 and depot 2 18 / 6 = 3. Over
// all depots the result is the least of these, 3, not 42 / 6 = 7.
TEST_F(UnitLookups, QuantityPresentByDepotMatrixKitAndUnit) {
    exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'Centro'), (2, 'Norte')");
    exec("INSERT INTO docDocument (DocumentID) VALUES (1)");
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, MatrixKey1, Quantity) VALUES "
        "(1, 1, 1, 'R', 24), (1, 1, 2, 'R', 12), (1, 1, 2, 'A', 6)");
    // Type 3 is what makes product 10 a kit: it has no stock rows of its own, and its quantity
    // comes from its component.
    exec("INSERT INTO orgProduct (ProductID, ProductName, ProductTypeID) VALUES (10, 'Kit', 3)");
    exec("INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (10, 1, 6)");
    conversion("1", "caja", 1, "pieza", 12);

    struct Case {
        const char* what;
        std::int32_t product;
        std::int32_t depot;
        const char* unit;
        const char* key1;
        Variant expected;
    };
    const Case cases[] = {
        {"all depots", 1, 0, "", "", Variant(42.0)},
        {"one depot", 1, 2, "", "", Variant(18.0)},
        {"one matrix cell", 1, 0, "", "R", Variant(36.0)},
        {"in boxes", 1, 0, "caja", "", Variant(3.5)},
        {"a unit without conversion leaves it", 1, 0, "tarima", "", Variant(42.0)},
        {"no stock rows", 2, 0, "", "", Variant()},
        {"kit over all depots: the least", 10, 0, "", "", Variant(3.0)},
        {"kit in one depot", 10, 1, "", "", Variant(4.0)},
    };
    for (const Case& c : cases) {
        Variant got = model::GetProductQuantityPresent(c.product, c.depot, c.unit, c.key1, "");
        // The isEmpty comparison keeps "no stock rows" apart from a quantity of 0, however
        // compare() treats an empty value.
        EXPECT_TRUE(rt::compare(got, c.expected) == 0 && got.isEmpty() == c.expected.isEmpty())
            << c.what << ": " << got.toString();
    }
    // An unknown unit or absent stock is an ordinary result and must not raise a message.
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(UnitLookups, CurrencyBySymbol) {
    exec("INSERT INTO engRefCurrency (IntlSymbol, Symbol) VALUES ('ZZZ', 'Z')");
    // The database assigns the ID, so it is read back instead of assumed.
    const std::int32_t id = scalar("SELECT CurrencyID FROM engRefCurrency WHERE IntlSymbol='ZZZ'").toLong();
    EXPECT_EQ(model::GetCurrencyIDBySymbol("ZZZ"), id);
    EXPECT_EQ(model::GetCurrencyIDBySymbol("QQQ"), 0);
    // If the symbol were pasted into the query text, its condition would hold for every row and
    // return some currency's ID; 0 shows it is compared as a plain value.
    EXPECT_EQ(model::GetCurrencyIDBySymbol("X' OR 1=1 --"), 0);
}

}  // namespace
