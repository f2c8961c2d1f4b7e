// The editor's live totals on the demo invoice module: the totals panel and the line results
// after UpdateTotal, the payment status, the volume figure, and the payroll receipt's totals and
// overtime grid.
#include <gtest/gtest.h>

#include <cmath>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using windowtest::kInvoices;

class LiveTotals : public editortest::EditorWindow {
protected:
    void parameter(const char* key, const char* value) {
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value)});
    }
    std::string money(double amount) { return eng->FormatCurrency(amount, 3); }
    bool told(const std::string& title) const {
        for (const auto& e : messages.entries())
            if (e.title == title) return true;
        return false;
    }
};

// Document 7: 2 x 185, 3 x 65 and 1 x 230, IVA 16 %.
TEST_F(LiveTotals, TheStoredInvoiceShowsItsStoredFigures) {
    editor::ucGeneral& p = open(7);
    EXPECT_EQ(text(p, "lblSubTotal"), money(795));
    EXPECT_EQ(text(p, "lblTax"), money(127.2));
    EXPECT_EQ(text(p, "lblTotal"), money(922.2));
    EXPECT_EQ(text(p, "lblDiscountLineLabel"), "Descuento");
    EXPECT_FALSE(shown(p, "lblRetention"));
    EXPECT_FALSE(shown(p, "lblIEPS"));
    ASSERT_TRUE(p.state().Calculator);
    const model::clsDocumentItem& first = *p.items().line(1);
    EXPECT_DOUBLE_EQ(first.Total, 370);
    EXPECT_DOUBLE_EQ(first.AmountWithTax, 429.2);
    EXPECT_FALSE(rt::CBool(rt::getProperty(rt::Variant(rt::ObjectRef(current())), "ProductToDeliver")));
}

// Fees withheld on the first line (IVA 10.6667 % and ISR 10 % of 370) and an own IEPS of 8 % on
// the second (15.60 of 195), with a line discount of 10 % on the third (23 of 230).
TEST_F(LiveTotals, WithholdingsAndNotItemisedIEPSShowTheirRowsAndTheDiscountIsGross) {
    exec("UPDATE docDocumentItem SET TaxTypeID = 5 WHERE DocumentItemID = 21");
    exec("UPDATE docDocumentItem SET IEPSPerc = 0.08 WHERE DocumentItemID = 22");
    exec("UPDATE docDocumentItem SET DiscountPerc = 0.1, MustBeDelivered = -1 WHERE DocumentItemID = 23");
    editor::ucGeneral& p = open(7);
    EXPECT_TRUE(shown(p, "lblRetention"));
    EXPECT_TRUE(shown(p, "lblIEPS"));
    EXPECT_EQ(text(p, "lblIEPS"), money(15.6));
    // 370 x 0.106667 = 39.47 and 37.00 withheld.
    EXPECT_EQ(text(p, "lblRetention"), money(76.47));
    EXPECT_EQ(text(p, "lblDiscountLine"), money(23));
    EXPECT_EQ(text(p, "lblSubtotalconDescuento"), money(772));
    // IVA on 370 + 195 + 207 = 772 is 123.52, and the IEPS 15.60.
    EXPECT_EQ(text(p, "lblTax"), money(139.12));
    EXPECT_NEAR(p.state().Total, 772 + 139.12 - 76.47, 1e-9);
    const model::clsDocumentItem& third = *p.items().line(3);
    EXPECT_DOUBLE_EQ(third.Total, 230);
    EXPECT_DOUBLE_EQ(third.DiscountAmount, 23);
    EXPECT_TRUE(rt::CBool(rt::getProperty(rt::Variant(rt::ObjectRef(current())), "ProductToDeliver")));
}

