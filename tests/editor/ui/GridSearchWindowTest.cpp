// The in-grid search on the editor's real grid (offscreen, demo invoice 7 with three lines and a
// total of 922.20), driven by key events: the box over the cell, the list it fills, the choice
// written into the line, the keys of the box, the list and the grid, the list's width.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <string>
#include <vector>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"

namespace {

class GridSearchWindow : public editortest::EditorWindow {
protected:
    static QLineEdit* box(editor::ucGeneral& p) { return qobject_cast<QLineEdit*>(p.control("txtSearch")); }
    static ui::ItemList* list(editor::ucGeneral& p) { return qobject_cast<ui::ItemList*>(p.control("lstSearch")); }
    static std::vector<std::string> entries(editor::ucGeneral& p) {
        std::vector<std::string> out;
        for (int i = 0; i < list(p)->count(); ++i) out.push_back(list(p)->List(i).toStdString());
        return out;
    }
    static rt::Variant cell(editor::ucGeneral& p, int row, const char* key) {
        return p.grid().value(row, p.grid().columnIndex(QString::fromUtf8(key)));
    }
    std::string money(double amount) { return eng->FormatCurrency(amount, 3); }
    // A person's typing into a cell: the grid focused, the cell's editor opened with F2, each
    // character into the editor until the search box takes over, then into the box.
    static void typeInCell(editor::ucGeneral& p, int row, const char* key, const QString& text) {
        ui::UnboundGrid& g = p.grid();
        g.setFocus();
        QApplication::processEvents();
        p.SearchArmed = true;  // what the grid's focus does in a window that has it
        g.setRow(row);
        g.setCol(g.columnPosition(g.columnIndex(QString::fromUtf8(key))));
        QTest::keyClick(&g, Qt::Key_F2);
        for (const QChar c : text) {
            QWidget* target = box(p)->isVisible() ? static_cast<QWidget*>(box(p)) : g.cellEditor();
            ASSERT_NE(target, nullptr);
            QTest::keyClicks(target, QString(c));
        }
    }
};

TEST_F(GridSearchWindow, TypingADescriptionListsProductsAndTheChoiceFillsTheLine) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 4, "Description", QStringLiteral("torn"));
    ASSERT_TRUE(box(p)->isVisible());
    EXPECT_TRUE(p.SearchControlsVisible());
    EXPECT_EQ(box(p)->text(), QStringLiteral("torn"));
    EXPECT_EQ(box(p)->cursorPosition(), 4);
    // The box lies on the current cell, the list right under it.
    const QRect cellRect = p.grid().currentCellRect();
    EXPECT_EQ(box(p)->y(), p.grid().viewport()->mapTo(&p, cellRect.topLeft()).y());
    EXPECT_EQ(list(p)->y(), box(p)->y() + box(p)->height());
    EXPECT_EQ(entries(p), std::vector<std::string>{"Tornillo para madera 1 1/2 pulg. (caja con 100)"});
    QTest::keyClick(box(p), Qt::Key_Down);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_FALSE(p.SearchControlsVisible());
    EXPECT_FALSE(box(p)->isVisible());
    EXPECT_TRUE(p.SearchArmed);
    ASSERT_EQ(p.items().DocumentItems().Count(), 4);
    EXPECT_EQ(engine::textOf(cell(p, 4, "Description")), "Tornillo para madera 1 1/2 pulg. (caja con 100)");
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 4, "ProductID"))), 3);
    EXPECT_EQ(engine::textOf(cell(p, 4, "ProductKey")), "TOR-112");
    EXPECT_DOUBLE_EQ(engine::toNumber(engine::getValue(cell(p, 4, "UnitPrice"))), 120);
    EXPECT_EQ(text(p, "lblTotal"), money(922.2 + 120 * 1.16));
}

TEST_F(GridSearchWindow, TheListFollowsTheWordsTypedAndAnEmptyTextListsEverything) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 4, "Description", QStringLiteral("de"));
    EXPECT_EQ(entries(p), (std::vector<std::string>{"Desarmador de cruz PH2", "Kit básico: martillo y desarmador",
                                                    "Martillo de uña 16 oz",
                                                    "Tornillo para madera 1 1/2 pulg. (caja con 100)"}));
    QTest::keyClicks(box(p), QStringLiteral(" UÑA"));
    EXPECT_EQ(entries(p), std::vector<std::string>{"Martillo de uña 16 oz"});
    box(p)->clear();
    EXPECT_EQ(list(p)->count(), 7);
}

