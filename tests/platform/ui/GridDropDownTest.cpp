// Drop-down list columns of the unbound grid: a list fed by an unbound source of three columns,
// bound and shown by one, sorted by one; a pick stores the bound value and names the source row;
// a text the list does not hold is kept as typed; a fetch refills the column.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "platform/ui/GridDropDown.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"

namespace {

using ui::GridDropDown;
using ui::GridRowValues;
using ui::UnboundGrid;

// Tests a grid column whose cells are chosen from a drop-down list. Source rows reach the list
// through its UnboundRead signal; the list sorts them and feeds column 2 of the grid, which reads
// and writes the cells vector through signals of its own. The list's columns, roles and item count
// are set before it is fetched. The window must be shown and active before keys are sent to it.
struct Source {
    std::int32_t id;
    const char* name;
    const char* key;
};

class DropDownGrid : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new UnboundGrid(window.get());
        layout->addWidget(grid);
        grid->addColumn("Cantidad", "Quantity");
        grid->addColumn("Descripción", "Description");
        // The signals count rows and columns from 1 and the vectors from 0, hence row - 1.
        QObject::connect(grid, &UnboundGrid::UnboundRead, [this](int row, GridRowValues& v) {
            v.setValue(1, rt::Variant(1.0));
            v.setValue(2, rt::Variant(cells.at(static_cast<std::size_t>(row - 1))));
        });
        // Only the description is stored; the quantity is a constant on every read.
        QObject::connect(grid, &UnboundGrid::UnboundWrite, [this](int row, const GridRowValues& v) {
            cells.at(static_cast<std::size_t>(row - 1)) = v.value(2).toString();
        });
        QObject::connect(grid, &UnboundGrid::ListValueChosen,
                         [this](int, const rt::Variant& v) { chosen = list.findBound(v); });

        list.addColumn("ProductID", false);
        list.addColumn("ProductName");
        list.addColumn("ProductKey", false);
        // BoundColumn is what a cell stores, ListField what the user sees and SortColumn the
        // order; here all three are the name.
        list.BoundColumn = "ProductName";
        list.ListField = "ProductName";
        list.SortColumn = "ProductName";
        QObject::connect(&list, &GridDropDown::UnboundRead, [this](int row, GridRowValues& v) {
            const Source& s = source.at(static_cast<std::size_t>(row - 1));
            v.setValue(1, rt::Variant(s.id));
            v.setValue(2, rt::Variant(s.name));
            v.setValue(3, rt::Variant(s.key));
        });
        list.setItemCount(static_cast<int>(source.size()));
        list.fetch();
        grid->setColumnDropDown(2, &list);
        grid->setItemCount(static_cast<int>(cells.size()));
        window->resize(500, 300);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        // Model indexes count from 0, so this is the first row's Description, column 2 for the
        // grid.
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
    UnboundGrid* grid = nullptr;
    GridDropDown list;
    std::vector<Source> source{{7, "Tuerca", "T1"}, {3, "Arandela", "A1"}, {5, "Clavo", "C1"}};
    std::vector<std::string> cells{"Clavo", "Tuerca"};
    // Starts at -2 because findBound gives -1 for a missing value; a signal that never came can
    // thus be told from a failed lookup.
    int chosen = -2;
};

TEST_F(DropDownGrid, ListIsSortedAndAPickStoresTheBoundValue) {
    QTest::keyClick(grid, Qt::Key_F2);
    // The combo is the cell's editor, so it is looked up only after F2 has opened it.
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), "Arandela");
    EXPECT_EQ(combo->itemText(2), "Tuerca");
    EXPECT_EQ(combo->currentText(), "Clavo");
    // The sorted list is Arandela, Clavo, Tuerca, and the editor starts on the cell's "Clavo", so
    // one step down reaches "Tuerca".
    QTest::keyClick(combo, Qt::Key_Down);  // "Tuerca"
    QApplication::processEvents();
    // Leaving the row makes the grid write it, which is when cells changes.
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(cells[0], "Tuerca");
    ASSERT_GE(chosen, 0);
    // Tuerca is last in the sorted list but first in the source; sourceRow undoes the sorting and
    // counts from 1.
    EXPECT_EQ(list.sourceRow(chosen), 1);
    EXPECT_EQ(list.value(chosen, "ProductKey").toString(), "T1");
}

TEST_F(DropDownGrid, TextTheListDoesNotHoldIsKeptAsTyped) {
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(combo->isEditable());
    // Selects the old text so that typing replaces "Clavo" instead of adding to it.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "Taquete 1/4");
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(cells[0], "Taquete 1/4");
}

TEST_F(DropDownGrid, FetchRefillsTheColumnAndShowsByTheShownColumn) {
    // Now the id is bound while the name is still shown and sorted by, so stored value and text
    // differ.
    list.BoundColumn = "ProductID";
    source.push_back({9, "Broca", "B1"});
    list.setItemCount(4);
    list.fetch();
    // The fetch alone refills the column; the list is not attached again.
    EXPECT_EQ(grid->column(2).valueListCount(), 4);
    // List positions count from 0: Arandela, Broca, Clavo, Tuerca. Broca is therefore at 1 with id
    // 9, and id 5, Clavo, is found at 2.
    EXPECT_EQ(grid->column(2).valueListText(1), "Broca");
    EXPECT_EQ(rt::CStr(grid->column(2).valueListValue(1)), "9");
    EXPECT_EQ(list.findBound(rt::Variant(5)), 2);
    EXPECT_EQ(list.findBound(rt::Variant(99)), -1);
}

}  // namespace
