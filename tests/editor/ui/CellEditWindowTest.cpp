// Typing into the editor's real grid (offscreen, demo invoice 7: 2 x 185, 3 x 65 and 1 x 230 with
// IVA 16 %): the cell-edit handler runs the column's rule on the typed row, then the totals.
#include <gtest/gtest.h>

#include <functional>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/ucGeneral.h"
#include "model/clsDocumentItem.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

// Opens a stored document in the real editor window and types into its items grid through the same
// route as a person, so the cell-edit handler runs as it does in use. The helpers read results
// back from three places: the grid's cells, the window's labels and, through column(), the
// database.
class CellEditWindow : public editortest::EditorWindow {
protected:
    // Types `value` into a cell as a person does (row 0: the new-row line).
    void type(int row, const char* column, const std::string& value) {
        // Row 1 with Quantity gives "ucGeneral.jgdItems[1].Quantity"; row 0 with ProductKey gives
        // "ucGeneral.jgdItems[new].ProductKey".
        const std::string name =
            std::string("ucGeneral.jgdItems[") + (row == 0 ? std::string("new") : std::to_string(row)) + "]." + column;
        ui::enterScriptValue(current()->widget(), *ui::parseControlName(name), value);
    }
    // Makes a column visible whatever the document's layout shows, so that a case can type into
    // it.
    static void showColumn(editor::ucGeneral& p, const char* key) {
        p.grid().columnByKey(QString::fromUtf8(key))->setVisible(true);
    }
    // The raw value behind the cell, not its formatted text, found by column key so that the
    // column order does not matter.
    static rt::Variant cell(editor::ucGeneral& p, int row, const char* key) {
        return p.grid().value(row, p.grid().columnIndex(QString::fromUtf8(key)));
    }
    static double number(editor::ucGeneral& p, int row, const char* key) {
        return engine::toNumber(engine::getValue(cell(p, row, key)));
    }
    // Expected captions go through the engine's own currency format, so the tests compare amounts
    // and not one fixed notation.
    std::string money(double amount) { return eng->FormatCurrency(amount, 3); }
    // First column of every row, joined with commas in query order: three quantities give "2,3,1",
    // a COUNT gives its single number and no rows give "".
    std::string column(const std::string& sql) {
        std::string out;
        engine::RecordsetRef rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) out += (out.empty() ? "" : ",") + engine::textOf(rs->value(0));
        return out;
    }
};

