// The parameter step as a whole over rows already read: the closing steps run for a module
// without rows and after rows that could not be read (reported once), keys beginning with
// "item" go to the item rules only, and the window flags carry the switches of their rows.
#include <gtest/gtest.h>

#include "editor/EditorForm.h"
#include "editor/ParameterApplication.h"

namespace {

using editor::ParameterData;
using editor::ParameterRow;

struct StepRun {
    editor::EditorControls c = editor::editorControls();
    std::vector<std::string> reports;
    editor::ParameterState state;

    void apply(const ParameterData& data, const editor::ItemRules& items = {}) {
        editor::EditorContext ctx;
        ctx.Height = editor::kEditorHeight;
        state = editor::ApplyModuleParametersToControls(
            c, data, 1, ctx, [this](const std::string& text) { reports.push_back(text); }, items);
    }
};

ParameterRow row(const char* key, const char* value) { return {key, rt::Variant(value), false, 0}; }

}  // namespace

TEST(ParameterApplication, WithoutRowsOrWithUnreadableRowsOnlyTheClosingStepsRun) {
    for (const char* failure : {"", "no such table: engSecurityFunctionality"}) {
        SCOPED_TRACE(failure);
        StepRun run;
        ParameterData data;
        data.Failure = failure;
        data.Parameters = {};
        run.apply(data);
        if (*failure)
            EXPECT_EQ(run.reports, std::vector<std::string>{failure});
        else
            EXPECT_TRUE(run.reports.empty());
        // The line-discount row is hidden (neither discount flag), the totals restacked.
        EXPECT_FALSE(run.c.visible("lblDiscountLineLabel"));
        EXPECT_FALSE(run.c.visible("imgDiscountLine"));
        EXPECT_FALSE(run.c.visible("lblLabelSubtotalConDescuento"));
        EXPECT_EQ(run.c.at("lblLabelTax").Top, 240);
        EXPECT_EQ(run.c.at("picTotals").Height, 855);
        EXPECT_TRUE(run.state.WindowFlags.empty());
    }
}

TEST(ParameterApplication, ItemKeysInAnyCaseGoToTheItemRulesAndTheirErrorsAreSilent) {
    StepRun run;
    ParameterData data;
    data.Parameters = {row("ItemLot", "1"), row("itemDescription", "0"), row("ITEMTOTAL", "1"), row("Title", "0"),
                       row("Item", "1"),    row("ItemDiscountPerc", "1")};
    std::vector<std::string> seen;
    editor::ItemRules items;
    items.row = [&](editor::EditorControls&, const ParameterRow& r, bool on, editor::ParameterState& s) {
        seen.push_back(r.ParameterKey + (on ? "=on" : "=off"));
        if (r.ParameterKey == "ItemDiscountPerc") s.LineDiscount = on;
        if (r.ParameterKey == "ITEMTOTAL") throw std::runtime_error("no such column");
    };
    run.apply(data, items);
    EXPECT_EQ(seen, (std::vector<std::string>{"ItemLot=on", "itemDescription=off", "ITEMTOTAL=on", "Item=on",
                                              "ItemDiscountPerc=on"}));
    EXPECT_TRUE(run.reports.empty());
    EXPECT_FALSE(run.c.visible("txtTitle"));
    // The line-discount flag alone shows the line-discount row.
    EXPECT_TRUE(run.c.visible("lblDiscountLineLabel"));
    EXPECT_TRUE(run.c.visible("lblLabelSubtotalConDescuento"));
}

TEST(ParameterApplication, CommandRowsSetTheWindowFlagsAndUnknownKeysChangeNothing) {
    StepRun run;
    ParameterData data;
    data.Parameters = {row("GenerateDelivery", "1"), row("CopyToSale", "0"), row("ShowPrintBarcode", "2"),
                       row("generatedelivery", "0"), row("NoSuchKey", "1")};
    run.apply(data);
    EXPECT_EQ(
        run.state.WindowFlags,
        (std::map<std::string, bool>{{"GenerateDelivery", true}, {"CopyToSale", false}, {"ShowPrintBarcode", true}}));
}

TEST(ParameterApplication, AnErrorInARuleIsReportedAndTheNextRowFollows) {
    StepRun run;
    ParameterData data;
    data.Parameters = {row("Title", "0"), row("Totals", "0")};
    run.c = editor::EditorControls();  // an editor without the title's controls
    for (const char* name : {"picTotals", "lblDiscountLineLabel", "lblDiscountLine", "imgDiscountLine"})
        run.c.add(name);
    run.apply(data);
    ASSERT_FALSE(run.reports.empty());
    EXPECT_EQ(run.reports.front(), "El editor no tiene el control lblTitle.");
    EXPECT_FALSE(run.c.visible("picTotals"));
}

TEST(ParameterApplication, WhereTwoRowsTouchAControlTheLaterRowDecides) {
    // The rows come in the order the database returns them; this one returns a module's rows by
    // key, so the order "ShowSerie" before "ShowFolio" is given here directly.
    struct Case {
        std::vector<ParameterRow> rows;
        bool series, seriesBound, folio;
    };
    const Case cases[] = {
        {{row("ShowFolio", "0"), row("ShowSerie", "1")}, true, false, false},
        {{row("ShowSerie", "1"), row("ShowFolio", "0")}, false, false, false},
        {{row("ShowFolio", "1"), row("ShowSerie", "0")}, false, false, true},
        {{row("ShowDateDocDelivery", "1"), row("ShowDateDocDelivery ", "0")}, true, true, true},
    };
    for (const Case& k : cases) {
        StepRun run;
        ParameterData data;
        data.Parameters = k.rows;
        run.apply(data);
        SCOPED_TRACE(k.rows.front().ParameterKey);
        if (k.rows.front().ParameterKey == "ShowDateDocDelivery") {
            EXPECT_FALSE(run.c.visible("dtpDateDocDelivery"));
            EXPECT_FALSE(run.c.at("dtpDateDocDelivery").Bound);
            continue;
        }
        EXPECT_EQ(run.c.visible("cboFolioPrefix"), k.series);
        EXPECT_EQ(run.c.at("cboFolioPrefix").Bound, k.seriesBound);
        EXPECT_EQ(run.c.visible("txtFolio"), k.folio);
        EXPECT_EQ(run.c.visible("lblFolio"), k.folio);
    }
}
