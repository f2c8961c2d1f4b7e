// The item grid of the editor panel in a document window of the demo invoice module: the
// module's item parameter rows, the window's settings and the engine's NF show or hide the real
// grid's columns and the footer and totals labels; the module's extra line columns and the
// addenda placeholders stand in the grid once per editor; the unit price takes its decimals.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/GridEventsController.h"
#include "editor/ui/InstallEditorWindows.h"
#include "editor/ui/LayoutController.h"
#include "editor/ui/ucGeneral.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "support/ServiceStandIns.h"

namespace {

using windowtest::kInvoices;

// Loads a real invoice window under different parameters, window values and engine defaults, and
// reads the resulting columns and labels back from the panel. Item rows and defaults are written
// before the window opens, while values of the window itself are set afterwards and need a second
// LoadData to take effect. The remaining tests edit a comment through a replaceable dialog
// service, count the added columns and work out the description's width.
class ItemGridPanel : public editortest::EditorWindow {
protected:
    // The module's item rows are exactly these (key, value).
    void itemRows(const std::vector<std::pair<const char*, const char*>>& list) {
        // Compares in lower case, so rows such as "itemLot" go too, and none of the module's
        // former item settings can influence a case.
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND lower(ParameterKey) LIKE 'item%'",
             {rt::Variant(kInvoices)});
        // Keys are stored exactly as spelled, because one case depends on the difference between
        // "itemLot" and "ItemLot".
        for (const auto& [key, value] : list)
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value, UserEditable) VALUES (?, ?, ?, 0)",
                 {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value)});
    }
    // The cast is not checked, so the control must exist and be this kind of grid.
    static ui::UnboundGrid& grid(editor::ucGeneral& p) { return *static_cast<ui::UnboundGrid*>(p.control("jgdItems")); }
    static ui::GridColumn& column(editor::ucGeneral& p, const char* key) {
        ui::GridColumn* c = grid(p).columnByKey(QString::fromUtf8(key));
        // Throws so that a misspelt key fails the test with its name, where a null column would
        // crash it.
        if (!c) throw std::logic_error(std::string("no column ") + key);
        return *c;
    }
    static bool columnShown(editor::ucGeneral& p, const char* key) { return column(p, key).Visible(); }
};

// A double-click on a line's Comments edits them through the installed comments dialog; without
// one, or when the user cancels, the cell keeps its text.
TEST_F(ItemGridPanel, TheCommentsDialogEditsALinesComments) {
    editor::ucGeneral& p = open(6);
    ui::UnboundGrid& g = p.grid();
    const int comments = g.columnIndex(QStringLiteral("Comments"));
    ASSERT_GT(comments, 0);
    g.setRow(1);
    // The cell is read by column index but made current by display position, hence the conversion.
    g.setCol(g.column(comments).Position());
    // A cell without a comment holds null, which is read as an empty text here and in the lambda
    // below.
    const std::string before = g.value(1, comments).isNull() ? std::string() : rt::CStr(g.value(1, comments));
    auto cell = [&] { return g.value(1, comments).isNull() ? std::string() : rt::CStr(g.value(1, comments)); };

    {
        // The block ends the life of this empty entry before the next dialog is installed.
        document::ScopedService<editor::CommentsDialogService> none(nullptr);
        p.gridEvents().jgdItems_DblClick();
        EXPECT_EQ(cell(), before);
    }

    std::vector<std::string> shown;
    // The dialog reads this flag by reference, so changing it between two double-clicks turns a
    // cancel into an accept.
    bool confirm = false;
    document::ScopedService<editor::CommentsDialogService> dialog(
        std::make_shared<testsupport::CommentsDialogFn>([&](std::string& text) {
            shown.push_back(text);
            // The text is changed even when the answer is a cancel, so the cell that stays as it
            // was shows that the returned flag decides and not the text.
            text = "Entregar por la tarde";
            return confirm;
        }));
    p.gridEvents().jgdItems_DblClick();
    EXPECT_EQ(cell(), before);
    confirm = true;
    p.gridEvents().jgdItems_DblClick();
    EXPECT_EQ(cell(), "Entregar por la tarde");
    // Both calls received the original comment: the text of the cancelled edit was not carried
    // into the second one.
    EXPECT_EQ(shown, (std::vector<std::string>{before, before}));
}

