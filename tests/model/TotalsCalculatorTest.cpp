// The totals calculator against hand-worked documents: line results, document figures, and the
// tax lines it stores, which must be the figures it showed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "TaxFixture.h"
#include "model/StoredDocumentTotals.h"
#include "model/TotalsCalculator.h"
#include "model/TotalsCalculatorSetup.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace {

constexpr double kUnchecked = std::numeric_limits<double>::quiet_NaN();

struct CalcLine {
    double quantity = 1;
    double unitPrice = 0;
    std::int32_t taxTypeID = 16;
    double discountPerc = 0;
    bool applyGlobalDiscount = false;
    double iepsPerc = 0;
    double coefUnit = 1;
    // Expected results.
    double amountWithTax = 0;
    double discountAmount = 0;
};

struct CalcCase {
    const char* name;
    double discountGlobalPerc;
    std::vector<CalcLine> lines;
    double subTotal, totalTax, retention, total, iepsNoDesglosado;
};

// Tax types: 16 IVA 16 %; 1 IVA 0 %; 3 IVA exento; 7 IEPS 8 % with IVA over IEPS; 20 IVA 16 %
// and an IEPS quota of 1.50 a unit; 5 fees: IVA 16 %, IVA withheld 10.6667 %, ISR withheld 10 %.
const std::vector<CalcCase> kCases{
    {"IVA 16", 0, {{.quantity = 2, .unitPrice = 50, .amountWithTax = 116}}, 100, 16, 0, 116, 0},
    {"IVA 0 and exempt",
     0,
     {{.unitPrice = 200, .taxTypeID = 1, .amountWithTax = 200}, {.unitPrice = 50, .taxTypeID = 3, .amountWithTax = 50}},
     250,
     0,
     0,
     250,
     0},
    // IEPS 8 and IVA on 108: 17.28.
    {"IEPS by rate, IVA over IEPS",
     0,
     {{.unitPrice = 100, .taxTypeID = 7, .amountWithTax = kUnchecked}},
     100,
     25.28,
     0,
     125.28,
     0},
    // 10 units x 1.50 of IEPS; IVA on the 100 alone.
    {"IEPS by quota",
     0,
     {{.quantity = 10, .unitPrice = 10, .taxTypeID = 20, .amountWithTax = kUnchecked}},
     100,
     31,
     0,
     131,
     0},
    // The line's own IEPS rate is not itemised: inside the line's amount, apart in the footer.
    {"own IEPS rate", 0, {{.unitPrice = 100, .iepsPerc = 0.08, .amountWithTax = 124}}, 100, 24, 0, 124, 8},
    // IVA 160; withheld 106.67 + 100.
    {"ISR and IVA withholdings",
     0,
     {{.unitPrice = 1000, .taxTypeID = 5, .amountWithTax = 953.333}},
     1000,
     160,
     206.67,
     953.33,
     0},
    {"line discount",
     0,
     {{.unitPrice = 100, .discountPerc = 0.1, .amountWithTax = 104.4, .discountAmount = 10}},
     100,
     14.4,
     0,
     104.4,
     0},
    // 5 % off the first line only: IVA on 195.
    {"global discount off on one line",
     0.05,
     {{.unitPrice = 100, .applyGlobalDiscount = true, .amountWithTax = 110.2, .discountAmount = 5},
      {.unitPrice = 100, .amountWithTax = 116}},
     200,
     31.2,
     0,
     226.2,
     0},
    // Half a cent: 10.005 exempt is 10.01 in the total; prices of 2 decimals for customers.
    {"half cent", 0, {{.unitPrice = 10.005, .taxTypeID = 3, .amountWithTax = 10.01}}, 10.01, 0, 0, 10.01, 0},
    // Half a cent from the quantity: 0.5 x 20.01 = 10.005 exempt is 10.01 in the total.
    {"half cent from the quantity",
     0,
     {{.quantity = 0.5, .unitPrice = 20.01, .taxTypeID = 3, .amountWithTax = kUnchecked}},
     10.005,
     0,
     0,
     10.01,
     0},
    {"no lines", 0, {}, 0, 0, 0, 0, 0},
};

