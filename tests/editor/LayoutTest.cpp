// The editor's layout arithmetic in twips over the form's controls: the header columns and the
// tab strip, the cancelled mark, the totals rows, the footer fields and the heights fitted into
// the editor.
#include <gtest/gtest.h>

#include "editor/EditorForm.h"
#include "editor/HeaderLayout.h"
#include "editor/TextFit.h"
#include "editor/TotalsLayout.h"

namespace {

using editor::EditorControls;

// The order is the stacking order from top to bottom: the column test walks the array and adds 360
// for each entry, so a new field belongs at its place on the form. With ten entries the last one
// stands 9 * 360 = 3240 below the first.
constexpr const char* kRightFields[] = {"cboSalesRep", "cboDepot",       "cboCostCenter", "cboStatusExtra",
                                        "cboProject",  "cboCampaign",    "cboVehicle",    "cboZone",
                                        "cboCustom",   "dtpDateDelivery"};
// These are only the left fields the tab strip test hides. The business entity list above them and
// the document date below them are left out, because that test needs both to stay in the column.
constexpr const char* kLeftFields[] = {"cboBusinessEntityDepot", "txtTitle", "picPeriodFromTo", "cboProductImport",
                                       "cboTender"};

std::int32_t top(const EditorControls& c, const char* name) { return c.at(name).Top; }

}  // namespace

TEST(HeaderLayout, RightColumnStacksBelowTheSupplierStripAndTheUuidLabels) {
    struct Case {
        const char* what;
        bool strip, uuid;
        std::int32_t first;     // the sales rep list's top
        std::int32_t stripTop;  // -1: not checked
        std::int32_t uuidTop;   // -1: not checked
    };
    // With neither extra the column starts at 420. A strip 345 high takes that place and ends at
    // 765, which puts the list at 780. The UUID labels stand at 480 and push the list to 720.
    const Case cases[] = {
        {"neither", false, false, 420, -1, -1},
        {"supplier strip of 345", true, false, 780, 420, -1},
        {"UUID labels", false, true, 720, -1, 480},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case takes a new set of controls, so what one case shows or moves cannot reach the
        // next.
        EditorControls c = editor::editorControls();
        c.show("picSupplierInvoice", k.strip);
        // The height is set even where the strip is hidden: the other two cases then prove that a
        // hidden strip takes no room, whatever its height.
        c.at("picSupplierInvoice").Height = 345;
        c.show("lblUUID(0)", k.uuid);
        c.show("lblUUID(1)", k.uuid);
        editor::ArrangeHeaderControls(c);
        std::int32_t expected = k.first;
        for (const char* field : kRightFields) {
            EXPECT_EQ(top(c, field), expected) << field;
            expected += 360;
        }
        // A label or check box sits 60 below the top of the field on its row, and the same offset
        // returns in the left column and in the footer.
        EXPECT_EQ(top(c, "lblSalesRep"), k.first + 60);
        EXPECT_EQ(top(c, "chkExpressDelivery"), top(c, "dtpDateDelivery") + 60);
        if (k.stripTop >= 0) {
            EXPECT_EQ(top(c, "picSupplierInvoice"), k.stripTop);
        }
        if (k.uuidTop >= 0) {
            EXPECT_EQ(top(c, "lblUUID(0)"), k.uuidTop);
            EXPECT_EQ(top(c, "lblUUID(1)"), k.uuidTop);
        }
    }
    // The form as it starts, with nothing shown or hidden by the test, gives the same column as
    // the first case: 420 + 9 * 360 = 3660 for the delivery date.
    EditorControls all = editor::editorControls();
    editor::ArrangeHeaderControls(all);
    EXPECT_EQ(top(all, "dtpDateDelivery"), 3660);
}

