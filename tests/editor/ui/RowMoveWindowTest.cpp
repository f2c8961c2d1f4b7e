// A cell still being typed when the clerk moves to another row, in the editor's real grid
// (offscreen, demo invoice 7, F 2: 2 x 185, 3 x 65 and 1 x 230 under IVA 16 %): the typed value
// and its rule stay on the line it was typed on, whatever moves the row, and what is typed on the
// other row, still open when Save is clicked, is saved too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/RibbonModel.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

// How the clerk reaches the other row: the scripted user's --type there, the Down key in the
// cell's editor (then a click on the cell to type), a click on the cell.
enum class Road { ScriptedType, DownKey, Click };

// How the clerk reaches the other row and what he types there, left open until Save.
struct RowMove {
    const char* how;
    Road road;
    int row;             // the other row (4: the new-row line)
    const char* column;  // typed there, and stored as typed
    const char* text;
    double subTotal;  // worked by hand
    double totalDiscount;
    double total;
};

class RowMoveWindow : public editortest::EditorWindow, public ::testing::WithParamInterface<RowMove> {
protected:
    ui::UnboundGrid& grid() { return panel().grid(); }
    int col(const char* key) { return grid().columnIndex(QString::fromUtf8(key)); }
    QRect cellRect(int row, const char* key) {
        const QModelIndex index = grid().model()->index(row - 1, col(key) - 1);
        grid().scrollTo(index);
        return grid().visualRect(index);
    }
    // A person's click on the cell.
    void click(int row, const char* key) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cellRect(row, key).center());
        QApplication::processEvents();
    }
    // F2 on the current cell and the text typed over its value; no Return. A click on a cell of
    // the selected row opens its editor itself a moment later, and F2 waits for it.
    void typeOpen(const char* text) {
        QTest::keyClick(&grid(), Qt::Key_F2);
        (void)QTest::qWaitFor([this] { return grid().EditMode(); });
        QLineEdit* editor = grid().cellEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromUtf8(text));
    }
    // A cell typed and confirmed with Return, as the scripted user's --set does it.
    void enter(int row, const char* key, const char* value) {
        const std::string name = "ucGeneral.jgdItems[" + std::to_string(row) + "]." + key;
        ui::enterScriptValue(current()->widget(), *ui::parseControlName(name), value);
    }
    void clickSave() {
        auto* ribbon = current()->widget()->findChild<ui::Ribbon*>();
        ASSERT_NE(ribbon, nullptr);
        ribbon->refreshStates();
        ribbon->execute(ribbon->findByCommand("Save"));
        QApplication::processEvents();
    }
    std::string stored(const std::string& sql) { return engine::textOf(db->ExecuteScalar(sql)); }
    double amount(const char* column) {
        return rt::CDbl(db->ExecuteScalar(std::string("SELECT ") + column + " FROM docDocument WHERE DocumentID = 7"));
    }
};

TEST_P(RowMoveWindow, TheTypedCellStaysOnItsLineAndTheOtherRowIsSaved) {
    const RowMove& c = GetParam();
    SCOPED_TRACE(c.how);
    open(7);
    enter(1, "Quantity", "5");
    enter(1, "UnitPrice", "300");
    // The discount is still being typed when the clerk moves.
    click(1, "DiscountPerc");
    typeOpen("10");
    switch (c.road) {
        case Road::ScriptedType: {
            const std::string row = c.row == 4 ? std::string("new") : std::to_string(c.row);
            const std::string name = "ucGeneral.jgdItems[" + row + "]." + c.column;
            ui::typeScriptValue(current()->widget(), *ui::parseControlName(name), c.text);
            break;
        }
        case Road::DownKey:
            for (int r = 1; r < c.row; ++r) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QApplication::processEvents();
            EXPECT_EQ(grid().Row(), c.row);
            click(c.row, c.column);
            typeOpen(c.text);
            break;
        case Road::Click:
            click(c.row, c.column);
            typeOpen(c.text);
            break;
    }
    EXPECT_EQ(grid().formattedValue(1, col("DiscountPerc")).toStdString(), "10.00%");
    clickSave();
    // Saved without a word.
    for (const auto& e : messages.entries()) ADD_FAILURE() << e.title << ": " << e.text;
    ASSERT_EQ(current()->ID, 7);

    auto line1 = [this](const char* column) {
        return rt::CDbl(db->ExecuteScalar(std::string("SELECT ") + column +
                                          " FROM docDocumentItem WHERE DocumentID = 7 AND LineNumber = 1"));
    };
    EXPECT_DOUBLE_EQ(line1("Quantity"), 5);
    EXPECT_DOUBLE_EQ(line1("UnitPrice"), 300);
    EXPECT_DOUBLE_EQ(line1("DiscountPerc"), 0.1);  // 10 %
    EXPECT_EQ(stored(std::string("SELECT ") + c.column +
                     " FROM docDocumentItem WHERE DocumentID = 7 AND LineNumber = " + std::to_string(c.row)),
              c.text);
    EXPECT_EQ(stored("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 7 AND DeletedOn IS NULL"),
              c.row == 4 ? "4" : "3");
    // Only line 1 holds a discount.
    EXPECT_EQ(stored("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 7 AND DiscountPerc <> 0"), "1");
    EXPECT_DOUBLE_EQ(amount("SubTotal"), c.subTotal);
    EXPECT_DOUBLE_EQ(amount("TotalDiscount"), c.totalDiscount);
    EXPECT_DOUBLE_EQ(amount("Total"), c.total);
}

// Line 1 becomes 5 x 300 = 1,500 less 10 % (150); the others stay 3 x 65 = 195 and 1 x 230 = 230
// unless typed over; IVA 16 % on the net.
INSTANTIATE_TEST_SUITE_P(Moves, RowMoveWindow,
                         ::testing::Values(
                             // Cement from the catalogue at 235: 1,500 + 195 + 230 + 235 = 2,160; net
                             // 2,010; IVA 321.60.
                             RowMove{"--type onto the new row", Road::ScriptedType, 4, "ProductKey", "CEM-50", 2160,
                                     150, 2331.6},
                             // 4 x 65 = 260: 1,500 + 260 + 230 = 1,990; net 1,840; IVA 294.40.
                             RowMove{"--type onto line 2", Road::ScriptedType, 2, "Quantity", "4", 1990, 150, 2134.4},
                             RowMove{"the Down key onto line 2", Road::DownKey, 2, "Quantity", "4", 1990, 150, 2134.4},
                             // 2 x 230 = 460: 1,500 + 195 + 460 = 2,155; net 2,005; IVA 320.80.
                             RowMove{"--type onto line 3", Road::ScriptedType, 3, "Quantity", "2", 2155, 150, 2325.8},
                             RowMove{"a click on line 3", Road::Click, 3, "Quantity", "2", 2155, 150, 2325.8}),
                         [](const ::testing::TestParamInfo<RowMove>& info) { return std::to_string(info.index); });

}  // namespace
