// The live totals worked out again from the last run's calculator, one edit at a time, against a
// new calculator over the same lines: every document figure, tax line and line result the same
// double, through quantity, price, discount, global discount and tax type edits, a change of the
// tax catalogue, a line's own IEPS, lines deleted and added (a new line taking a deleted line's key),
// a product and its volume changed, and a run with nothing changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TaxFixture.h"
#include "editor/LiveTotals.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace {

class LiveTotalsAgain : public TaxDb {
protected:
    void SetUp() override {
        TaxDb::SetUp();
        setDefault("DecimalsOtherAmount", "4");
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductVolume) VALUES "
            "(901, 'CAJA-01', 'Caja', 0.25), (902, 'TARIMA-01', 'Tarima', 1.5), (903, 'SERVICIO', 'Servicio', 0)");
        doc.BusinessEntityID = 50;
        doc.CurrencyID = 3;
        doc.DocRecipient = 1;
        doc.VolumeShown = true;
        // IVA 16; IEPS 8 with IVA over it; fees with IVA and ISR withheld; IVA 16 with a 10 % discount.
        add({2, 50, 16, 0, 901});
        add({1, 100, 7, 0, 902});
        add({3, 10, 5, 0, 903});
        add({1, 200, 16, 0.10, 901});
    }

    struct Line {
        double quantity, unitPrice;
        std::int32_t taxTypeID;
        double discountPerc;
        std::int32_t productID;
    };
    std::shared_ptr<model::clsDocumentItem> add(const Line& l, std::int16_t before = 0) {
        std::string key = "IDNew";
        auto line = lines.Add(key, before);
        line->Quantity = l.quantity;
        line->UnitPrice = l.unitPrice;
        line->TaxTypeID = l.taxTypeID;
        line->DiscountPerc = l.discountPerc;
        line->ProductID = l.productID;
        line->CoefUnit = 1;
        return line;
    }
    model::clsDocumentItem& at(int position) { return *lines.Item(rt::Variant(position)); }

    // Every figure the calculator gives, as text that shows each double whole.
    static std::vector<std::string> figures(model::TotalsCalculator& c) {
        const auto bits = [](double x) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%a", x);
            return std::string(buf);
        };
        std::vector<std::string> out{"SubTotal " + bits(c.SubTotal),
                                     "Total " + bits(c.Total),
                                     "TotalTax " + bits(c.TotalTax),
                                     "TotalDiscount " + bits(c.TotalDiscount),
                                     "TotalUnits " + bits(c.TotalUnits),
                                     "TotalVolume " + bits(c.TotalVolume),
                                     "TotalCost " + bits(c.TotalCost),
                                     "IEPS " + bits(c.TotalIEPSNoDesglosado),
                                     "Commission " + bits(c.CommissionableAmount)};
        for (const auto* details : {&c.TaxDetails(), &c.RetentionDetails()}) {
            out.push_back("details total " + bits(details->Total));
            for (const auto& d : *details) out.push_back(d.Key + " " + d.Name + " " + bits(d.Amount));
        }
        for (const auto& item : c.Items())
            out.push_back(item->Key + " " + bits(item->Total) + " " + bits(item->TotalCost) + " " +
                          bits(item->DiscountAmount) + " " + bits(item->AmountWithTax) + " " +
                          bits(item->DiscountedUnitPrice) + " " + bits(item->Volume));
        return out;
    }

    model::clsDocumentItems lines;
    editor::LiveTotalsDocument doc;
};

TEST_F(LiveTotalsAgain, EachEditGivesExactlyWhatANewCalculatorGives) {
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Edit> edits{
        {"nothing changed", [] {}},
        {"a quantity", [&] { at(1).Quantity = 5; }},
        {"a unit price", [&] { at(3).UnitPrice = 12.35; }},
        {"a line's discount", [&] { at(4).DiscountPerc = 0.25; }},
        {"a line's tax type", [&] { at(1).TaxTypeID = 20; }},
        {"the global discount, one line taking it",
         [&] {
             at(2).ApplyGlobalDiscount = true;
             doc.DiscountGlobalPerc = 0.05;
         }},
        {"a line's own IEPS", [&] { at(3).IEPSPerc = 0.08; }},
        {"the catalogue's IVA rate of a tax type",
         [&] { exec("UPDATE engTaxTypeItem SET TaxPerc = 8 WHERE TaxTypeID = 7 AND TaxItemID = 1"); }},
        {"the second line deleted (the own IEPS line moves up)", [&] { lines.Remove(rt::Variant(2)); }},
        {"a line added at the end, under the deleted line's key",
         [&] {
             add({4, 7.5, 16, 0, 902});
         }},
        {"a line added before the first",
         [&] {
             add({1, 1000, 5, 0.02, 903}, 1);
         }},
        {"a product changed (another volume)", [&] { at(2).ProductID = 902; }},
        {"a quantity back to an earlier one", [&] { at(2).Quantity = 2; }},
    };

    editor::LiveTotalsRun last = editor::computeLiveTotals(eng, lines, doc);
    EXPECT_EQ(figures(*last.Calculator), figures(*editor::computeLiveTotals(eng, lines, doc).Calculator));
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        e.apply();
        const editor::LiveTotalsRun again = editor::computeLiveTotals(eng, lines, doc, &last);
        EXPECT_EQ(last.Calculator->Items().Count(), 0);  // its lines went to the new run
        const editor::LiveTotalsRun fresh = editor::computeLiveTotals(eng, lines, doc);
        EXPECT_EQ(figures(*again.Calculator), figures(*fresh.Calculator));
        last = again;
    }
}

// The first figures, worked by hand (tax lines to 4 decimals, the document to cents): 100 at IVA
// 16; 100 with IEPS 8 and IVA on 108; 30 with IVA 16 and IVA (10.6667) and ISR (10) withheld; 200
// less 10 % at IVA 16. After the first line's quantity goes from 2 to 5 only its figures move.
TEST_F(LiveTotalsAgain, AKeystrokeMovesTheTotalsByTheChangedLineOnly) {
    editor::LiveTotalsRun last = editor::computeLiveTotals(eng, lines, doc);
    // IVA on 100 + 108 + 30 + 180 = 418: 66.88; IEPS 8; withheld 3.2000 + 3.
    EXPECT_DOUBLE_EQ(last.Calculator->SubTotal, 430);
    EXPECT_DOUBLE_EQ(last.Calculator->TotalDiscount, 20);
    EXPECT_DOUBLE_EQ(last.Calculator->TotalTax, 74.88);
    EXPECT_DOUBLE_EQ(last.Calculator->RetentionDetails().Total, 6.2);
    EXPECT_DOUBLE_EQ(last.Calculator->Total, 478.68);
    EXPECT_DOUBLE_EQ(last.Calculator->TotalVolume, 2 * 0.25 + 1 * 1.5 + 0 + 1 * 0.25);

    at(1).Quantity = 5;  // 250 at IVA 16: 40 instead of 16
    last = editor::computeLiveTotals(eng, lines, doc, &last);
    EXPECT_DOUBLE_EQ(last.Calculator->SubTotal, 580);
    EXPECT_DOUBLE_EQ(last.Calculator->TotalTax, 98.88);
    EXPECT_DOUBLE_EQ(last.Calculator->Total, 652.68);
    EXPECT_DOUBLE_EQ(last.Calculator->TotalVolume, 5 * 0.25 + 1 * 1.5 + 0 + 1 * 0.25);
    EXPECT_DOUBLE_EQ(at(1).AmountWithTax, 290);
    EXPECT_DOUBLE_EQ(at(1).Total, 250);
}

}  // namespace
