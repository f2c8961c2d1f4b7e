/*
 * Stacks the rows of the panels under the tab strip and then shares out the editor's height among
 * them. ArrangeTotalsPanel places the totals from the top down, then has the header arranged and
 * calls RearrangeControlsFooter, which stacks the footer and ends with FitTexts.
 * ResizeFooterHeight and PlaceAfterPayment work on the resulting panel heights, so they give a
 * proper fit only after the rows are arranged. All state lives in the controls: visibility decides
 * which rows take room, and each step reads heights and tops left by the one before.
 */
#include "editor/TotalsLayout.h"

#include <algorithm>
#include <cstdlib>

#include "editor/HeaderLayout.h"
#include "editor/PassOver.h"
#include "editor/TextFit.h"

namespace editor {

namespace {

constexpr std::int32_t kTotalsPitch = 210;
constexpr std::int32_t kFooterPitch = 360;
constexpr std::int32_t kFooterStart = 330;
// What the tab strip takes of its height besides a page's controls: the row of tabs and the
// frames, so that a control filling its page ends inside it.
constexpr std::int32_t kTabPageBottom = 450;

// The label's Visible flag alone decides whether the row takes up a place; amount and icon follow
// the label's top.
struct TotalsRow {
    const char* label;
    const char* amount;
    const char* icon;  // nullptr for none
};

constexpr TotalsRow kStackedRows[] = {
    {"lblLabelIEPS", "lblIEPS", "imgIEPS"},
    {"lblDiscountLineLabel", "lblDiscountLine", "imgDiscountLine"},
    {"lblLabelSubtotalConDescuento", "lblSubtotalconDescuento", nullptr},
    {"lblLabelTax", "lblTax", "imgTax"},
    {"lblLabelRetention", "lblRetention", "imgRetention"},
};

// The field's visibility decides for the whole row: when it is hidden, label and button are not
// moved and the next row takes the place.
struct FooterRow {
    const char* field;
    const char* label;   // nullptr for none
    const char* button;  // placed at the field's top; nullptr for none
};

constexpr FooterRow kFooterLeft[] = {
    {"dtpDateDocDelivery", "lblDateDocDelivery", nullptr},
    {"cboCurrency", "lblCurrency", nullptr},
    {"cboPaymentTerms", "lblPaymentTerms", nullptr},
};
constexpr FooterRow kFooterRight[] = {
    {"txtCurrencyRate", "lblCurrencyRate", "cmdCurrencyRate"},
    {"cboLanguage", "lblLanguage", nullptr},
};
// The CFDi receiver's use, payment method and form of payment show the SAT catalogue's long texts:
// rows of the footer's whole width.
constexpr FooterRow kFullWidth[] = {
    {"txtLegend", "lblLegend", nullptr},
    {"cboUsoCFDIReceptor", "lblUsoCFDIReceptor", nullptr},
    {"cboPaymentCondition", "lblPaymentCondition", nullptr},
    {"cboFormaDePago", "lblFormaDePago", nullptr},
    {"cboTransportedBy", "lblTransportedBy", "cmdTransportedBy"},
};
constexpr FooterRow kReferences[] = {
    {"txtCustomerReference", "lblCustomerReference", nullptr},
    {"txtCustom1", "lblCustom1", nullptr},
};

// Places a visible field at y (its label 60 lower, its button at the same top) and moves y on.
void placeRow(EditorControls& c, const FooterRow& row, std::int32_t& y) {
    if (!c.visible(row.field)) return;
    c.at(row.field).Top = y;
    if (row.label) c.at(row.label).Top = y + 60;
    if (row.button) c.at(row.button).Top = y;
    y += kFooterPitch;
}

}  // namespace

// Only visibility changes here; the rows close up or make room at the next ArrangeTotalsPanel.
void ShowTotalsRow(EditorControls& c, std::string_view row, bool visible) {
    if (row == "Retention") {
        for (const char* name : {"lblLabelRetention", "lblRetention", "imgRetention"}) c.show(name, visible);
    } else if (row == "Discount") {
        c.show("cmdGlobalDiscountPerc", visible);
    }
}

void ArrangeTotalsPanel(EditorControls& c) {
    passOver([&] {
        // The discounted subtotal makes sense only beside a discount line, so it copies that
        // line's visibility. This must precede the stacking, which skips hidden labels.
        const bool shown = c.visible("lblDiscountLineLabel");
        c.show("lblLabelSubtotalConDescuento", shown);
        c.show("lblSubtotalconDescuento", shown);
    });
    // The first visible row lands at 240 (30 + 210). With only the tax row shown, tax stands at
    // 240, the total at 450, and the panel becomes 855 high (450 + 405).
    std::int32_t top = 30;
    passOver([&] {
        for (const TotalsRow& row : kStackedRows) {
            EditorControl& label = c.at(row.label);
            if (!label.Visible) continue;
            top += kTotalsPitch;
            label.Top = top;
        }
    });
    passOver([&] { c.at("lblLabelTotal").Top = top + kTotalsPitch; });
    passOver([&] {
        for (const TotalsRow& row : kStackedRows) {
            const std::int32_t rowTop = c.at(row.label).Top;
            c.at(row.amount).Top = rowTop;
            if (row.icon) c.at(row.icon).Top = rowTop - 30;
        }
        c.at("lblTotal").Top = c.at("lblLabelTotal").Top;
    });
    passOver([&] { c.setHeight("picTotals", c.at("lblTotal").Top + 405); });
    passOver([&] { c.at("cmdGlobalDiscountPerc").Top = c.at("lblDiscountLineLabel").Top; });
    passOver([&] { ArrangeHeaderControls(c); });
    passOver([&] { RearrangeControlsFooter(c); });
}

void RearrangeControlsFooter(EditorControls& c) {
    c.at("txtLegend").Width = c.at("cboUsoCFDIReceptor").Width;
    std::int32_t L = kFooterStart;
    for (const FooterRow& row : kFooterLeft) placeRow(c, row, L);
    std::int32_t R = kFooterStart;
    for (const FooterRow& row : kFooterRight) placeRow(c, row, R);
    // Full-width rows start below the longer of the two columns. Three rows on the left end at
    // 1410 (330 + 3 * 360) and two on the right at 1050, so M is 1410.
    std::int32_t M = std::max(L, R);
    for (const FooterRow& row : kFullWidth) placeRow(c, row, M);
    if (c.visible("lblAdvertenciaComplementoDePago")) {
        c.at("lblAdvertenciaComplementoDePago").Top = M;
        M += kFooterPitch;
    }
    // Below the full-width rows three independent columns start at the same height: check boxes on
    // the left (L), one on the right (R), and the references (V).
    L = R = M;
    std::int32_t V = M;
    if (c.visible("chkInvoiceRequested")) {
        c.at("chkInvoiceRequested").Top = L + 60;
        L += kFooterPitch;
    }
    if (c.visible("chkPartialities")) {
        c.at("chkPartialities").Top = L + 60;
        L += kFooterPitch;
    }
    if (c.visible("chkInvoiceRequestedForPublicCustomer")) {
        c.at("chkInvoiceRequestedForPublicCustomer").Top = R + 60;
        R += kFooterPitch;
    }
    for (const FooterRow& row : kReferences) placeRow(c, row, V);
    // The counters on the right (cost, volume, units) stand whole inside the footer.
    std::int32_t counters = 0;
    for (const char* name : {"lblCost(0)", "lblVolume(0)", "lblUnits(0)"})
        if (c.has(name) && c.visible(name)) counters = std::max(counters, c.at(name).Top + c.at(name).Height + 60);
    // The tallest column or the counters set the height. FitTexts comes last because it compares
    // the tops just assigned with the counters' bottom.
    c.setHeight("picFooter", std::max({L, R, V, counters}));
    FitTexts(c);
}

void ResizeFooterHeight(EditorControls& c, std::int32_t H, std::int32_t p) {
    EditorControl& footer = c.at("picFooter");
    EditorControl& totals = c.at("picTotals");
    EditorControl& balance = c.at("picBalance");
    EditorControl& tabs = c.at("SSTab1");
    // T and b hold the heights on entry; the references above show the changed heights in the
    // later steps.
    const std::int32_t T = totals.Height;
    const std::int32_t b = balance.Height + 60;
    passOver([&] {
        // If the footer is lower than totals plus balance, it grows to their height; otherwise the
        // balance is stretched so that both end level with it. With T 1000, b 600 and p 1, a
        // footer of 900 becomes 1600, while one of 2000 gives a balance of 940 (2000 - 1000 - 60).
        if (footer.Height < T + std::abs(p) * b) {
            c.setHeight("picFooter", T + std::abs(p) * b);
            c.setHeight("SSTab1", H - tabs.Top - T - p * b - 320);
        } else {
            c.setHeight("picBalance", footer.Height - T - 60);
            c.setHeight("SSTab1", H - tabs.Top - footer.Height - 320);
        }
    });
    passOver([&] { c.setHeight("txtComments", tabs.Height - c.at("txtComments").Top - kTabPageBottom); });
    // The tops hang on the tab strip's new height, so they are set only after it; the footer
    // stands level with the totals.
    passOver([&] {
        totals.Top = tabs.Top + tabs.Height + 60;
        balance.Top = totals.Top + totals.Height + 60;
        footer.Top = totals.Top;
    });
    passOver([&] {
        for (const char* grid : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"})
            c.setHeight(grid, tabs.Height - c.at(grid).Top - kTabPageBottom);
    });
    passOver([&] {
        // Hidden panels need no room. If the balance is hidden and the footer is high enough, the
        // totals panel is stretched to the footer's height.
        const std::int32_t need = (totals.Visible ? totals.Height : 0) + (balance.Visible ? balance.Height + 45 : 0);
        if (footer.Height < need)
            c.setHeight("picFooter", need);
        else if (totals.Visible && !balance.Visible)
            c.setHeight("picTotals", footer.Height);
    });
    passOver([&] { c.setHeight("fraCFDI", tabs.Height - c.at("fraCFDI").Top - kTabPageBottom); });
}

void PlaceAfterPayment(EditorControls& c, std::int32_t height) {
    EditorControl& grid = c.at("jgdItems");
    EditorControl& totals = c.at("picTotals");
    EditorControl& balance = c.at("picBalance");
    EditorControl& footer = c.at("picFooter");
    // The grid gets what the panels leave, and its new height then fixes their tops. With height
    // 8000, grid top 1000, totals 1200 and a visible balance of 540, the grid is 5000 high, totals
    // start at 6060 and the balance at 7320, leaving 140 free below.
    c.setHeight("jgdItems", height - grid.Top - totals.Height - 200 - (balance.Visible ? balance.Height + 60 : 0));
    footer.Width = grid.Width - 30 - (totals.Visible ? totals.Width + 30 : 0);
    totals.Top = grid.Top + grid.Height + 60;
    footer.Top = totals.Top;
    balance.Top = totals.Top + totals.Height + 60;
}

}  // namespace editor