// The same withholdings and line discount with a global discount of 5 %: the saved header holds
// the figures the totals panel computed, each of them.
TEST_F(LiveTotals, TheSavedHeaderHoldsThePanelsFiguresWithDiscountsAndWithholdings) {
    exec("UPDATE docDocumentItem SET TaxTypeID = 5 WHERE DocumentItemID = 21");
    exec("UPDATE docDocumentItem SET DiscountPerc = 0.1 WHERE DocumentItemID = 23");
    exec("UPDATE docDocument SET DiscountGlobalPerc = 0.05 WHERE DocumentID = 7");
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    p.UpdateTotal();
    // Both discounts and the withholding are in the figures.
    EXPECT_GT(p.state().TotalDiscount, 23 + 0.005);
    EXPECT_GT(p.state().TotalRetention, 0.005);
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    const struct {
        const char* column;
        double panel;
    } figures[] = {{"SubTotal", p.state().SubTotal},
                   {"TotalDiscount", p.state().TotalDiscount},
                   {"TotalRetention", p.state().TotalRetention},
                   {"TotalTax", p.state().TotalTax},
                   {"Total", p.state().Total}};
    for (const auto& f : figures)
        EXPECT_NEAR(
            rt::CDbl(db->ExecuteScalar(std::string("SELECT ") + f.column + " FROM docDocument WHERE DocumentID = 7")),
            f.panel, 0.005)
            << f.column;
    // The panel's Total is the discounted base with its tax, less what is withheld.
    EXPECT_NEAR(p.state().Total,
                p.state().SubTotal - p.state().TotalDiscount + p.state().TotalTax - p.state().TotalRetention, 0.005);
}

TEST_F(LiveTotals, BalanceAlwaysAndThePaymentStatusOnlyWithThePaymentParameter) {
    struct Case {
        const char* payment;
        std::int16_t status;
    };
    for (const Case c : {Case{"0", 0}, Case{"1", 3}}) {
        SCOPED_TRACE(c.payment);
        parameter("Payment", c.payment);
        editor::ucGeneral& p = open(7);
        p.state().Paid = 0;
        p.UpdateTotal();
        EXPECT_NEAR(p.state().Balance, 922.2, 1e-9);
        EXPECT_EQ(text(p, "lblBalance"), money(922.2));
        EXPECT_EQ(p.state().StatusPaid, c.status);
        EXPECT_EQ(shown(p, "imgStatusPaid"), c.status != 0);
        closeWindow(*current());
    }
}

TEST_F(LiveTotals, ANewDocumentWithoutLinesHasNothingToDeliver) {
    editor::ucGeneral& p = open(0);
    p.UpdateTotal();
    EXPECT_FALSE(rt::CBool(rt::getProperty(rt::Variant(rt::ObjectRef(current())), "ProductToDeliver")));
    EXPECT_DOUBLE_EQ(p.state().Total, 0);
    EXPECT_EQ(text(p, "lblTotal"), money(0));
    ASSERT_TRUE(p.state().Calculator);
    EXPECT_EQ(p.state().Calculator->Items().Count(), 0);
}

TEST_F(LiveTotals, ALineWithoutCoefficientTakesTheProductsOne) {
    exec("UPDATE docDocumentItem SET CoefUnit = 0 WHERE DocumentItemID = 21");
    editor::ucGeneral& p = open(7);
    EXPECT_DOUBLE_EQ(p.items().line(1)->CoefUnit, 1);
    EXPECT_DOUBLE_EQ(p.state().Calculator->Items().Item(p.items().line(1)->Key).CoefUnit, 1);
}

// Product 1 holds 0.5 a unit, product 2 2.0; the third line loses its product.
TEST_F(LiveTotals, TheVolumeIsHandedOnlyWhileItsFigureIsShown) {
    exec("UPDATE orgProduct SET ProductVolume = 0.5 WHERE ProductID = 1");
    exec("UPDATE orgProduct SET ProductVolume = 2 WHERE ProductID = 2");
    exec("UPDATE orgProduct SET ProductVolume = 100 WHERE ProductID = 7");
    exec("UPDATE docDocumentItem SET ProductID = 0 WHERE DocumentItemID = 23");
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        parameter("ItemQuantity", on ? "1" : "0");
        editor::ucGeneral& p = open(7);
        p.UpdateTotal();
        EXPECT_EQ(shown(p, "lblVolume(1)"), on);
        EXPECT_DOUBLE_EQ(p.state().Calculator->TotalVolume, on ? 2 * 0.5 + 3 * 2.0 : 0);
        if (on) {
            EXPECT_EQ(text(p, "lblVolume(1)"), "7.00");
        }
        closeWindow(*current());
    }
}

}  // namespace