class TotalsCalculatorDb : public TaxDb {};

}  // namespace

TEST_F(TotalsCalculatorDb, HandWorkedDocumentsAndTheirStoredTaxLines) {
    std::int32_t id = 100;
    for (const CalcCase& c : kCases) {
        SCOPED_TRACE(c.name);
        storeDocument(++id, 1, c.discountGlobalPerc);
        model::TotalsCalculator calc;
        calc.BusinessEntityID = 1;
        calc.DiscountGlobalPerc = c.discountGlobalPerc;
        calc.CurrencyID = 3;
        calc.SetDocument("3.3", 1, id);
        int n = 0;
        for (const CalcLine& l : c.lines) {
            model::TotalsCalculatorItem& item = calc.Items().Add("ID" + std::to_string(++n));
            item.Quantity = l.quantity;
            item.UnitPrice = l.unitPrice;
            item.ApplyGlobalDiscount = l.applyGlobalDiscount;
            item.ProductID = 1;
            item.DiscountPerc = l.discountPerc;
            item.TaxTypeID = l.taxTypeID;
            item.IEPSPerc = l.iepsPerc;
            item.CoefUnit = l.coefUnit;
        }
        calc.Calculate(true);
        n = 0;
        for (const CalcLine& l : c.lines) {
            const model::TotalsCalculatorItem& item = calc.Items().Item("ID" + std::to_string(++n));
            if (!std::isnan(l.amountWithTax)) {
                EXPECT_NEAR(item.AmountWithTax, l.amountWithTax, 1e-9) << n;
            }
            EXPECT_NEAR(item.DiscountAmount, l.discountAmount, 1e-9) << n;
        }
        EXPECT_NEAR(calc.SubTotal, c.subTotal, 1e-9);
        EXPECT_NEAR(calc.TotalTax, c.totalTax, 1e-9);
        EXPECT_NEAR(calc.TaxDetails().Total, c.totalTax, 1e-9);
        EXPECT_NEAR(calc.RetentionDetails().Total, c.retention, 1e-9);
        EXPECT_NEAR(calc.Total, c.total, 1e-9);
        EXPECT_NEAR(calc.TotalIEPSNoDesglosado, c.iepsNoDesglosado, 1e-9);

        calc.Save();
        const rt::Variant doc(id);
        auto stored = [&](bool retention) {
            return scalar("SELECT Sum(Round(Amount, 2)) FROM docDocumentTaxDetail WHERE DocumentID=? AND Retention=?",
                          {doc, rt::Variant(retention ? -1 : 0)})
                .toDouble();
        };
        EXPECT_NEAR(stored(false), calc.TaxDetails().Total, 1e-9);
        EXPECT_NEAR(stored(true), calc.RetentionDetails().Total, 1e-9);
        double summary = 0;
        for (int i = 1; i <= 10; ++i)
            summary += scalar("SELECT Coalesce(Sum(TaxAmount" + std::to_string(i) +
                                  "), 0) FROM docDocumentTaxSum WHERE DocumentID=?",
                              {doc})
                           .toDouble();
        EXPECT_NEAR(summary, stored(false) + stored(true), 1e-9);
    }
}

