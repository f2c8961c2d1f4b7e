// The tax cells of a line over a small catalogue: the combined rate of each kind of tax type,
// the tax a product line takes by recipient and party, the exempt setting, and a tax-free depot.
#include <gtest/gtest.h>

#include "PlainLineRow.h"
#include "editor/LineTax.h"
#include "model/ModelFixture.h"
#include "platform/engine/Values.h"

namespace {

using linetest::PlainRow;

// Tax kinds 2 IVA and 3 IEPS of the catalogue, plus 9 "iva" in small letters. Types: 40 IVA 16;
// 41 IVA 16 with a 4 % IVA retention; 42 IEPS 8 with IVA 16 over IEPS; 43 IVA 16 over IEPS
// without IEPS; 44 a retention only; 45 "iva" 16 marked over IEPS, with IEPS 8.
class LineTaxDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec("INSERT INTO engTax (TaxID, TaxName, CountryID) VALUES (9, 'iva', 412)");
        exec(
            "INSERT INTO engTaxItem (TaxItemID, TaxID, TaxName, TaxPerc, Retention, IVASobreIEPS) VALUES "
            "(40, 2, 'IVA 16', 16, 0, 0), (41, 2, 'IVA Ret 4', 4, -1, 0), (42, 3, 'IEPS 8', 8, 0, 0), "
            "(43, 2, 'IVA 16 sobre IEPS', 16, 0, -1), (44, 9, 'iva 16 sobre IEPS', 16, 0, -1)");
        exec(
            "INSERT INTO engTaxType (TaxTypeID, TaxTypeName) VALUES (40, 'a'), (41, 'b'), (42, 'c'), (43, 'd'), "
            "(44, 'e'), (45, 'f')");
        exec(
            "INSERT INTO engTaxTypeItem (TaxTypeID, TaxItemID) VALUES (40, 40), (41, 40), (41, 41), (42, 42), "
            "(42, 43), (43, 43), (44, 41), (45, 44), (45, 42)");
    }
};

TEST_F(LineTaxDb, TheCombinedRateOfEachKindOfTaxType) {
    struct Case {
        const char* name;
        std::int32_t type;
        double rate;
    } cases[] = {
        {"IVA 16", 40, 0.16},
        {"IVA 16 with a retention item", 41, 0.16},
        {"IEPS 8 with IVA 16 over IEPS", 42, 0.2528},
        {"IVA over IEPS without IEPS", 43, 0.16},
        {"a retention only", 44, 0},
        {"an unknown type", 99, 0},
        {"\"iva\" in small letters is a plain tax", 45, 0.24},
    };
    for (const Case& c : cases) EXPECT_NEAR(editor::GetTaxPerc(*db, c.type), c.rate, 1e-12) << c.name;
}

// Product 1 has tax type 8, product 2 none. Customer 5 has type 1, customer 6 none; supplier 7
// has type 5, supplier 8 none. Depot 3 is tax free, depot 4 is not.
class DefaultTaxDb : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, TaxTypeID) VALUES (1, 'Refresco', 8), (2, 'Tornillo', "
            "NULL)");
        exec("INSERT INTO orgCustomer (CustomerID, BusinessEntityID, TaxTypeID) VALUES (5, 50, 1), (6, 60, NULL)");
        exec("INSERT INTO orgSupplier (SupplierID, BusinessEntityID, TaxTypeID) VALUES (7, 70, 5), (8, 80, NULL)");
        exec("INSERT INTO orgDepot (DepotID, DepotName, TaxFree) VALUES (3, 'Franca', -1), (4, 'Normal', 0)");
    }
    PlainRow row(std::int32_t product) {
        PlainRow r({"ProductID", "TaxTypeID", "TaxPerc"});
        r.cells = {{"ProductID", rt::Variant(product)},
                   {"TaxTypeID", rt::Variant(std::int32_t{99})},
                   {"TaxPerc", rt::Variant(0.5)}};
        return r;
    }
};

TEST_F(DefaultTaxDb, TheTaxAProductLineTakes) {
    struct Case {
        const char* name;
        bool nf;
        std::int32_t product;
        std::int16_t recipient;
        std::int32_t customer, supplier;
        bool defaultRow;
        std::int32_t type;  // the row's TaxTypeID afterwards
        double rate;
    } cases[] = {
        {"the product's type first", false, 1, 1, 5, 0, true, 8, 0.265 + 0.16},
        {"a customer's type", false, 2, 1, 5, 0, true, 1, 0},
        {"a customer without type takes the default", false, 2, 1, 6, 0, true, 16, 0.16},
        {"no default row: the line keeps its tax", false, 2, 1, 6, 0, false, 99, 0.5},
        {"a supplier's type", false, 2, 2, 0, 7, true, 5, 0.16},
        {"a supplier without type takes the default", false, 2, 2, 0, 8, true, 16, 0.16},
        {"a transfer: the product's type only", false, 2, 4, 5, 7, true, 99, 0.5},
        {"a transfer keeps the product's type", false, 1, 4, 0, 0, true, 8, 0.425},
        {"NF: the exempt rate, the type cell kept", true, 1, 1, 5, 0, true, 99, 0},
    };
    for (const Case& c : cases) {
        eng->SaveDefaultValue("NF", rt::Variant(c.nf ? "1" : "0"));
        exec("UPDATE engTaxType SET DefaultTax = CASE WHEN TaxTypeID = 16 AND ? THEN -1 ELSE 0 END",
             {rt::Variant(c.defaultRow ? 1 : 0)});
        PlainRow r = row(c.product);
        editor::ApplyDefaultTax(*eng, r, {c.recipient, c.customer, c.supplier});
        EXPECT_EQ(r.number("TaxTypeID"), c.type) << c.name;
        EXPECT_NEAR(r.number("TaxPerc"), c.rate, 1e-12) << c.name;
    }
}

TEST_F(DefaultTaxDb, ATaxFreeDepotEmptiesTheTaxOfALine) {
    struct Case {
        const char* name;
        std::int32_t depot;
        int rowNumber, lines;
        bool emptied;
    } cases[] = {
        {"a tax-free depot", 3, 2, 2, true},
        {"a depot that is not tax free", 4, 2, 2, false},
        {"no depot chosen", 0, 2, 2, false},
        {"a depot without row (TaxFree Null)", 77, 2, 2, false},
        {"the new row beyond the lines", 3, 3, 2, false},
    };
    for (const Case& c : cases) {
        PlainRow r = row(1);
        editor::ApplyDepotTaxFree(*eng, r, c.depot, c.rowNumber, c.lines);
        EXPECT_EQ(r.cell("TaxTypeID").isNull(), c.emptied) << c.name;
        EXPECT_EQ(r.cell("TaxPerc").isNull(), c.emptied) << c.name;
    }
}

}  // namespace