// Each column is stacked on its own and the tab strip goes one row of 360 below the last field of
// the longer one. The first half makes the left column the longer, the second half the right.
TEST(HeaderLayout, TheTabStripStartsBelowTheTallerColumn) {
    EditorControls c = editor::editorControls();
    // Everything is hidden first, then one field of each column is shown again, so the expected
    // tops depend on two known rows and not on what the form shows at the start.
    for (const char* f : kRightFields) c.show(f, false);
    for (const char* f : kLeftFields) c.show(f, false);
    c.show("cboSalesRep", true);
    c.show("txtTitle", true);
    // The left column is counted from this top, which the arrangement takes as it finds it: title
    // at 780 + 360 = 1140, document date at 1500, tab strip at 1860. The right column would end at
    // 420 + 360 = 780 and does not matter here.
    c.at("cboBusinessEntity").Top = 780;
    editor::ArrangeHeaderControls(c);
    EXPECT_EQ(top(c, "cboSalesRep"), 420);
    EXPECT_EQ(top(c, "txtTitle"), 1140);
    EXPECT_EQ(top(c, "lblTitle"), 1200);
    // The document date closes the left column; the tab strip starts below it.
    EXPECT_EQ(top(c, "dtpDateDocument"), 1500);
    EXPECT_EQ(top(c, "lblDateDocument"), 1560);
    EXPECT_EQ(top(c, "SSTab1"), 1860);

    // The right column taller: the tab strip goes below it.
    EditorControls tall = editor::editorControls();
    // Without these two rows the left column is the shorter one, so the delivery date at 3660
    // decides and the strip lands at 4020.
    tall.show("txtTitle", false);
    tall.show("picPeriodFromTo", false);
    editor::ArrangeHeaderControls(tall);
    EXPECT_EQ(top(tall, "SSTab1"), 3660 + 360);
}

TEST(HeaderLayout, FolioLabelMovesRightByTheHiddenSeriesList) {
    EditorControls c = editor::editorControls();
    editor::ArrangeHeaderControls(c);
    // Kept before the second arrangement overwrites it, as the last check compares both places.
    const std::int32_t withSeries = c.at("lblFolio").Left;
    // The label is placed from right to left: from the folio box back by the series list, the
    // label's own width and 90 of gaps.
    EXPECT_EQ(withSeries, c.at("txtFolio").Left - c.at("cboFolioPrefix").Width - c.at("lblFolio").Width - 90);
    c.show("cboFolioPrefix", false);
    editor::ArrangeHeaderControls(c);
    // Hiding the list leaves its Width as it was, so the width can still be read here. The label
    // moves by exactly that much because its place is counted again from the folio box, not from
    // where the first call left it.
    EXPECT_EQ(c.at("lblFolio").Left, withSeries + c.at("cboFolioPrefix").Width);
}

TEST(HeaderLayout, CancelledMarkTakesAFreePlaceAmongTheStatusMarks) {
    struct Case {
        bool paid, delivered;
        const char* place;  // the mark whose left it takes; nullptr: after the delivery badge
    };
    // A hidden payment badge gives up its place first, even when the delivery badge is hidden too.
    // The delivery place is taken only while the payment badge is shown, and with both shown the
    // mark goes behind them.
    for (const Case& k : {Case{false, false, "imgStatusPaid"}, Case{false, true, "imgStatusPaid"},
                          Case{true, false, "imgStatusDelivered"}, Case{true, true, nullptr}}) {
        EditorControls c = editor::editorControls();
        // Neither 7777 nor 500 is an expected place, so a label the arrangement failed to move
        // cannot pass by chance.
        c.at("lblCancelled").Left = 7777;
        c.at("lblCancelled").Top = 500;
        c.show("lblStatusPaid", k.paid);
        c.show("lblStatusDelivered", k.delivered);
        editor::ArrangeStatusLabels(c);
        EXPECT_EQ(top(c, "lblCancelled"), 30);
        // Read after the arrangement, since the badge itself may have been moved and the mark
        // follows its final place.
        const editor::EditorControl& delivered = c.at("lblStatusDelivered");
        EXPECT_EQ(c.at("lblCancelled").Left, k.place ? c.at(k.place).Left : delivered.Left + delivered.Width + 100)
            << k.paid << k.delivered;
    }
}

