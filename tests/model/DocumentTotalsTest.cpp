// Document totals against hand-worked documents, stored by Save and held by the record after it.
#include <gtest/gtest.h>

#include <vector>

#include "DocumentFixture.h"
#include "model/DocumentTotals.h"

namespace {

struct TotalsCase {
    const char* name;
    double discountGlobalPerc;
    std::vector<LineSpec> lines;
    double subTotal, totalTax, totalRetention, totalDiscount, total, totalCost;
};

// Tax types of the catalogue: 16 IVA 16 %; 1 IVA 0 %; 3 IVA exento; 7 IEPS 8 % and 8 IEPS 26.5 %,
// each with IVA 16 % charged on the IEPS too; 9 IVA 16 % and the local ISH 3 %; 5 fees: IVA 16 %
// withheld 10.6667 % and ISR withheld 10 %.
const std::vector<TotalsCase> kTotalsCases{
    // 100 less 10 % is 90, less the 5 % global discount is 85.5; IVA 13.68.
    {"line and global discount",
     0.05,
     {{.total = 100, .taxTypeID = 16, .discountPerc = 0.1, .applyGlobalDiscount = true}},
     100,
     13.68,
     0,
     14.5,
     99.18,
     0},
    // The global discount is ignored by a line that does not take it.
    {"global discount not taken",
     0.05,
     {{.total = 100, .taxTypeID = 16, .discountPerc = 0.1}},
     100,
     14.4,
     0,
     10,
     104.4,
     0},
    {"IVA 0 and exempt", 0, {{.total = 200, .taxTypeID = 1}, {.total = 50, .taxTypeID = 3}}, 250, 0, 0, 0, 250, 0},
    // IEPS 8 % of 100 is 8; IVA 16 % of 100 + 8 is 17.28: 25.28, as the tax lines and the CFDi.
    {"IEPS 8", 0, {{.total = 100, .taxTypeID = 7}}, 100, 25.28, 0, 0, 125.28, 0},
    // IEPS 26.5 % of 90 (100 less 10 %) is 23.85; IVA 16 % of 113.85 is 18.216.
    {"IEPS 26.5 after a discount",
     0,
     {{.total = 100, .taxTypeID = 8, .discountPerc = 0.1}},
     100,
     42.066,
     0,
     10,
     132.07,
     0},
    // IVA 16 % and the state's 3 % on the same 200: 32 + 6.
    {"local tax", 0, {{.total = 200, .taxTypeID = 9}}, 200, 38, 0, 0, 238, 0},
    // Three lines of 10.03: each tax 1.6048 to 4 decimals; the sum of the amounts is 30.09.
    {"three lines of 10.03",
     0,
     {{.total = 10.03, .taxTypeID = 16}, {.total = 10.03, .taxTypeID = 16}, {.total = 10.03, .taxTypeID = 16}},
     30.09,
     4.8144,
     0,
     0,
     34.9,
     0},
    // IVA 160; withheld 106.667 + 100 = 206.667, brought to 206.67 only in the total.
    {"ISR and IVA withholdings", 0, {{.total = 1000, .taxTypeID = 5}}, 1000, 160, 206.667, 0, 953.33, 0},
    // A line with quantity 0 adds nothing to the cost; the other 2 x 3.
    {"quantity 0",
     0,
     {{.total = 0, .quantity = 0, .taxTypeID = 16, .costPrice = 5},
      {.total = 10, .quantity = 2, .taxTypeID = 16, .costPrice = 3}},
     10,
     1.6,
     0,
     0,
     11.6,
     6},
    // Half a cent: a discount of 50.005 is 50.01 in the total (half away from zero).
    {"half-cent discount", 0, {{.total = 100.01, .taxTypeID = 3, .discountPerc = 0.5}}, 100.01, 0, 0, 50.005, 50, 0},
    // Half a cent: a subtotal of 10.005 is 10.01 in the total.
    {"half-cent subtotal", 0, {{.total = 10.005, .taxTypeID = 3}}, 10.005, 0, 0, 0, 10.01, 0},
    // Two lines of one withholding type: each line's withholding from its own net amount.
    {"two fee lines",
     0,
     {{.total = 100, .taxTypeID = 5}, {.total = 33.33, .taxTypeID = 5}},
     133.33,
     21.3328,
     27.5549,
     0,
     127.11,
     0},
    {"no lines", 0, {}, 0, 0, 0, 0, 0, 0},
};

}  // namespace

