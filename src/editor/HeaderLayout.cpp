/*
 * Computes positions and widths for the header and the title bar from which controls are visible
 * and, in the title bar, from the form's design positions. ArrangeHeaderControls carries two
 * running tops, y for the right column and t for the left, and puts the tab strip under whichever
 * ends lower. ArrangeStatusLabels sets the widths first and then places each item from the right
 * edge of the one before, so its steps depend on their order. Both have to run again when a
 * control is shown or hidden.
 */
#include "editor/HeaderLayout.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "editor/EditorForm.h"

namespace editor {

namespace {

constexpr std::int32_t kPitch = 360;
constexpr std::int32_t kLabelDrop = 60;

struct HeaderField {
    const char* field;
    const char* label;
};

// The order of the rows is the order on screen, from top to bottom.
constexpr HeaderField kHeaderRight[] = {
    {"cboSalesRep", "lblSalesRep"},         {"cboDepot", "lblDepot"},     {"cboCostCenter", "lblCostCenter"},
    {"cboStatusExtra", "lblStatusExtra"},   {"cboProject", "lblProject"}, {"cboCampaign", "lblCampaign"},
    {"cboVehicle", "lblVehicle"},           {"cboZone", "lblZone"},       {"cboCustom", "lblCustomCbo"},
    {"dtpDateDelivery", "lblDateDelivery"},
};

constexpr const char* kHeaderLeft[] = {"cboBusinessEntityDepot", "txtTitle", "picPeriodFromTo", "cboProductImport",
                                       "cboTender"};

}  // namespace

void ArrangeHeaderControls(EditorControls& c) {
    EditorControl& folio = c.at("lblFolio");
    // A hidden prefix box takes no room: with txtFolio at 3000, a prefix 600 wide and a label 500
    // wide, the label starts at 1810, or at 2410 without the prefix.
    folio.Left =
        c.at("txtFolio").Left - (c.visible("cboFolioPrefix") ? c.at("cboFolioPrefix").Width : 0) - folio.Width - 90;

    // The party row: the list, then its shown buttons, ending where the title box ends, so that
    // the list never runs under a button.
    {
        const EditorControl& title = c.at("txtTitle");
        // Works from right to left: a title box ending at 5000 and two shown buttons 300 wide put
        // the buttons at 4700 and 4400, and the list ends at 4400.
        std::int32_t right = title.Left + title.Width;
        for (const char* name : {"cmdAddressDelivery", "cmdFindBusinessEntity"}) {
            EditorControl& button = c.at(name);
            if (!button.Visible) continue;
            right -= button.Width;
            button.Left = right;
        }
        EditorControl& party = c.at("cboBusinessEntity");
        party.Width = right - party.Left;
    }

    std::int32_t y = 60;
    if (EditorControl& strip = c.at("picSupplierInvoice"); strip.Visible) {
        strip.Top = strip.Height + 75;
        y = strip.Top;
    }
    if (c.visible("lblUUID(0)")) {
        // The labels take a row of their own, and giving back 120 tightens the gap after it: from
        // y = 60 they stand at 480 and the first field at 720.
        y += 420;
        c.at("lblUUID(0)").Top = y;
        c.at("lblUUID(1)").Top = y;
        y -= 120;
    }
    for (const HeaderField& row : kHeaderRight) {
        EditorControl& field = c.at(row.field);
        if (!field.Visible) continue;
        y += kPitch;
        field.Top = y;
    }
    for (const HeaderField& row : kHeaderRight) c.at(row.label).Top = c.at(row.field).Top + kLabelDrop;
    c.at("chkExpressDelivery").Top = c.at("dtpDateDelivery").Top + kLabelDrop;

    // From here y is the top of the first free row, at least one row below the party list even
    // when the right column is empty.
    y = std::max(y + kPitch, c.at("cboBusinessEntity").Top + kPitch);
    std::int32_t t = c.at("cboBusinessEntity").Top;
    for (const char* name : kHeaderLeft) {
        EditorControl& field = c.at(name);
        if (!field.Visible) continue;
        t += kPitch;
        field.Top = t;
    }
    c.show("lblBusinessEntityDepot", c.visible("cboBusinessEntityDepot"));
    c.at("lblBusinessEntityDepot").Top = c.at("cboBusinessEntityDepot").Top + kLabelDrop;
    c.at("lblTitle").Top = c.at("txtTitle").Top + kLabelDrop;
    c.at("lblProductImport").Top = c.at("cboProductImport").Top + kLabelDrop;
    c.at("lblTender").Top = c.at("cboTender").Top + kLabelDrop;
    c.at("cmdOpenProductImport").Top = c.at("cboProductImport").Top;
    c.at("cmdOpenTender").Top = c.at("cboTender").Top;

    // The document date closes the left column, so the tab strip never covers it.
    if (EditorControl& date = c.at("dtpDateDocument"); date.Visible) {
        t += kPitch;
        date.Top = t;
    }
    c.at("lblDateDocument").Top = c.at("dtpDateDocument").Top + kLabelDrop;

    // With the party list at 420, three shown left fields and the date, the date stands at 1860
    // and t becomes 2220; the tab strip goes there unless y is larger.
    t += kPitch;
    c.at("SSTab1").Top = std::max(y, t);

    EditorControl& labels = c.at("picLabels");
    // The strip is placed first because the source label's width is measured up to its new left
    // edge, less 60.
    labels.Left = c.at("picFooter").Width - labels.Width - 120;
    EditorControl& source = c.at("lblSourceDocument");
    source.Width = labels.Left - source.Left - 60;
}

void ArrangeStatusLabels(EditorControls& c) {
    // The caption, the badges and the cancelled mark as wide as their texts; each item after the
    // caption starts where the one before it ends, as far apart as the form has them, and never
    // left of its place on the form.
    const auto design = [](const char* name) {
        // A name the form does not know gets a design of zeros, so the calculations below still
        // work.
        const EditorFormControl* f = editorFormControl(name);
        return f ? *f : EditorFormControl{name, ControlKind::Label, "", 0, 0, 0, 0, "", "", false};
    };
    const auto right = [&c](const char* name) { return c.at(name).Left + c.at(name).Width; };
    // Widths come before positions, since right() reads them; a hidden label falls back to its
    // design width.
    for (const char* name : {"lblTitleGeneral", "lblStatusPaid", "lblStatusDelivered", "lblCancelled"})
        c.at(name).Width = std::max(design(name).width, c.visible(name) ? c.at(name).TextWidth : 0);
    const char* const chain[] = {"lblTitleGeneral", "imgStatusPaid", "lblStatusPaid", "imgStatusDelivered",
                                 "lblStatusDelivered"};
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        const EditorFormControl before = design(chain[i - 1]), item = design(chain[i]);
        // The design gap is added to the current right edge: if the caption was designed to end at
        // 1100 and the image to start at 1200, a caption now ending at 1600 puts the image at
        // 1700.
        c.at(chain[i]).Left = std::max(item.left, right(chain[i - 1]) + item.left - (before.left + before.width));
    }

    EditorControl& cancelled = c.at("lblCancelled");
    cancelled.Top = 30;
    const EditorFormControl mark = design("lblCancelled"), delivered = design("lblStatusDelivered");
    // The mark takes the place of the first hidden badge, so the chain above must already be
    // settled.
    if (!c.visible("lblStatusPaid"))
        cancelled.Left = c.at("imgStatusPaid").Left;
    else if (!c.visible("lblStatusDelivered"))
        cancelled.Left = c.at("imgStatusDelivered").Left;
    else
        cancelled.Left =
            std::max(mark.left, right("lblStatusDelivered") + mark.left - (delivered.left + delivered.width));

    // The validated check box after the last shown item.
    const EditorFormControl validated = design("chkValidated");
    // With nothing shown last stays 0, and the check box keeps its design place through the max
    // below.
    std::int32_t last = 0;
    for (const char* name : {"lblStatusPaid", "lblStatusDelivered", "lblCancelled"})
        if (c.visible(name)) last = std::max(last, right(name));
    c.at("chkValidated").Left = std::max(validated.left, last + validated.left - (mark.left + mark.width));
}

}  // namespace editor