// The title bar's items as wide as their texts, each after the one before it as far apart as on the
// form; texts that fit leave the form's places.
TEST(HeaderLayout, TitleBarItemsFollowTheirTextsWidths) {
    struct Case {
        const char* what;
        std::int32_t title, paid, delivered, cancelled;  // TextWidth; 0: shorter than the form's
        bool showCancelled;
        std::vector<std::pair<const char*, std::int32_t>> lefts;
    };
    // A label stands 300 right of its icon, and the next icon 100 after the label's end. With 1800
    // for payment that is 3900 + 1800 + 100 = 5800. A caption of 3630 moves everything after it by
    // 330. The check box stays at 8200 until something reaches it: the cancelled mark ends at 7730
    // + 1400 = 9130, which puts the box at 9180.
    const Case cases[] = {
        {"texts that fit",
         0,
         0,
         0,
         0,
         false,
         {{"imgStatusPaid", 3600},
          {"lblStatusPaid", 3900},
          {"imgStatusDelivered", 5300},
          {"lblStatusDelivered", 5600},
          {"chkValidated", 8200}}},
        {"a long payment badge",
         0,
         1800,
         0,
         0,
         false,
         {{"imgStatusPaid", 3600},
          {"lblStatusPaid", 3900},
          {"imgStatusDelivered", 5800},
          {"lblStatusDelivered", 6100},
          {"chkValidated", 8200}}},
        {"a long caption and badges",
         3630,
         1500,
         1830,
         0,
         false,
         {{"imgStatusPaid", 3930},
          {"lblStatusPaid", 4230},
          {"imgStatusDelivered", 5830},
          {"lblStatusDelivered", 6130},
          {"chkValidated", 8200}}},
        {"the cancelled mark after both badges",
         0,
         1500,
         1830,
         1400,
         true,
         {{"imgStatusDelivered", 5500}, {"lblStatusDelivered", 5800}, {"lblCancelled", 7730}, {"chkValidated", 9180}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EditorControls c = editor::editorControls();
        // Both badges are shown in every case, so the cancelled mark has no free place and must go
        // behind them.
        for (const char* name : {"lblStatusPaid", "lblStatusDelivered"}) c.show(name, true);
        c.show("lblCancelled", k.showCancelled);
        c.at("lblTitleGeneral").TextWidth = k.title;
        c.at("lblStatusPaid").TextWidth = k.paid;
        c.at("lblStatusDelivered").TextWidth = k.delivered;
        c.at("lblCancelled").TextWidth = k.cancelled;
        // The second call starts from controls the first has already moved and widened. It gives
        // the same result only if places are counted from the form's own measures, so a change
        // that adds to the current Left would fail here.
        editor::ArrangeStatusLabels(c);
        editor::ArrangeStatusLabels(c);  // again: the same places
        for (const auto& [name, left] : k.lefts) EXPECT_EQ(c.at(name).Left, left) << name;
        // 1300 is the badge's width on the form and its lower limit: a text width of 0 or 1200
        // would leave it, 1500 replaces it.
        EXPECT_EQ(c.at("lblStatusPaid").Width, std::max(1300, k.paid));
    }
}

TEST(TotalsLayout, RowsStack210ApartAndThePanelIs405TallerThanTheTotal) {
    struct Case {
        const char* what;
        bool ieps, discount, retention;
        std::vector<std::pair<const char*, std::int32_t>> tops;
        std::int32_t panel;
    };
    // The first row is fixed at 30 and each shown row adds 210, hidden rows adding nothing. Two
    // more rows put the total at 30 + 2 * 210 = 450 and the panel at 450 + 405 = 855. Six more
    // give 1290 and 1695.
    const Case cases[] = {
        {"subtotal, taxes and total", false, false, false, {{"lblLabelTax", 240}, {"lblLabelTotal", 450}}, 855},
        {"all rows",
         true,
         true,
         true,
         {{"lblLabelIEPS", 240},
          {"lblDiscountLineLabel", 450},
          {"lblLabelSubtotalConDescuento", 660},
          {"lblLabelTax", 870},
          {"lblLabelRetention", 1080},
          {"lblLabelTotal", 1290}},
         1695},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EditorControls c = editor::editorControls();
        // A row is a caption, an amount and an icon, and the three must be shown or hidden
        // together. The retention row goes through ShowTotalsRow instead, which switches its three
        // controls by the row's name.
        for (const char* n : {"lblLabelIEPS", "lblIEPS", "imgIEPS"}) c.show(n, k.ieps);
        for (const char* n : {"lblDiscountLineLabel", "lblDiscountLine", "imgDiscountLine"}) c.show(n, k.discount);
        editor::ShowTotalsRow(c, "Retention", k.retention);
        editor::ArrangeTotalsPanel(c);
        for (const auto& [name, t] : k.tops) EXPECT_EQ(top(c, name), t) << name;
        EXPECT_EQ(c.at("picTotals").Height, k.panel);
        EXPECT_EQ(top(c, "lblTotal"), top(c, "lblLabelTotal"));
        EXPECT_EQ(top(c, "lblTax"), top(c, "lblLabelTax"));
        // The icon stands 30 higher than the texts of its row.
        EXPECT_EQ(top(c, "imgTax"), top(c, "lblLabelTax") - 30);
        EXPECT_EQ(top(c, "Label14"), 30);
        // The case sets only the discount row. The row of the discounted subtotal has to follow it
        // without being asked for.
        EXPECT_EQ(c.visible("lblLabelSubtotalConDescuento"), k.discount);
        EXPECT_EQ(top(c, "cmdGlobalDiscountPerc"), top(c, "lblDiscountLineLabel"));
    }
}

TEST(TotalsLayout, ShowTotalsRowKnowsTwoNamesExactly) {
    EditorControls c = editor::editorControls();
    // Small letters do not match and neither does an unknown name, so both calls change nothing.
    // The two checks after them read the form's starting state: retention hidden, discount button
    // shown.
    editor::ShowTotalsRow(c, "retention", true);
    editor::ShowTotalsRow(c, "Other", false);
    EXPECT_FALSE(c.visible("lblLabelRetention"));
    EXPECT_TRUE(c.visible("cmdGlobalDiscountPerc"));
    editor::ShowTotalsRow(c, "Retention", true);
    // For this name the control that is checked is the button of the global discount, not the
    // discount row of the panel.
    editor::ShowTotalsRow(c, "Discount", false);
    EXPECT_TRUE(c.visible("lblRetention"));
    EXPECT_TRUE(c.visible("imgRetention"));
    EXPECT_FALSE(c.visible("cmdGlobalDiscountPerc"));
}

TEST(FooterLayout, ColumnsStartAt330AndFullWidthRowsBelowTheLongerColumn) {
    EditorControls c = editor::editorControls();
    c.show("cboPaymentTerms", false);  // left: two fields
    c.show("cboFormaDePago", true);    // a row of the whole width, as the payment method's
    editor::RearrangeControlsFooter(c);
    // Both columns have two rows here, at 330 and 690, so the full-width rows begin at 330 + 2 *
    // 360 = 1050 with the legend.
    EXPECT_EQ(top(c, "dtpDateDocDelivery"), 330);
    EXPECT_EQ(top(c, "lblCurrency"), 750);
    EXPECT_EQ(top(c, "cmdCurrencyRate"), 330);
    EXPECT_EQ(top(c, "cboLanguage"), 330 + 360);
    EXPECT_EQ(top(c, "txtLegend"), 1050);
    EXPECT_EQ(top(c, "lblLegend"), 1110);
    // The CFDi use list is hidden and takes no row, but its width is still the measure for the
    // rows of full width.
    EXPECT_EQ(c.at("txtLegend").Width, c.at("cboUsoCFDIReceptor").Width);
    // The CFDi use list is hidden: the payment method and form at 1410 and 1770, as wide as the
    // legend; transport at 2130; check boxes and references from 2490.
    EXPECT_EQ(top(c, "cboPaymentCondition"), 1410);
    EXPECT_EQ(top(c, "lblFormaDePago"), 1830);
    for (const char* name : {"cboPaymentCondition", "cboFormaDePago"}) {
        EXPECT_EQ(c.at(name).Left, c.at("txtLegend").Left) << name;
        EXPECT_EQ(c.at(name).Width, c.at("txtLegend").Width) << name;
    }
    EXPECT_EQ(top(c, "cboTransportedBy"), 2130);
    // The last block has stacks side by side, each counted from 2490: the two invoice check boxes
    // share the first row, while the partialities box and the first custom text share the second.
    EXPECT_EQ(top(c, "chkInvoiceRequested"), 2490 + 60);
    EXPECT_EQ(top(c, "chkPartialities"), 2850 + 60);
    EXPECT_EQ(top(c, "chkInvoiceRequestedForPublicCustomer"), 2490 + 60);
    EXPECT_EQ(top(c, "txtCustom1"), 2850);
    // The last row starts at 2850 and is 360 high, which closes the footer at 3210.
    EXPECT_EQ(c.at("picFooter").Height, 3210);

    EditorControls empty = editor::editorControls();
    // The frame itself is left alone because its height is what gets measured. The rfind call with
    // position 0 tests whether the name begins with "lbl".
    for (const std::string& name : empty.names())
        if (name != "picFooter" && name.rfind("lbl", 0) != 0) empty.show(name, false);
    editor::RearrangeControlsFooter(empty);
    // The counters' labels stay: the footer holds the last of them ("Uds." at 1110, 225 tall) whole.
    EXPECT_EQ(empty.at("picFooter").Height, 1110 + 225 + 60);
    // Once these captions are hidden as well, no row is left to hold, and the height falls back to
    // 330, where the columns would start.
    for (const char* name : {"lblCost(0)", "lblVolume(0)", "lblUnits(0)"}) empty.show(name, false);
    editor::RearrangeControlsFooter(empty);
    EXPECT_EQ(empty.at("picFooter").Height, 330);
}

TEST(FooterLayout, HeightsFitTheEditorByThePaymentParameter) {
    constexpr std::int32_t H = 10500;
    struct Case {
        const char* what;
        std::int32_t payment, footer;
        bool balanceShown;
        std::int32_t footerAfter, balanceAfter, tabs, totalsAfter;
    };
    // Totals 1695 high, balance 600 (b = 660), tab strip at 4080.
    const Case cases[] = {
        // Stretched to the totals, then to what the totals and the balance need (1695 + 645).
        {"payment 0, footer lower than the totals", 0, 1000, true, 2340, 600, 10500 - 4080 - 1695 - 320, 1695},
        {"payment 0, footer higher", 0, 2400, true, 2400, 645, 10500 - 4080 - 2400 - 320, 1695},
        {"payment 1, footer lower than T + b", 1, 1000, true, 1695 + 660, 600, 10500 - 4080 - 1695 - 660 - 320, 1695},
        {"payment 1, footer at least T + b", 1, 3000, true, 3000, 3000 - 1695 - 60, 10500 - 4080 - 3000 - 320, 1695},
        {"balance hidden, footer higher than the totals", 0, 2400, false, 2400, 645, 10500 - 4080 - 2400 - 320, 2400},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EditorControls c = editor::editorControls();
        c.at("picFooter").Height = k.footer;
        c.show("picBalance", k.balanceShown);
        editor::ResizeFooterHeight(c, H, k.payment);
        const std::int32_t tabs = c.at("SSTab1").Height;
        EXPECT_EQ(tabs, k.tabs);
        // The strip is counted with the footer's height as it was before the call. In the first
        // case that gives 4405, although the footer itself ends up 2340 high.
        if (k.payment == 0) {
            EXPECT_EQ(tabs, H - 4080 - std::max(k.footer, 1695) - 320);
        }
        EXPECT_EQ(c.at("picFooter").Height, k.footerAfter);
        EXPECT_EQ(c.at("picBalance").Height, k.balanceAfter);
        EXPECT_EQ(c.at("picTotals").Height, k.totalsAfter);
        EXPECT_EQ(top(c, "picTotals"), 4080 + tabs + 60);
        EXPECT_EQ(top(c, "picFooter"), top(c, "picTotals"));
        // The balance's place is counted from the totals' own 1695, even in the case where the
        // hidden balance lets the totals stretch to 2400.
        EXPECT_EQ(top(c, "picBalance"), top(c, "picTotals") + 1695 + 60);
        // A page's controls end above the strip's bottom by its row of tabs and its frames (450).
        EXPECT_EQ(c.at("jgdItems").Height, tabs - 30 - 450);
        EXPECT_EQ(c.at("jgdItemsIncapacidades").Height, tabs - c.at("jgdItemsIncapacidades").Top - 450);
        EXPECT_EQ(c.at("fraCFDI").Height, tabs - 60 - 450);
        EXPECT_EQ(c.at("txtComments").Height, tabs - c.at("txtComments").Top - 450);
    }
}

TEST(FooterLayout, AHeightAControlCannotTakeLeavesItAsItWas) {
    EditorControls c = editor::editorControls();
    const std::int32_t tabs = c.at("SSTab1").Height;
    // The strip's top of 4080 alone exceeds 3000.
    editor::ResizeFooterHeight(c, 3000, 1);  // far too short: the tab strip's height is negative
    EXPECT_EQ(c.at("SSTab1").Height, tabs);
    // The page's controls follow the height the strip really has, not the one it refused, so the
    // two stay in step.
    EXPECT_EQ(c.at("jgdItems").Height, tabs - 30 - 450);
    // The refusal is told by the return value, and the old height stays.
    EXPECT_FALSE(c.setHeight("picTotals", -15));
    EXPECT_EQ(c.at("picTotals").Height, 1695);
}

TEST(FooterLayout, PlacingAfterPaymentGrowsTheGridWhenTheBalanceIsHidden) {
    EditorControls shown = editor::editorControls();
    // In this layout the grid takes the height left by the panels: 10500 - 30 - 1695 - 200 - 660 =
    // 7915. A hidden balance gives back its 600 and the gap of 60, so the other form's grid is
    // 8575 high.
    editor::PlaceAfterPayment(shown, 10500);
    EditorControls hidden = editor::editorControls();
    hidden.show("picBalance", false);
    editor::PlaceAfterPayment(hidden, 10500);
    EXPECT_EQ(hidden.at("jgdItems").Height, shown.at("jgdItems").Height + 600 + 60);
    EXPECT_EQ(shown.at("jgdItems").Height, 10500 - 30 - 1695 - 200 - 660);
    EXPECT_EQ(shown.at("picFooter").Width, 13440 - 30 - 3900 - 30);
    EXPECT_EQ(top(shown, "picTotals"), 30 + shown.at("jgdItems").Height + 60);
    EXPECT_EQ(top(shown, "picFooter"), top(shown, "picTotals"));
    EXPECT_EQ(top(shown, "picBalance"), top(shown, "picTotals") + 1695 + 60);
}

namespace {

// A label column as wide as its widest shown label: the column's fields start that much further
// right and keep their right edge; a shorter text gives the form's places back.
TEST(TextFit, ALabelColumnTakesItsWidestShownText) {
    EditorControls c = editor::editorControls();
    // The form's label width is 1400, so this text needs 25 more: the fields start at 8525 instead
    // of 8500 and lose 25 of width, which keeps their right edge.
    c.at("lblCostCenter").TextWidth = 1425;
    c.at("lblCampaign").TextWidth = 3000;
    c.show("lblCampaign", false);  // a hidden label takes no room
    editor::FitTexts(c);
    // A second fit must not widen the column again, as the form's measures are the base each time.
    editor::FitTexts(c);
    EXPECT_EQ(c.at("lblSalesRep").Width, 1425);
    EXPECT_EQ(c.at("lblCostCenter").Width, 1425);
    EXPECT_EQ(c.at("cboCostCenter").Left, 8525);
    EXPECT_EQ(c.at("cboCostCenter").Left + c.at("cboCostCenter").Width, 8500 + 5040);
    EXPECT_EQ(c.at("dtpDateDelivery").Left + c.at("dtpDateDelivery").Width, 8500 + 1800);
    EXPECT_EQ(c.at("cboBusinessEntity").Left, 1320);  // another column
    // The text now needs less than the form gives, so the column returns to 1400 and not to 900.
    c.at("lblCostCenter").TextWidth = 900;
    editor::FitTexts(c);
    EXPECT_EQ(c.at("lblCostCenter").Width, 1400);
    EXPECT_EQ(c.at("cboCostCenter").Left, 8500);
    EXPECT_EQ(c.at("cboCostCenter").Width, 5040);
    // The totals' icons move with the amounts.
    c.at("lblLabelSubtotalConDescuento").TextWidth = 1695;
    editor::FitTexts(c);
    // The amounts move by 45, from 2050 to 2095, and keep their right edge at 3750.
    EXPECT_EQ(c.at("lblSubTotal").Left, 2095);
    EXPECT_EQ(c.at("lblSubTotal").Left + c.at("lblSubTotal").Width, 2050 + 1700);
    EXPECT_EQ(c.at("imgTax").Left, 1845);
}

// The counters stand at the footer's right edge as wide as their widest texts; the rate and the
// language end before them, and take their form's width back when there is room.
TEST(TextFit, TheFootersCountersStandAtItsRightEdge) {
    EditorControls c = editor::editorControls();
    c.at("picFooter").Width = 9335;
    c.at("lblCost(0)").TextWidth = 600;
    c.at("lblUnits(1)").TextWidth = 1035;
    editor::FitTexts(c);
    for (const char* value : {"lblCost(1)", "lblVolume(1)", "lblUnits(1)"}) {
        // The widest value sets one width for all three: 9335 - 120 - 1035 = 8180. The checks
        // below go on leftwards from there: captions at 7570, then a gap of 100, so the rate
        // button ends at 7470 and starts at 7140.
        EXPECT_EQ(c.at(value).Left, 9335 - 120 - 1035) << value;
        EXPECT_EQ(c.at(value).Width, 1035) << value;
    }
    EXPECT_EQ(c.at("lblVolume(0)").Left, 8180 - 10 - 600);
    EXPECT_EQ(c.at("cmdCurrencyRate").Left, 7570 - 100 - 330);
    EXPECT_EQ(c.at("txtCurrencyRate").Width, 7140 - 5800);
    EXPECT_EQ(c.at("cboLanguage").Width, 7470 - 5800);
    // A whole-width row at the counters' height ends before them too; one below them keeps its width.
    c.at("cboUsoCFDIReceptor").Top = 1050;
    // The lowest counter caption ends at 1110 + 225 = 1335. A row at 1050 would run into it, while
    // one at 1410 is clear.
    c.at("cboFormaDePago").Top = 1410;
    editor::FitTexts(c);
    EXPECT_EQ(c.at("cboUsoCFDIReceptor").Width, 7470 - 1600);
    EXPECT_EQ(c.at("cboFormaDePago").Width, 6900);
    // With this much room the form's widths are the upper limit: the fields do not grow beyond
    // them.
    c.at("picFooter").Width = 20000;
    editor::FitTexts(c);
    EXPECT_EQ(c.at("cmdCurrencyRate").Left, 8170);
    EXPECT_EQ(c.at("txtCurrencyRate").Width, 2370);
    EXPECT_EQ(c.at("cboLanguage").Width, 2700);
    EXPECT_EQ(c.at("cboUsoCFDIReceptor").Width, 6900);
}

}  // namespace