// A line's gross total and cost have one form, which the calculation gives its lines: the
// quantity to 6 decimals times the price to the unit-price decimals (customers': the setting)
// or the cost to the cost decimals (the setting, at least 2, else 6).
TEST_F(TotalsCalculatorDb, ALinesTotalAndCostHaveOneForm) {
    struct Case {
        const char* name;
        const char* priceDecimals;
        const char* costDecimals;
        std::int16_t recipient;
        double quantity, unitPrice, costPrice;
        double total, totalCost;
    };
    const Case cases[] = {
        {"customer prices to 2 decimals, half a cent up", "2", "3", 1, 3, 10.005, 1.23456, 30.03, 3 * 1.235},
        {"a quantity beyond 6 decimals", "", "", 1, 0.1234567, 10, 2, 1.23457, 0.246914},
        {"suppliers' prices keep 6 decimals", "2", "1", 2, 2, 1.0000005, 0.1234565, 2.000002, 2 * 0.123457},
        {"negative amounts round away from zero", "2", "2", 1, -1, 2.345, 2.345, -2.35, -2.35},
    };
    std::int32_t id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDefault("DocSalesUnitPriceDecimals", c.priceDecimals);
        setDefault("DecimalsOtherAmount", c.costDecimals);
        const int priceDecimals = model::TotalsCalculator::UnitPriceDecimalsFor(c.recipient);
        const int costDecimals = model::TotalsCalculator::CostDecimalsSetting();
        EXPECT_NEAR(model::TotalsCalculator::LineTotal(c.quantity, c.unitPrice, priceDecimals), c.total, 1e-9);
        EXPECT_NEAR(model::TotalsCalculator::LineCost(c.quantity, c.costPrice, costDecimals), c.totalCost, 1e-9);

        storeDocument(++id, 1, 0);
        model::TotalsCalculator calc;
        calc.SetDocument("3.3", c.recipient, id);
        model::TotalsCalculatorItem& item = calc.Items().Add("ID1");
        item.Quantity = c.quantity;
        item.UnitPrice = c.unitPrice;
        item.CostPrice = c.costPrice;
        item.TaxTypeID = 3;
        item.CoefUnit = 1;
        calc.Calculate(true);
        EXPECT_NEAR(item.Total, c.total, 1e-9);
        EXPECT_NEAR(item.TotalCost, c.totalCost, 1e-9);
        EXPECT_EQ(calc.UnitPriceDecimals, priceDecimals);
        EXPECT_EQ(calc.CostDecimals, costDecimals);
    }
}

TEST_F(TotalsCalculatorDb, TheSetupIsCreatedByProgIDAndRefusesAMissingEngine) {
    const rt::Variant setup(rt::CreateObject("TotalsLibrary.TotalsCalculatorSetup"));
    ASSERT_TRUE(setup.isObject());
    EXPECT_THROW(rt::callMethod(setup, "Init"), rt::Error);
    rt::setProperty(setup, "BaltrumLib", rt::Variant(rt::ObjectRef(eng)));
    EXPECT_NO_THROW(rt::callMethod(setup, "Init"));
}

TEST_F(TotalsCalculatorDb, SaveBeforeCalculateOrWithoutDocumentRaises) {
    model::TotalsCalculator calc;
    calc.DocumentID = 5;
    EXPECT_THROW(calc.Save(), rt::Error);
    calc.DocumentID = 0;
    calc.Calculate(true);
    EXPECT_THROW(calc.Save(), rt::Error);
}

