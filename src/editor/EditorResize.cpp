/*
 * Fits the editor's controls to a new size and decides when the CFDi fields are shown or enabled.
 * UserControl_Resize works from the outside in: the tab strip takes its width from the editor,
 * then the comments, totals, footer and grids take theirs from the strip. Moving a step ahead of
 * the one it reads from would lay it out with the old measures.
 */
#include "editor/EditorResize.h"

#include "editor/HeaderLayout.h"
#include "editor/PassOver.h"
#include "editor/TextFit.h"
#include "editor/TotalsLayout.h"
#include "model/DocumentKinds.h"
#include "platform/engine/CatalogueIds.h"

namespace editor {

namespace {

// What a control on a tab page leaves of the tab strip's width: its left margin, the margin on the
// right and the strip's frames on both sides, so that it ends inside the page.
constexpr std::int32_t kTabPageInset = 150;

}  // namespace

// Document kinds not listed give false, so a new kind shows no payment fields until it is added
// here.
bool cfdiPaymentFields(std::int32_t documentTypeID) noexcept {
    switch (documentTypeID) {
        case model::DocKind::Invoice:
        case model::DocKind::CreditNote:
        case model::DocKind::LeaseReceipt:
        case model::DocKind::FeeReceipt:
        case model::DocKind::Expense:
        case model::DocKind::DebitNote:
        case model::DocKind::Return:
        case model::DocKind::ExpenseToVerify:
            return true;
        default:
            return false;
    }
}

void SetControlsAnexo20v33(EditorControls& c, bool paymentFields) {
    for (const char* name : {"lblUsoCFDIReceptor", "cboUsoCFDIReceptor", "lblFormaDePago", "cboFormaDePago",
                             "lblPaymentCondition", "cboPaymentCondition"})
        c.show(name, paymentFields);
}

void UserControl_Resize(EditorControls& c, const EditorSize& size) {
    passOver([&] {
        const std::int32_t partyTop = c.at("cboBusinessEntity").Top;
        // The three combos line up with cboBusinessEntity, so moving that one moves them all.
        for (const char* name : {"cboDepotFrom", "cboDepotTo", "cboFinancialEntity"}) c.at(name).Top = partyTop;
        c.at("lblDepotTo").Top = c.at("lblBusinessEntityType").Top;
    });
    passOver([&] {
        ArrangeTotalsPanel(c);
        ResizeFooterHeight(c, size.Height, size.Payment);
    });
    passOver([&] { c.at("picTitle(0)").Width = size.Width; });
    passOver([&] {
        EditorControl& tabs = c.at("SSTab1");
        // With a Width of 13680 and a Left of 100, the strip becomes 13330 wide.
        tabs.Width = size.Width - tabs.Left - 250;
    });
    // A reference, not a copy: the steps below see the width just set.
    const EditorControl& tabs = c.at("SSTab1");
    passOver([&] {
        EditorControl& comments = c.at("txtComments");
        comments.Left = 90;
        comments.Width = tabs.Width - 90 - 90;
    });
    passOver([&] {
        EditorControl& totals = c.at("picTotals");
        // The panel's right edge ends 15 twips inside the strip's, and picBalance shares its left
        // edge.
        totals.Left = tabs.Left + tabs.Width - totals.Width - 15;
        c.at("picBalance").Left = totals.Left;
    });
    // Needs the final strip width. size.Totals multiplies the panel's width, so 0 lets the footer
    // run almost the full strip.
    passOver([&] { c.at("picFooter").Width = tabs.Width - size.Totals * c.at("picTotals").Width - 75; });
    passOver([&] { FitTexts(c); });
    passOver([&] { ArrangeStatusLabels(c); });
    passOver([&] {
        for (const char* name : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"})
            c.at(name).Width = tabs.Width - kTabPageInset;
    });
    passOver([&] { c.at("fraCFDI").Width = tabs.Width - kTabPageInset; });
    passOver([&] {
        EditorControl& warning = c.at("picWarningTotalXML");
        warning.Left = size.WindowWidth / 2 - warning.Width / 2;
        // Centred on the window, not the editor, in a height reduced by 2500: a window 10500 high
        // and a warning 1000 high give (10500 - 2500) / 2 - 500 = 3500.
        warning.Top = (size.WindowHeight - 2500) / 2 - warning.Height / 2;
    });
}

void placeAdditionalFields(EditorControls& c) {
    for (const char* name : {"lblCustom2", "lblCustom3", "lblCustom4"}) c.at(name).Left = 180;
    for (const char* name : {"txtCustom2", "txtCustom3", "txtCustom4"}) c.at(name).Left = 2010;
}

bool cfdiListsEnabled(std::int32_t cfdStatusID, std::int32_t documentID) noexcept {
    // A document with id 0 keeps its lists enabled even when the status passed in is stamped.
    return cfdStatusID != engine::cfdStatus::kStamped || documentID == 0;
}

}  // namespace editor