// The library's own dialog ("Comentarios"), as a user types into it: accepted, the line takes
// the text; cancelled, it keeps its own.
TEST_F(ItemGridPanel, TheCommentsCellIsEditedInTheCommentsDialog) {
    // Puts the library's own dialog in the service entry that the double-click looks up.
    editor::installEditorWindows();
    editor::ucGeneral& p = open(6);
    ui::UnboundGrid& g = p.grid();
    const int comments = g.columnIndex(QStringLiteral("Comments"));
    ASSERT_GT(comments, 0);
    g.setRow(1);
    g.setCol(g.column(comments).Position());
    auto cell = [&] { return g.value(1, comments).isNull() ? std::string() : rt::CStr(g.value(1, comments)); };
    // Both steps are prepared before the double-click, which runs the dialog to its end. The
    // result is the scripted user's output, used only to explain a failure.
    auto edit = [&](const char* text, const char* button) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        using Step = ui::ScriptedUser::DialogStep;
        user.addDialogStep({Step::Kind::Set, *ui::parseControlName("frmComments.txtComments"), text});
        user.addDialogStep({Step::Kind::Press, *ui::parseControlName(button), ""});
        // Active only within this call, so the second edit starts with a fresh user and its own
        // steps.
        ui::ScopedScriptedUser scoped(user);
        p.gridEvents().jgdItems_DblClick();
        return out.str();
    };
    // The quotation marks must reach the cell unchanged.
    const std::string accepted = edit("Entregar \"en obra\"", "frmComments.cmdOK");
    EXPECT_EQ(cell(), "Entregar \"en obra\"") << accepted;
    const std::string cancelled = edit("otra cosa", "frmComments.cmdCancel");
    EXPECT_EQ(cell(), "Entregar \"en obra\"") << cancelled;
}