// Each case edits a freshly opened invoice 7, whose totals start at (370 + 195 + 230) x 1.16 =
// 922.20, so no case depends on the one before.
TEST_F(CellEditWindow, TypedCellsRunTheirColumnsRule) {
    using Check = std::function<void(editor::ucGeneral&)>;
    struct Case {
        const char* what;
        int row;
        const char* column;
        const char* value;
        // Replies to the questions the edit itself raises, in the order they are asked.
        std::vector<ui::MsgResult> answers;
        bool totals;  // the totals ran after the edit
        Check check;
    };
    const std::vector<Case> cases = {
        {"quantity",
         1,
         "Quantity",
         "3",
         {},
         true,
         [this](editor::ucGeneral& p) {
             EXPECT_DOUBLE_EQ(number(p, 1, "Total"), 555);
             // (555 + 195 + 230) x 1.16 = 1136.80: the other two lines keep their amounts.
             EXPECT_EQ(text(p, "lblTotal"), money(1136.8));
         }},
        {"a rate below 0, the price not kept for the customer",
         1,
         "Rate",
         "-2",
         {ui::MsgResult::No},
         true,
         [this](editor::ucGeneral& p) {
             // The line's total stays 2 x 185 = 370 after the negative rate.
             EXPECT_DOUBLE_EQ(number(p, 1, "Total"), 370);
             EXPECT_EQ(messages.last().text, "Desea asociar este precio a este cliente?");
             EXPECT_EQ(column("SELECT COUNT(*) FROM orgProductCustomerSalePrice"), "0");
         }},
        {"IEPS as a percentage",
         2,
         "IEPSPerc",
         "8",
         {},
         true,
         [](editor::ucGeneral& p) { EXPECT_DOUBLE_EQ(number(p, 2, "IEPSPerc"), 0.08); }},
        {"a product key on a new line",
         0,
         "ProductKey",
         "CEM-50",
         {},
         true,
         [this](editor::ucGeneral& p) {
             // The invoice has three lines, so the new-row line becomes row 4.
             EXPECT_EQ(engine::textOf(cell(p, 4, "Description")), "Cemento gris 50 kg");
             EXPECT_DOUBLE_EQ(number(p, 4, "UnitPrice"), 235);
             // The new line counts as one unit at 235: 922.20 + 272.60 = 1194.80.
             EXPECT_EQ(text(p, "lblTotal"), money(922.2 + 235 * 1.16));
         }},
        {"an expense skips the totals",
         3,
         "ExpenseName",
         "Renta - Local",
         {},
         false,
         [](editor::ucGeneral& p) { EXPECT_EQ(number(p, 3, "ExpenseTypeID"), 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::ucGeneral& p = open(7);
        for (const char* key : {"Rate", "IEPSPerc", "ExpenseName"}) showColumn(p, key);
        // Drops whatever opening the window showed, so messages.last() can only come from the
        // edit.
        messages.clear();
        // Queued before typing, because the question comes up while the value is being entered.
        for (const ui::MsgResult a : c.answers) messages.queueAnswer(a);
        const auto calculator = p.state().Calculator;
        type(c.row, c.column, c.value);
        // A run of the totals leaves another Calculator in the state; the same one before and
        // after means that they did not run.
        EXPECT_EQ(p.state().Calculator != calculator, c.totals);
        c.check(p);
        // Closed without saving: the next case opens the stored document again.
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
    // The stored lines still hold their first quantities and there is no fourth one: the edits
    // lived in the window alone.
    EXPECT_EQ(column("SELECT Quantity FROM docDocumentItem WHERE DocumentID = 7 ORDER BY LineNumber"), "2,3,1");
}

// The grid shows the lines themselves: a typed cell is in its line at once, and a line changed
// by code shows in its row without the grid being read again.
TEST_F(CellEditWindow, TheGridReadsAndEditsTheLinesThemselves) {
    editor::ucGeneral& p = open(7);
    // Taken before typing, so the checks below look at the same line object the grid edits, not at
    // one fetched afterwards.
    const auto line = p.items().line(1);
    ASSERT_TRUE(line);
    type(1, "Quantity", "3");
    EXPECT_DOUBLE_EQ(line->Quantity, 3);
    EXPECT_DOUBLE_EQ(line->Total, 555);
    EXPECT_TRUE(line->isDirty);
    // Written straight to the line with no call to the grid; both the raw value and the formatted
    // text must follow.
    p.items().line(2)->Description = "Varilla corrugada 3/8";
    EXPECT_EQ(engine::textOf(cell(p, 2, "Description")), "Varilla corrugada 3/8");
    EXPECT_EQ(p.grid().formattedValue(2, p.grid().columnIndex(QStringLiteral("Description"))).toStdString(),
              "Varilla corrugada 3/8");
    messages.queueAnswer(ui::MsgResult::No);
    closeWindow(*current());
}

// While code writes cells the handler is idle.
TEST_F(CellEditWindow, SkipColumnUpdatedKeepsTheHandlerIdle) {
    editor::ucGeneral& p = open(7);
    const auto calculator = p.state().Calculator;
    p.itemsGrid().SkipColumnUpdated = true;
    type(1, "Quantity", "3");
    EXPECT_EQ(p.state().Calculator, calculator);
    // With the rule idle the total stays 2 x 185 = 370 instead of becoming 555.
    EXPECT_DOUBLE_EQ(number(p, 1, "Total"), 370);
}

// A quantity typed on a transfer or depot exit warns when the header's depot holds less; other
// documents say nothing.
TEST_F(CellEditWindow, AQuantityAboveWhatTheDepotHoldsIsToldOnDepotDocuments) {
    struct Case {
        const char* what;
        int type;
        double present;  // 0: no stock row
        std::string message;
    };
    const std::vector<Case> cases = {
        {"3 present for 5", 17, 3, "Solo hay 3 unidade(s) presente en este almacén"},
        {"1 present", 18, 1, "Solo hay 1 unidad presente en este almacén"},
        {"no stock row", 17, 0, "No hay unidades presente en este almacén"},
        {"5 present", 17, 5, ""},
        {"an invoice", 5, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stock left by the previous case would add to this one's, so each case starts from none.
        exec("DELETE FROM orgProductKardex WHERE ProductID = 1");
        if (c.present > 0)
            exec(
                "INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled, DocumentID) VALUES (1, 1, ?, "
                "0, 0)",
                {rt::Variant(c.present)});
        editor::ucGeneral& p = open(7);
        // The same stored invoice serves every case; only its type changes in the window, 17 and
        // 18 being the depot documents here and 5 the invoice.
        rt::letProperty(rt::Variant(rt::ObjectRef(current())), "DocumentTypeID", rt::Variant(c.type));
        auto* depot = static_cast<ui::ItemDataCombo*>(p.control("cboDepot"));
        // Depot 1 is the one the stock row above was written for.
        depot->setListIndex(depot->findItemData(1));
        messages.clear();
        // Always 5: more than the 3, 1 or 0 present, but not more than 5, so an exact match stays
        // silent.
        type(1, "Quantity", "5");
        std::vector<std::string> told;
        for (const auto& e : messages.entries()) told.push_back(e.title + ": " + e.text);
        // The whole list is compared, so a second message fails the case as much as a missing one.
        EXPECT_EQ(told, c.message.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{"Validación: " + c.message});
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
}

}  // namespace