// A line's amount with its taxes is what its tax lines make of it: IVA charged over the IEPS the
// catalogue puts in its base, an IEPS per unit over the units. Worked by hand on one line; the
// document's total is the line's at the cent.
TEST_F(TotalsCalculatorDb, ALinesAmountWithTaxIsWhatItsTaxLinesMakeOfIt) {
    struct Case {
        const char* name;
        std::int32_t taxTypeID;
        double quantity, unitPrice, coefficient;
        double total, amountWithTax;
    };
    const Case cases[] = {
        // IEPS 8 = 8.00; IVA 16 % of 108 = 17.28.
        {"IEPS 8 %, IVA over it", 7, 1, 100, 1, 100, 125.28},
        // IEPS 26.5 = 26.50; IVA 16 % of 126.50 = 20.24.
        {"IEPS 26.5 %, IVA over it", 8, 1, 100, 1, 100, 146.74},
        // 10 units x 1.50 = 15.00; IVA 16 % of 100 = 16.00 (this IEPS is not in its base).
        {"IEPS per unit", 20, 10, 10, 1, 100, 131},
        {"IEPS 8 % without IVA", 21, 1, 100, 1, 100, 108},
        // IVA 16, IVA withheld 10.6667 (10.6667) and ISR 10 of 100.
        {"fees", 5, 1, 100, 1, 100, 95.3333},
        // 3 x (100 x 2.5) = 750; IVA 16 % = 120.
        {"extra fields multiplying the price by 2.5", 16, 3, 100, 2.5, 750, 870},
    };
    std::int32_t id = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeDocument(++id, 1, 0);
        model::TotalsCalculator calc;
        calc.SetDocument("3.3", 1, id);
        model::TotalsCalculatorItem& item = calc.Items().Add("ID1");
        item.Quantity = c.quantity;
        item.UnitPrice = c.unitPrice;
        item.ProductID = 1;
        item.TaxTypeID = c.taxTypeID;
        item.CoefUnit = 1;
        item.ExtraFieldsCoefficient = c.coefficient;
        calc.Calculate(true);
        EXPECT_NEAR(item.Total, c.total, 1e-9);
        EXPECT_NEAR(item.AmountWithTax, c.amountWithTax, 1e-9);
        EXPECT_NEAR(calc.SubTotal, c.total, 1e-9);
        EXPECT_NEAR(calc.Total, c.amountWithTax, 0.005);
    }
}

// The document's cost is the sum of its lines' costs as the lines show them: each cost price to
// the cost decimals (here 2) before it is multiplied.
TEST_F(TotalsCalculatorDb, TheDocumentsCostIsTheSumOfItsLinesCosts) {
    setDefault("DecimalsOtherAmount", "2");
    storeDocument(500, 1, 0);
    model::TotalsCalculator calc;
    calc.SetDocument("3.3", 1, 500);
    const double costs[] = {1.235, 2.004};
    int n = 0;
    for (const double cost : costs) {
        model::TotalsCalculatorItem& item = calc.Items().Add("ID" + std::to_string(++n));
        item.Quantity = 3;
        item.UnitPrice = 10;
        item.CostPrice = cost;
        item.TaxTypeID = 16;
        item.CoefUnit = 1;
    }
    calc.Calculate(true);
    // 3 x 1.24 = 3.72 and 3 x 2.00 = 6.00.
    EXPECT_NEAR(calc.Items().Item("ID1").TotalCost, 3.72, 1e-9);
    EXPECT_NEAR(calc.Items().Item("ID2").TotalCost, 6, 1e-9);
    EXPECT_NEAR(calc.TotalCost, 9.72, 1e-9);
}

// A loaded line's cost is the one the calculator gives it (the cost price to the cost decimals,
// here 2, before it is multiplied: 3 x 1.24 = 3.72), so a line stored with that cost has nothing
// to write, and the live totals that follow give it the same cost.
TEST_F(TotalsCalculatorDb, ALoadedLinesCostIsTheCalculatorsAndLeavesItUnchanged) {
    setDefault("DecimalsOtherAmount", "2");
    storeDocument(600, 1, 0);
    storeLine(600, 1, 1, {.quantity = 3, .unitPrice = 10});
    exec("UPDATE docDocumentItem SET CostPrice = 1.235, TotalCost = 3.72 WHERE DocumentItemID = 1");
    model::clsDocumentItems lines;
    lines.Load(600);
    ASSERT_EQ(lines.Count(), 1);
    model::clsDocumentItem& line = *lines.Item(rt::Variant(std::int32_t{1}));
    EXPECT_NEAR(line.TotalCost, 3.72, 1e-9);
    // No column differs from the stored row: a save writes nothing of the line.
    for (const char c : line.changedColumns()) EXPECT_EQ(c, 0);

    model::TotalsCalculator calc;
    calc.SetDocument("3.3", 1, 600);
    model::fillCalculatorItem(calc.Items().Add(line.Key), line);
    calc.Calculate(true);
    EXPECT_NEAR(calc.Items().Item(line.Key).TotalCost, line.TotalCost, 1e-9);
    EXPECT_NEAR(calc.TotalCost, 3.72, 1e-9);
}