TEST_F(ItemGridPanel, ItemRowsWindowSettingsAndNfShapeTheGrid) {
    using Check = std::function<void(editor::ucGeneral&)>;
    // One situation: the item rows, the window's values by property name, the NF default, and the
    // check to run on the loaded panel.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> rows;
        std::map<std::string, rt::Variant> window;  // the window's values, before the load
        bool nf;
        Check check;
    };
    const std::vector<Case> cases = {
        {"ItemDate on",
         {{"ItemDate", "1"}},
         {},
         false,
         [](editor::ucGeneral& p) { EXPECT_TRUE(columnShown(p, "DateItem")); }},
        {"ItemDate off",
         {{"ItemDate", "0"}},
         {},
         false,
         [](editor::ucGeneral& p) { EXPECT_FALSE(columnShown(p, "DateItem")); }},
        {"ItemExpenseTypeID on",
         {{"ItemExpenseTypeID", "1"}},
         {},
         false,
         [](editor::ucGeneral& p) {
             // The id column stays hidden in both cases; the parameter shows the name and the
             // percentage instead.
             EXPECT_FALSE(columnShown(p, "ExpenseTypeID"));
             EXPECT_TRUE(columnShown(p, "DeductiblePerc"));
             EXPECT_TRUE(columnShown(p, "ExpenseName"));
         }},
        {"ItemExpenseTypeID off",
         {{"ItemExpenseTypeID", "0"}},
         {},
         false,
         [](editor::ucGeneral& p) {
             EXPECT_FALSE(columnShown(p, "ExpenseTypeID"));
             EXPECT_FALSE(columnShown(p, "DeductiblePerc"));
             EXPECT_FALSE(columnShown(p, "ExpenseName"));
         }},
        {"ItemLot on, UseLot false",
         {{"ItemLot", "1"}},
         {{"UseLot", rt::Variant(false)}},
         false,
         [](editor::ucGeneral& p) {
             // The parameter alone is not enough: the window's UseLot must be true as well.
             EXPECT_FALSE(columnShown(p, "Lot"));
             EXPECT_FALSE(columnShown(p, "ExpirationDate"));
         }},
        {"ItemLot on, UseLot true",
         {{"ItemLot", "1"}},
         {{"UseLot", rt::Variant(true)}},
         false,
         [](editor::ucGeneral& p) {
             EXPECT_TRUE(columnShown(p, "Lot"));
             EXPECT_TRUE(columnShown(p, "ExpirationDate"));
         }},
        {"itemLot in another case: the general rule only",
         {{"itemLot", "1"}},
         {{"UseLot", rt::Variant(true)}},
         false,
         [](editor::ucGeneral& p) {
             // Lot shows because what follows the prefix names that column whatever its case, but
             // the expiration date comes along only with the exact spelling "ItemLot".
             EXPECT_TRUE(columnShown(p, "Lot"));
             EXPECT_FALSE(columnShown(p, "ExpirationDate"));
         }},
        {"a remainder that names no column",
         {{"ItemNoSuchColumn", "1"}, {"ItemIEPS", "0"}},
         {},
         false,
         [](editor::ucGeneral& p) {
             // An unknown column name is passed over without harm to the others; the loop below
             // would also report any message about it.
             EXPECT_TRUE(columnShown(p, "Description"));
             EXPECT_FALSE(columnShown(p, "Comments"));
         }},
        {"no ItemTaxTypeID row, supplier document",
         {{"ItemIEPS", "1"}},
         {{"DocRecipient", rt::Variant(2)}},
         false,
         [](editor::ucGeneral& p) {
             // ItemIEPS is on, yet its columns stay hidden in a supplier document without an
             // ItemTaxTypeID row.
             EXPECT_FALSE(columnShown(p, "IEPSAmount"));
             EXPECT_FALSE(columnShown(p, "IVABase"));
             EXPECT_FALSE(columnShown(p, "IEPSPerc"));
             EXPECT_TRUE(shown(p, "lblLabelTax"));
         }},
        {"ItemTaxTypeID on, supplier document",
         {{"ItemTaxTypeID", "1"}},
         {{"DocRecipient", rt::Variant(2)}},
         false,
         [](editor::ucGeneral& p) {
             EXPECT_TRUE(columnShown(p, "IVABase"));
             EXPECT_TRUE(columnShown(p, "TaxTypeID"));
             EXPECT_TRUE(shown(p, "lblLabelTax"));
             EXPECT_TRUE(shown(p, "imgTax"));
         }},
        {"NF set with an ItemTaxTypeID row",
         {{"ItemTaxTypeID", "1"}, {"ItemTaxPerc", "1"}},
         {{"DocRecipient", rt::Variant(2)}},
         true,
         [](editor::ucGeneral& p) {
             // NF wins over the rows: both tax parameters are on, and the columns and labels are
             // hidden all the same.
             for (const char* c : {"TaxPerc", "TaxTypeID", "IEPSAmount", "IVABase", "IEPSPerc"})
                 EXPECT_FALSE(columnShown(p, c)) << c;
             for (const char* n : {"lblLabelTax", "lblTax", "imgTax"}) EXPECT_FALSE(shown(p, n)) << n;
         }},
        {"NF set without an ItemTaxTypeID row",
         {{"ItemTaxPerc", "1"}},
         {},
         true,
         [](editor::ucGeneral& p) {
             // NF hides the columns here as well, but without an ItemTaxTypeID row the tax labels
             // stay visible.
             EXPECT_FALSE(columnShown(p, "TaxPerc"));
             EXPECT_FALSE(columnShown(p, "TaxTypeID"));
             EXPECT_TRUE(shown(p, "lblLabelTax"));
             EXPECT_TRUE(shown(p, "lblTax"));
         }},
        {"ItemUnit on with UseProductUnit",
         {{"ItemUnit", "1"}},
         {{"UseProductUnit", rt::Variant(true)}},
         false,
         [](editor::ucGeneral& p) { EXPECT_TRUE(columnShown(p, "Unit")); }},
        {"ItemUnit on without UseProductUnit",
         {{"ItemUnit", "1"}},
         {{"UseProductUnit", rt::Variant(false)}},
         false,
         [](editor::ucGeneral& p) { EXPECT_FALSE(columnShown(p, "Unit")); }},
        {"Pedimento for type 4 with UseProductImport",
         {},
         {{"DocumentTypeID", rt::Variant(4)}, {"UseProductImport", rt::Variant(true)}},
         false,
         [](editor::ucGeneral& p) {
             // The readable entry is shown, while the id that goes with it stays hidden.
             EXPECT_TRUE(columnShown(p, "Pedimento"));
             EXPECT_FALSE(columnShown(p, "ProductImportID"));
         }},
        {"Pedimento for type 4 without UseProductImport",
         {},
         {{"DocumentTypeID", rt::Variant(4)}, {"UseProductImport", rt::Variant(false)}},
         false,
         [](editor::ucGeneral& p) { EXPECT_FALSE(columnShown(p, "Pedimento")); }},
        {"ItemCostPrice and ItemQuantity off",
         {{"ItemCostPrice", "0"}, {"ItemQuantity", "0"}},
         {},
         false,
         [](editor::ucGeneral& p) {
             // Between them the two parameters govern footer labels too, not just their own
             // columns; the total cost goes with the cost price.
             EXPECT_FALSE(columnShown(p, "CostPrice"));
             EXPECT_FALSE(columnShown(p, "TotalCost"));
             EXPECT_FALSE(columnShown(p, "Quantity"));
             for (const char* n :
                  {"lblCost(0)", "lblCost(1)", "lblVolume(0)", "lblVolume(1)", "lblUnits(0)", "lblUnits(1)"})
                 EXPECT_FALSE(shown(p, n)) << n;
         }},
        {"ItemCostPrice and ItemQuantity on",
         {{"ItemCostPrice", "1"}, {"ItemQuantity", "1"}},
         {},
         false,
         [](editor::ucGeneral& p) {
             EXPECT_TRUE(columnShown(p, "TotalCost"));
             for (const char* n : {"lblCost(0)", "lblCost(1)", "lblVolume(0)", "lblUnits(1)"})
                 EXPECT_TRUE(shown(p, n)) << n;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        itemRows(c.rows);
        // Written in each case, also as 0, so the NF of one case does not carry over to the next.
        eng->SaveDefaultValue("NF", rt::Variant(c.nf ? 1 : 0));
        // Limits the check for messages at the end of the turn to those of this case.
        messages.clear();
        openForm(6);
        const rt::Variant window{rt::ObjectRef(current())};
        for (const auto& [name, value] : c.window) rt::letProperty(window, name, value);
        panel().LoadData();  // again, with the window's values
        c.check(panel());
        // No message is expected in any case, so each one is reported as a failure with its text.
        for (const auto& e : messages.entries()) ADD_FAILURE() << e.title << ": " << e.text;
        closeWindow(*current());
    }
    eng->SaveDefaultValue("NF", rt::Variant(0));
}

TEST_F(ItemGridPanel, TheModulesExtraColumnsAndThePlaceholdersStandInTheGridOnce) {
    openForm(6);
    editor::ucGeneral& p = panel();
    ui::UnboundGrid& g = grid(p);
    const int count = g.columnCount();
    // The grid's 74 columns, the module's two extra ones and six addenda placeholders make 82.
    EXPECT_EQ(count, 74 + 2 + 6);
    ui::GridColumn& alias = column(p, "Alias");
    EXPECT_TRUE(alias.Visible());
    EXPECT_EQ(alias.Caption().toStdString(), "Alias");
    EXPECT_EQ(alias.DataField.toStdString(), "Alias");
    EXPECT_EQ(alias.EditType(), ui::GridEditType::Text);
    ui::GridColumn& state = column(p, "ProductStatus");
    EXPECT_EQ(state.Caption().toStdString(), "Estado");
    EXPECT_EQ(state.EditType(), ui::GridEditType::ValueList);
    // Stops before the first entry is read if the list was not filled.
    ASSERT_EQ(state.valueListCount(), 3);
    EXPECT_EQ(state.valueListText(0).toStdString(), "Nuevo");
    EXPECT_EQ(alias.Position(), 8);
    EXPECT_EQ(state.Position(), 9);
    // The invoice's customer has an addenda definition whose two line fields show in the first two.
    for (int n = 1; n <= 6; ++n) {
        // The temporary string lives until the end of the whole expression, so its c_str() stays
        // valid during the call.
        ui::GridColumn& placeholder = column(p, ("Addenda" + std::to_string(n)).c_str());
        // Addenda1 and Addenda2 are visible; 3 to 6 stand in the grid but hidden.
        EXPECT_EQ(placeholder.Visible(), n <= 2);
        EXPECT_EQ(placeholder.Tag.toStdString(), "Addenda");
    }
    p.LoadData();  // a later load of the same editor adds nothing
    EXPECT_EQ(g.columnCount(), count);
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(ItemGridPanel, TheUnitPriceTakesTheDecimalsOfTheDefault) {
    // Only 3 gives a pattern of its own. 2 and also 0 fall to "Standard", so 0 does not mean a
    // price without decimals.
    for (const auto& [decimals, format] : std::vector<std::pair<const char*, const char*>>{
             {"3", "#,###,###.000"}, {"2", "Standard"}, {"0", "Standard"}}) {
        SCOPED_TRACE(decimals);
        // Saved before the window opens, because the format is settled while it loads; this is
        // also why each value gets a new window.
        eng->SaveDefaultValue("DocSalesUnitPriceDecimals", rt::Variant(decimals));
        openForm(6);
        EXPECT_EQ(column(panel(), "UnitPrice").Format, format);
        closeWindow(*current());
    }
}

TEST_F(ItemGridPanel, TheResizeGivesTheDescriptionWhatTheOtherColumnsLeave) {
    openForm(6);
    editor::ucGeneral& p = panel();
    p.resize(p.width() + 200, p.height());
    // Called directly, so the layout is worked out whether or not a resize event has been
    // delivered.
    p.layout().UserControl_Resize();
    std::int32_t others = 0;
    // Hidden columns take no room, and the description is left out because its width is the
    // result.
    for (const editor::ItemGridColumn& c : p.itemColumns().all())
        if (c.Visible && c.Key != "Description") others += c.Width;
    // The description gets what is left of the grid after the other columns and a reserve of 600
    // twips, but at least 1800. In a grid of 15000 with others of 9000 it gets 5400; with others
    // of 13000 only 1400 would remain, so it gets 1800.
    const std::int32_t expected = std::max(1800, p.controls().at("jgdItems").Width - others - 600);
    EXPECT_EQ(p.itemColumns().at("Description").Width, expected);
    // The real column is measured in whole pixels, so the conversion from twips may be off by one.
    EXPECT_NEAR(column(p, "Description").Width(), ui::twipsToPixels(expected), 1);
}

}  // namespace