TEST_F(GridSearchWindow, EscKeepsTheTypedTextAndDoesNotCloseTheWindow) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 2, "Description", QStringLiteral("xyz"));
    ASSERT_TRUE(p.SearchControlsVisible());
    // Esc while the list shows goes to the window too: it stays open.
    QTest::keyClick(list(p), Qt::Key_Escape);
    ASSERT_TRUE(current() && current()->widget()->isVisible());
    QTest::keyClick(box(p), Qt::Key_Escape);
    EXPECT_FALSE(p.SearchControlsVisible());
    EXPECT_EQ(engine::textOf(cell(p, 2, "Description")), "xyz");
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 2, "ProductID"))), 2);
    EXPECT_TRUE(current()->widget()->isVisible());
}

TEST_F(GridSearchWindow, EnterWithNothingChosenEmptiesTheCurrentCellAndF3ReopensOnlyInTheSearchColumn) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 1, "Description", QStringLiteral("zzz"));
    const std::int16_t searched = p.SearchColumn;
    EXPECT_EQ(searched, p.grid().columnPosition(p.grid().columnIndex("Description")));
    ASSERT_EQ(list(p)->count(), 0);
    QTest::keyClick(box(p), Qt::Key_Down);  // into the empty list
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_FALSE(p.SearchControlsVisible());
    EXPECT_EQ(engine::textOf(cell(p, 1, "Description")), "");
    // F3 in another column does nothing; in the searched column the box opens with its text.
    p.grid().setCol(p.grid().columnPosition(p.grid().columnIndex("Quantity")));
    QTest::keyClick(&p.grid(), Qt::Key_F3);
    EXPECT_FALSE(p.SearchControlsVisible());
    p.grid().setCol(searched);
    QTest::keyClick(&p.grid(), Qt::Key_F3);
    EXPECT_TRUE(p.SearchControlsVisible());
    EXPECT_EQ(box(p)->text(), QStringLiteral("zzz"));
}

TEST_F(GridSearchWindow, CtrlIInsertsAnEmptyLineBeforeTheCurrentOne) {
    editor::ucGeneral& p = open(7);
    ui::UnboundGrid& g = p.grid();
    // Five lines: two more after the stored three.
    for (int i = 0; i < 2; ++i) p.InsertGridLine();
    for (int r = 1; r <= 5; ++r) p.items().line(r)->Description = "L" + std::to_string(r);
    g.refetch();
    ASSERT_EQ(g.ItemCount(), 5);
    g.setRow(3);
    QTest::keyClick(&g, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g.ItemCount(), 5);
    QTest::keyClick(&g, Qt::Key_I, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(g.ItemCount(), 5);
    QTest::keyClick(&g, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(g.ItemCount(), 6);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.SelectedItems(), std::vector<int>{3});
    std::vector<std::string> order;
    for (int r = 1; r <= 6; ++r) order.push_back(p.items().line(r)->Description);
    EXPECT_EQ(order, (std::vector<std::string>{"L1", "L2", "", "L3", "L4", "L5"}));
    EXPECT_LT(p.items().line(3)->DocumentItemID, 0);
    // Without a current row the line goes to the end.
    g.setCurrentIndex(QModelIndex());
    ASSERT_EQ(g.Row(), 0);
    QTest::keyClick(&g, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(g.ItemCount(), 7);
    EXPECT_EQ(p.items().line(7)->Description, "");
    EXPECT_EQ(p.items().line(6)->Description, "L5");
}

TEST_F(GridSearchWindow, TheListIsNeverNarrowerThanItsDesignNorThanAWiderDescription) {
    editor::ucGeneral& p = open(7);
    ui::GridColumn& description = *p.grid().columnByKey("Description");
    std::vector<int> widths;
    for (int w : {5000, 9000, 7000, 6000}) {
        description.setWidthTwips(w);
        widths.push_back(ui::pixelsToTwips(list(p)->width()));
    }
    EXPECT_EQ(widths, (std::vector<int>{6675, 9000, 9000, 6675}));
    p.grid().columnByKey("Quantity")->setWidthTwips(12000);
    EXPECT_EQ(ui::pixelsToTwips(list(p)->width()), 6675);
}

}  // namespace