TEST_F(ModelDb, DocumentTotalsOfHandWorkedDocuments) {
    for (const TotalsCase& c : kTotalsCases) {
        SCOPED_TRACE(c.name);
        auto doc = newDocument();
        doc->DiscountGlobalPerc = c.discountGlobalPerc;
        doc->Paid = 20;
        for (const LineSpec& l : c.lines) addLine(*doc, l);
        doc->Save();
        const rt::Variant id(doc->DocumentID);
        auto stored = [&](const char* column) {
            return scalar(std::string("SELECT ") + column + " FROM docDocument WHERE DocumentID=?", {id}).toDouble();
        };
        // The row holds each figure as its decimal (the double nearest to it), not a sum's binary
        // tail: three lines of 10.03 store 30.09, not 30.089999999999996.
        EXPECT_EQ(stored("SubTotal"), c.subTotal);
        EXPECT_EQ(stored("TotalTax"), c.totalTax);
        EXPECT_EQ(stored("TotalRetention"), c.totalRetention);
        EXPECT_EQ(stored("TotalDiscount"), c.totalDiscount);
        EXPECT_EQ(stored("Total"), c.total);
        EXPECT_EQ(stored("TotalCost"), c.totalCost);
        EXPECT_EQ(scalar("SELECT TotalLetter FROM docDocument WHERE DocumentID=?", {id}).toString(),
                  eng->GetTotalLetter(c.total, 3));
        // After the save the record holds the stored figures.
        EXPECT_NEAR(doc->SubTotal, c.subTotal, 1e-9);
        EXPECT_NEAR(doc->TotalTax, c.totalTax, 1e-9);
        EXPECT_NEAR(doc->TotalRetention, c.totalRetention, 1e-9);
        EXPECT_NEAR(doc->TotalDiscount, c.totalDiscount, 1e-9);
        EXPECT_NEAR(doc->Total, c.total, 1e-9);
        EXPECT_NEAR(doc->TotalCost, c.totalCost, 1e-9);
        EXPECT_EQ(doc->TotalLetter, eng->GetTotalLetter(c.total, 3));
        EXPECT_NEAR(doc->Balance, c.total - 20, 1e-9);
        // The stored balance is the payment's business, not the totals'.
        EXPECT_NEAR(stored("Balance"), 0, 1e-9);
    }
}

TEST(DocumentTotals, ComputedFromTheLineTaxesAlone) {
    engine::LineTaxItem iva{.impuesto = "002", .name = "IVA", .percent = 16};
    engine::LineTaxItem isr{.impuesto = "001", .name = "ISR", .percent = 10, .retention = true};
    std::vector<model::TotalsLine> lines{{.Total = 100,
                                          .Quantity = 1,
                                          .DiscountPerc = 0.1,
                                          .ApplyGlobalDiscount = true,
                                          .CostPrice = 0,
                                          .taxes = {iva, isr},
                                          .units = 1}};
    const model::DocumentTotals t = model::computeDocumentTotals(lines, 0.05);
    EXPECT_DOUBLE_EQ(model::lineNetAmount(lines[0], 0.05), 85.5);
    EXPECT_NEAR(t.TotalTax, 13.68, 1e-9);
    EXPECT_NEAR(t.TotalRetention, 8.55, 1e-9);
    EXPECT_NEAR(t.TotalDiscount, 14.5, 1e-9);
    EXPECT_NEAR(t.Total, 90.63, 1e-9);
}

TEST_F(ModelDb, UpdateTotalsInMemoryCutsTheTaxToWholeCents) {
    struct Case {
        std::vector<std::pair<double, double>> lines;  // Total, TaxPerc (a fraction)
        double subTotal, tax, total;
    };
    const std::vector<Case> cases{
        {{{100, 0.16}, {50.05, 0.16}}, 150.05, 24, 174.05},  // 24.008 is cut to 24.00
        {{{-0.78125, 0.16}}, -0.78125, -0.13, -0.91125},     // a negative -0.125 goes down to -0.13
        {{{1.8125, 0.16}}, 1.8125, 0.29, 2.1025},            // exactly 0.29 stays 0.29
        {{}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        model::clsDocument doc;
        doc.DiscountGlobalPerc = 0.5;  // no discount enters
        for (const auto& [total, perc] : c.lines) {
            auto line = addLine(doc, {.total = total});
            line->TaxPerc = perc;
            line->TaxTypeID = 5;  // no withholding enters either
        }
        doc.UpdateTotals();
        EXPECT_NEAR(doc.SubTotal, c.subTotal, 1e-12);
        EXPECT_NEAR(doc.TotalTax, c.tax, 1e-12);
        EXPECT_NEAR(doc.Total, c.total, 1e-12);
    }
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocument").toLong(), 0);
}
