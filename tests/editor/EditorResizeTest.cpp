// The editor's layout to its size at the design width 13680: the title bar spans it, the tab strip, grids, comments box
// and CFDi frame follow the tab strip's width, the totals panel ends 15 inside its right edge, the
// footer leaves room for the totals panel by the module parameter Totals, the alternate header
// fields take the party's row, and the XML total warning is centred on the window, 1250 above its
// middle.
#include <gtest/gtest.h>

#include "editor/EditorForm.h"
#include "editor/EditorResize.h"

namespace {

using editor::EditorControls;

TEST(EditorResize, WidthsAndPlacesFollowTheEditorsWidthAndTheTotalsParameter) {
    for (const int totals : {1, 0}) {
        SCOPED_TRACE(totals);
        EditorControls c = editor::editorControls();
        c.at("cboDepotTo").Top = 900;
        c.at("lblDepotTo").Top = 960;
        editor::EditorSize size;
        size.Width = editor::kEditorWidth;
        size.Height = editor::kEditorHeight;
        size.Totals = totals;
        size.WindowWidth = 15000;
        size.WindowHeight = 12000;
        editor::UserControl_Resize(c, size);
        const auto& tabs = c.at("SSTab1");
        EXPECT_EQ(tabs.Width, 13680 - tabs.Left - 250);
        // The title bar spans the editor; the grids end inside the tab page (its frames take 5 pixels).
        EXPECT_EQ(c.at("picTitle(0)").Width, 13680);
        for (const char* grid : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"}) {
            EXPECT_EQ(c.at(grid).Width, tabs.Width - 150) << grid;
            EXPECT_LE(c.at(grid).Left + c.at(grid).Width, tabs.Width - 5 * 15) << grid;
        }
        EXPECT_EQ(c.at("txtComments").Left, 90);
        EXPECT_EQ(c.at("txtComments").Width, tabs.Width - 180);
        EXPECT_EQ(c.at("fraCFDI").Width, tabs.Width - 150);
        const auto& panel = c.at("picTotals");
        EXPECT_EQ(panel.Left + panel.Width, tabs.Left + tabs.Width - 15);
        EXPECT_EQ(c.at("picBalance").Left, panel.Left);
        EXPECT_EQ(c.at("picFooter").Width, tabs.Width - totals * panel.Width - 75);
        for (const char* name : {"cboDepotFrom", "cboDepotTo", "cboFinancialEntity"})
            EXPECT_EQ(c.at(name).Top, c.at("cboBusinessEntity").Top) << name;
        EXPECT_EQ(c.at("lblDepotTo").Top, c.at("lblBusinessEntityType").Top);
        const auto& warning = c.at("picWarningTotalXML");
        EXPECT_EQ(warning.Left + warning.Width / 2, 7500);
        EXPECT_EQ(warning.Top + warning.Height / 2, 6000 - 1250);
    }
}

}  // namespace
