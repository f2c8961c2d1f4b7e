// The depot and folio series rules without widgets: the depot change's steps, the series list
// and the selection of a stored series, the series typing filter and the document's depot.
#include <gtest/gtest.h>

#include "editor/DepotSeries.h"

namespace {

using editor::DepotChange;
using editor::DepotChangeSteps;

// Each row is one change of depot with all the steps it must answer, so a step that turns on where
// it shouldn't also fails.
TEST(DepotSeries, TheDepotChangesSteps) {
    struct Case {
        const char* what;
        DepotChange change;
        bool stop, allowed, rowsZero, ask, refused, restore;
        std::int32_t restoreDepot;
    };
    // The common start: data loaded and lines present. The rows below change only the facts they
    // are about.
    auto loaded = [](std::int32_t onFocus, bool chosen, std::int32_t depot) {
        DepotChange c;
        c.dataLoaded = true;
        c.depotOnFocus = onFocus;
        c.hasLines = true;
        c.depotChosen = chosen;
        c.depot = depot;
        return c;
    };
    // Without the module flag this change would be refused; with it, everything stops, with no
    // refusal and nothing restored.
    DepotChange xml = loaded(1, true, 2);
    xml.xmlReceivedModule = true;
    DepotChange canSwitch = loaded(1, true, 2);
    canSwitch.canSwitchWithProducts = true;
    canSwitch.lineDepotShown = true;
    DepotChange hidden = canSwitch;
    hidden.lineDepotShown = false;
    // With no depot left there is nothing to put into the lines, so new rows get depot zero and
    // the replace question is skipped although the line column is shown.
    DepotChange cleared = canSwitch;
    cleared.depotChosen = false;
    cleared.depot = 0;
    // -1 stands for "no lines when focused" and lets the change through even though lines exist
    // now.
    DepotChange noLinesOnFocus = loaded(-1, true, 2);
    DepotChange notLoaded = loaded(1, true, 2);
    notLoaded.dataLoaded = false;
    // Choosing the same depot again is restored quietly, without a refusal. Lines with no depot on
    // focus restore 0.
    const std::vector<Case> cases = {
        {"module of received XML", xml, true, false, false, false, false, false, 0},
        {"another depot with lines", loaded(1, true, 2), false, false, false, false, true, true, 1},
        {"the same depot again", loaded(1, true, 1), false, false, false, false, false, true, 1},
        {"lines but no depot on focus", loaded(0, true, 2), false, false, false, false, true, true, 0},
        {"allowed with the line column shown", canSwitch, false, true, false, true, false, false, 0},
        {"allowed with the line column hidden", hidden, false, true, false, false, false, false, 0},
        {"allowed, no depot left", cleared, false, true, true, false, false, false, 0},
        {"no lines when focused", noLinesOnFocus, false, true, false, false, false, false, 0},
        {"before the load ends", notLoaded, false, true, false, false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DepotChangeSteps s = editor::depotChangeSteps(c.change);
        EXPECT_EQ(s.stop, c.stop);
        EXPECT_EQ(s.allowed, c.allowed);
        EXPECT_EQ(s.newRowsDepotZero, c.rowsZero);
        EXPECT_EQ(s.askReplace, c.ask);
        EXPECT_EQ(s.refused, c.refused);
        EXPECT_EQ(s.restore, c.restore);
        EXPECT_EQ(s.restoreDepot, c.restoreDepot);
    }
    // With no lines the answer is -1 whatever the depot; with lines and no choice it is 0. The two
    // must stay apart, since depotChangeSteps allows the first and refuses the second.
    EXPECT_EQ(editor::depotOnFocus(false, true, 4), -1);
    EXPECT_EQ(editor::depotOnFocus(true, false, 0), 0);
    EXPECT_EQ(editor::depotOnFocus(true, true, 4), 4);
}

TEST(DepotSeries, SeriesListAndStoredSeries) {
    // The match ignores case and outer blanks. The empty row put in front moves "A" from 0 to 1.
    const editor::FolioPrefixList kept = editor::folioPrefixList({"A", "B"}, " a ");
    EXPECT_EQ(kept.entries, (std::vector<std::string>{"", "A", "B"}));
    EXPECT_EQ(kept.selected, 1);
    EXPECT_EQ(editor::folioPrefixList({"A", "a"}, "A").selected, 2);  // a later equal row wins
    EXPECT_EQ(editor::folioPrefixList({"B"}, "A").selected, -1);
    EXPECT_EQ(editor::folioPrefixList({}, "").entries, std::vector<std::string>{""});

    const std::vector<std::string> entries = {"", "A", "X"};
    const editor::FolioPrefixChoice x = editor::selectFolioPrefix(entries, "x");
    EXPECT_EQ(x.index, 2);
    EXPECT_FALSE(x.add);
    const editor::FolioPrefixChoice z = editor::selectFolioPrefix(entries, "Z");
    // 3 is the position the series will have once it is added at the end.
    EXPECT_EQ(z.index, 3);
    EXPECT_TRUE(z.add);
    // An empty list gives no selection even for a real series.
    EXPECT_EQ(editor::selectFolioPrefix({}, "A").index, -1);
    EXPECT_EQ(editor::selectFolioPrefix(entries, "").index, -1);
}

TEST(DepotSeries, TheSeriesFilterAndTheDocumentsDepot) {
    struct Key {
        int typed, kept;
    };
    // Letters come out in upper case, 0 drops the key, and 13 and 8 pass unchanged.
    for (const Key k : {Key{'b', 'B'}, Key{'1', 0}, Key{'-', 0}, Key{'C', 'C'}, Key{0xF1, 0xD1}, Key{0xD1, 0xD1},
                        Key{0xE1, 0}, Key{' ', 0}, Key{13, 13}, Key{8, 8}})
        EXPECT_EQ(editor::folioPrefixKey(k.typed), k.kept) << k.typed;
    // This call and the last one differ only in the first argument, which therefore decides
    // between the two depots.
    EXPECT_EQ(editor::documentDepot(47, 1, 1, 2), 2);
    EXPECT_EQ(editor::documentDepot(17, 3, 1, 2), 2);
    EXPECT_EQ(editor::documentDepot(18, 4, 1, 2), 2);
    EXPECT_EQ(editor::documentDepot(5, 1, 1, 2), 1);
}

}  // namespace
