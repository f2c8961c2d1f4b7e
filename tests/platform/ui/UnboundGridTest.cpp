// The unbound grid driven through real key presses under the offscreen platform: the order of
// its events for an edit, a new row, a multi-row delete and a value-list pick, and the silence
// of writes made by code.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "platform/ui/DisplayFormat.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

using ui::GridEditType;
using ui::GridRowValues;
using ui::UnboundGrid;

namespace {

// Columns: 1 Description (text), 2 Quantity (number), 3 Unit (value list), 4 Done (check).
enum { kDesc = 1, kQty = 2, kUnit = 3, kDone = 4 };

// The test's own data store, one element per grid row. The unit is held as the number behind the
// value list (1 or 2), not as the caption the user sees.
struct Item {
    std::string description;
    double quantity;
    std::int32_t unit;
    bool done;
};

// The handlers connected here play the data source: they answer reads from items, carry writes,
// adds and deletes back into it, and append a line to log for the tests to compare. Grid rows
// count from 1 and items from 0, hence the row - 1 throughout.
class GridFixture : public ::testing::Test {
protected:
    // Handlers are connected before the item count is set, so the first reads already find a data
    // source. Qt runs directly connected handlers in the order of connection, so one that a test
    // adds later to the same signal runs after the one made here.
    void SetUp() override {
        // The window owns the grid and the line edit as Qt children. The raw pointers to them are
        // therefore never deleted here and stay valid as long as the window lives.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new UnboundGrid(window.get());
        other = new QLineEdit(window.get());
        layout->addWidget(grid);
        layout->addWidget(other);

        // The order of these calls has to match the column enum, because the tests address columns
        // by those numbers.
        grid->addColumn("Descripción", "Description");
        auto& qty = grid->addColumn("Cantidad", "Quantity");
        qty.DataType = ui::GridDataType::Number;
        // This default and the one for the unit below surface in the new-row tests: a row where
        // just the description is typed is added as "Taquete|1|1|0".
        qty.DefaultValue = rt::Variant(1.0);
        auto& unit = grid->addColumn("Unidad", "Unit", GridEditType::ValueList);
        unit.addValueListItem(rt::Variant(std::int32_t{1}), "Pieza");
        unit.addValueListItem(rt::Variant(std::int32_t{2}), "Caja");
        unit.DefaultValue = rt::Variant(std::int32_t{1});
        grid->addColumn("Hecho", "Done", GridEditType::CheckBox);

        // The tests quote these values literally. Units split the rows into Pieza (rows 1, 3 and
        // 4, quantities 2 + 3 + 9 = 14) and Caja (row 2, quantity 5), which the grouping test
        // sums.
        items = {{"Tornillo", 2, 1, false}, {"Tuerca", 5, 2, false}, {"Arandela", 3, 1, true}, {"Clavo", 9, 1, false}};

        QObject::connect(grid, &UnboundGrid::UnboundRead, [this](int row, GridRowValues& v) {
            ++reads;
            const Item& it = items.at(static_cast<std::size_t>(row - 1));
            v.setValue(kDesc, rt::Variant(it.description));
            v.setValue(kQty, rt::Variant(it.quantity));
            v.setValue(kUnit, rt::Variant(it.unit));
            v.setValue(kDone, rt::Variant(it.done));
        });
        // The handler takes over all four columns, edited or not, so the grid has to hand back a
        // complete row. After one edit of the quantity the log reads "Write 1 Tornillo|7|1|0".
        QObject::connect(grid, &UnboundGrid::UnboundWrite, [this](int row, const GridRowValues& v) {
            log.push_back("Write " + std::to_string(row) + " " + describe(v));
            Item& it = items.at(static_cast<std::size_t>(row - 1));
            it.description = v.value(kDesc).toString();
            it.quantity = v.value(kQty).toDouble();
            it.unit = v.value(kUnit).toLong();
            it.done = v.value(kDone).toBool();
        });
        // The new item goes to the end, so its row number equals the new size: with four items it
        // becomes row 5, where the tests then look for it.
        QObject::connect(grid, &UnboundGrid::UnboundAdd, [this](GridRowValues& v) {
            log.push_back("Add " + describe(v));
            items.push_back(Item{v.value(kDesc).toString(), v.value(kQty).toDouble(), v.value(kUnit).toLong(),
                                 v.value(kDone).toBool()});
        });
        // Erasing moves the later items down by one, so row numbers above the deleted one no
        // longer fit. A delete of several rows must therefore come in from the highest number
        // down.
        QObject::connect(grid, &UnboundGrid::UnboundDelete, [this](int row) {
            log.push_back("Delete " + std::to_string(row));
            items.erase(items.begin() + (row - 1));
        });
        // The call is logged before the answer is given, so a refused delete still leaves its
        // "BeforeDelete" line.
        QObject::connect(grid, &UnboundGrid::BeforeDelete, [this](bool& cancel) {
            log.push_back("BeforeDelete");
            cancel = cancelDelete;
        });
        QObject::connect(grid, &UnboundGrid::AfterDelete, [this] { log.push_back("AfterDelete"); });
        QObject::connect(grid, &UnboundGrid::BeforeColEdit, [this](int col, bool& cancel) {
            log.push_back("BeforeColEdit " + std::to_string(col));
            cancel = cancelEdit;
        });
        QObject::connect(grid, &UnboundGrid::BeforeColUpdate,
                         [this](int row, int col, const rt::Variant& old, bool& cancel) {
                             // The old value arrives as an argument, but the new one is read from
                             // the grid's current row. The line is right only if the edited row is
                             // still current when the hook runs.
                             log.push_back("BeforeColUpdate " + std::to_string(row) + " " + std::to_string(col) +
                                           " old=" + old.toString() + " new=" + grid->Value(col).toString());
                             // The replacement is made after the line above is logged. The log
                             // therefore shows the typed value (new=7) while the later write shows
                             // the replacement (0.07).
                             if (rewriteNewValue) grid->setValue(col, *rewriteNewValue);
                             cancel = cancelUpdate;
                         });
        QObject::connect(grid, &UnboundGrid::ColumnUpdated,
                         [this](int col) { log.push_back("ColumnUpdated " + std::to_string(col)); });
        QObject::connect(grid, &UnboundGrid::Change, [this] { log.push_back("Change"); });
        QObject::connect(grid, &UnboundGrid::ListValueChosen, [this](int col, const rt::Variant& v) {
            log.push_back("ListValueChosen " + std::to_string(col) + " " + v.toString());
        });
        // Cell moves and selection changes share one counter, since the tests need to know just
        // whether there were any.
        QObject::connect(grid, &UnboundGrid::CurrentCellChanged, [this](int, int) { ++navigation; });
        QObject::connect(grid, &UnboundGrid::SelectionChange, [this] { ++navigation; });

        grid->setItemCount(static_cast<int>(items.size()));
        window->resize(640, 400);
        window->show();
        window->activateWindow();
        // Key presses and focus changes depend on an active window. If it never becomes active,
        // this fatal failure makes gtest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        grid->setFocus();
        // Lets pending show, layout and focus events run before a test asks for cell rectangles or
        // sends keys.
        QApplication::processEvents();
    }

    // Writes a row as description|quantity|unit|done, with the unit as its stored number and done
    // as 1 or 0. Row 3 gives "Arandela|3|1|1".
    static std::string describe(const GridRowValues& v) {
        return v.value(kDesc).toString() + "|" + v.value(kQty).toString() + "|" + v.value(kUnit).toString() + "|" +
               (v.value(kDone).toBool() ? "1" : "0");
    }

    // Takes 1-based numbers and turns them into a model index, so (1, kQty) becomes index(0, 1).
    // This fits as long as model rows and data rows coincide, which grouping ends. The log and the
    // counter are cleared after the move, so a test sees just what follows it.
    void goTo(int row, int col) {
        grid->setCurrentIndex(grid->model()->index(row - 1, col - 1));
        log.clear();
        navigation = 0;
    }

    // Edits the current cell as a user would: F2 opens the editor, Ctrl+A selects the old text so
    // that typing replaces it, and Return commits. The row stays current, so its write is still to
    // come. A failed assertion leaves this helper, not the calling test.
    void typeIntoCell(const QString& text) {
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = grid->cellEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the editor commits on the next turn of the loop
    }

    std::unique_ptr<QWidget> window;
    UnboundGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    std::vector<Item> items;
    std::vector<std::string> log;
    int reads = 0;
    int navigation = 0;
    bool cancelEdit = false;
    bool cancelUpdate = false;
    bool cancelDelete = false;
    // Empty means the hook leaves the typed value alone.
    std::optional<rt::Variant> rewriteNewValue;
};

// --- an edit, with each hook answering differently -------------------------------------------

struct EditCase {
    // Printed when the log differs, because the generated test names are bare numbers.
    const char* name;
    bool cancelEdit;
    bool cancelUpdate;
    std::optional<double> rewrite;
    std::vector<std::string> expected;
    double storedQuantity;
};

// Adding the parameter interface to the plain fixture lets TEST_F tests go on using GridFixture
// without a parameter.
class GridEditSequence : public GridFixture, public ::testing::WithParamInterface<EditCase> {};

// Runs one scripted edit of row 1's quantity and leaves the row. The parameter sets how the hooks
// answer, and the whole log is compared, so an extra event fails the test just as a missing or
// misplaced one does.
TEST_P(GridEditSequence, EventsInOrderAndRowWrittenOnLeavingIt) {
    const EditCase& c = GetParam();
    cancelEdit = c.cancelEdit;
    cancelUpdate = c.cancelUpdate;
    if (c.rewrite) rewriteNewValue = rt::Variant(*c.rewrite);
    goTo(1, kQty);

    QTest::keyClick(grid, Qt::Key_F2);
    // In the case where the edit is refused there is no editor, so a missing one is accepted here
    // and the expected log decides.
    if (QLineEdit* editor = grid->cellEditor()) {
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_Return);
        // The commit waits for the next turn of the event loop. Without this call the Down key
        // below would arrive while the edit is still pending.
        QApplication::processEvents();
    }
    QTest::keyClick(grid, Qt::Key_Down);  // leaves the row

    EXPECT_EQ(log, c.expected) << c.name;
    EXPECT_DOUBLE_EQ(items[0].quantity, c.storedQuantity);
    // A refused edit or commit does not hold the user in the row: the Down key moves on in all
    // four cases.
    EXPECT_EQ(grid->Row(), 2);
}

// The cases differ in who says no and when. Refusing the edit stops everything after its first
// hook; refusing the commit still shows the typing and the question but no "ColumnUpdated" and no
// write. In the last case 7 is typed, the hook puts 0.07 in its place, and 0.07 is what gets
// stored. Tests are named by index because gtest does not allow the spaces and punctuation of the
// case names.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridEditSequence,
    ::testing::Values(EditCase{"accepted",
                               false,
                               false,
                               std::nullopt,
                               {"BeforeColEdit 2", "Change", "BeforeColUpdate 1 2 old=2 new=7", "ColumnUpdated 2",
                                "Write 1 Tornillo|7|1|0"},
                               7},
                      EditCase{
                          "edit refused: no editor, nothing else", true, false, std::nullopt, {"BeforeColEdit 2"}, 2},
                      EditCase{"commit refused: old value kept, no write",
                               false,
                               true,
                               std::nullopt,
                               {"BeforeColEdit 2", "Change", "BeforeColUpdate 1 2 old=2 new=7"},
                               2},
                      EditCase{"handler rewrites the value (percent typed, fraction stored)",
                               false,
                               false,
                               0.07,
                               {"BeforeColEdit 2", "Change", "BeforeColUpdate 1 2 old=2 new=7", "ColumnUpdated 2",
                                "Write 1 Tornillo|0.07|1|0"},
                               0.07}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::to_string(info.index); });

// A write belongs to leaving the row, not to committing a cell. Both edits are committed
// separately, yet the row goes back once, carrying both.
TEST_F(GridFixture, TwoEditsInOneRowGiveOneWrite) {
    goTo(2, kDesc);
    typeIntoCell("Tuerca M8");
    QTest::keyClick(grid, Qt::Key_Right);
    typeIntoCell("12");
    QTest::keyClick(grid, Qt::Key_Up);
    std::vector<std::string> writes;
    for (const auto& e : log)
        if (e.rfind("Write", 0) == 0) writes.push_back(e);
    // The unit 2 and the 0 for done were not touched and come back as they were read.
    EXPECT_EQ(writes, std::vector<std::string>{"Write 2 Tuerca M8|12|2|0"});
}

// Return on an unaltered editor raises neither the commit hook nor a write, though the opening of
// the editor is still announced.
TEST_F(GridFixture, UnchangedCellRaisesNoCommit) {
    goTo(1, kQty);
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(log, std::vector<std::string>{"BeforeColEdit 2"});
}

TEST_F(GridFixture, LeavingTheGridForAnotherControlWritesTheRow) {
    goTo(3, kDesc);
    typeIntoCell("Rondana");
    // No key or cell move happens inside the grid here; the loss of focus alone has to make it
    // hand the row back.
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Write 3 Rondana|3|1|1");
}

TEST_F(GridFixture, TextThatIsNoNumberIsDroppedWithAMessage) {
    // The recorder is declared before the scope that uses it, so it is destroyed after it. The
    // message can then be counted.
    ui::MessageRecorder recorder;
    ui::ScopedMessageService scope(recorder);
    goTo(1, kQty);
    typeIntoCell("abc");
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(recorder.count(), 1u);
    EXPECT_EQ(items[0].quantity, 2);
    // Other events, such as one "Change" per letter, may be in the log. What must not appear is a
    // finished update of the column.
    for (const auto& e : log) EXPECT_EQ(e.find("ColumnUpdated"), std::string::npos);
}

// --- a cell still being typed when the current cell moves ------------------------------------

// Whatever moves the current cell while a cell is still being typed (a key, a click, code), the
// edit is committed to its own row first: the hooks run while that row is current and read its
// value, the row is written, and the other row keeps what it held.
TEST_F(GridFixture, AnOpenEditIsCommittedToItsOwnRowBeforeTheMove) {
    // Puts a fifth line below the four items, which two of the cases move onto.
    grid->setAllowAddNew(true);
    // visualRect answers in viewport coordinates, so the click has to go to the viewport and not
    // to the grid itself.
    auto click = [this](int row) {
        const QRect r = grid->visualRect(grid->model()->index(row - 1, kDesc - 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    };
    struct Case {
        const char* how;
        std::function<void()> move;
        int rowAfter;
    };
    // Each entry moves the current cell while the editor is open. Row 5 is the new-row line, and
    // the last entry changes the column alone, so the row stays current and must not be written
    // yet.
    const std::vector<Case> cases = {
        {"the Down key in the editor", [this] { QTest::keyClick(grid->cellEditor(), Qt::Key_Down); }, 2},
        {"a click on row 3", [&] { click(3); }, 3},
        {"a click on the new-row line", [&] { click(5); }, 5},
        {"setRow(4)", [this] { grid->setRow(4); }, 4},
        {"setRow onto the new-row line", [this] { grid->setRow(5); }, 5},
        {"setCol in the same row", [this] { grid->setCol(kDesc); }, 1},
    };
    // Collects the current row as each of the two commit hooks sees it. Expecting {1, 1} shows
    // that the move waits until both have run.
    std::vector<int> rowsAtHooks;
    QObject::connect(grid, &UnboundGrid::BeforeColUpdate,
                     [&](int, int, const rt::Variant&, bool&) { rowsAtHooks.push_back(grid->Row()); });
    QObject::connect(grid, &UnboundGrid::ColumnUpdated, [&](int) { rowsAtHooks.push_back(grid->Row()); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The previous case may have stored 7 in this row. Both the item and what the grid holds
        // go back to 2, so that "old=2" is right each time.
        items[0].quantity = 2;
        grid->refetch();
        goTo(1, kQty);
        rowsAtHooks.clear();
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_NE(grid->cellEditor(), nullptr);
        QTest::keyClick(grid->cellEditor(), Qt::Key_A, Qt::ControlModifier);
        // No Return follows: the edit is left open on purpose, so that the move has to commit it.
        QTest::keyClicks(grid->cellEditor(), "7");
        c.move();
        QApplication::processEvents();
        const std::vector<std::string> expected = {"BeforeColEdit 2", "Change", "BeforeColUpdate 1 2 old=2 new=7",
                                                   "ColumnUpdated 2"};
        // Guards the slice below, which would run past the end of a shorter log. Just the first
        // four lines are compared, because a "Write" line follows when the row is left and not
        // when the column alone changes.
        ASSERT_GE(log.size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4), expected);
        EXPECT_EQ(rowsAtHooks, (std::vector<int>{1, 1}));
        EXPECT_DOUBLE_EQ(items[0].quantity, c.rowAfter == 1 ? 2 : 7);  // written once the row is left
        // The grid itself shows 7 in every case, even where the item still holds 2 because the row
        // has not been left.
        EXPECT_DOUBLE_EQ(grid->value(1, kQty).toDouble(), 7);
        EXPECT_DOUBLE_EQ(items[1].quantity, 5);
        // Landing on the new-row line does not create a row; the count stays at the four items.
        EXPECT_EQ(grid->ItemCount(), 4);
        EXPECT_EQ(grid->Row(), c.rowAfter);
        EXPECT_FALSE(grid->EditMode());
    }
}

// --- the new-row line ------------------------------------------------------------------------

TEST_F(GridFixture, NewRowStartsFromDefaultsAndBecomesTheNextRow) {
    grid->setAllowAddNew(true);
    // Four items plus the new-row line, which counts as a model row but not as an item.
    ASSERT_EQ(grid->model()->rowCount(), 5);
    goTo(5, kDesc);
    EXPECT_TRUE(grid->isNewRowCurrent());
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(grid->Value(kQty).toDouble(), 1.0);  // the column's default

    typeIntoCell("Taquete");
    QTest::keyClick(grid, Qt::Key_Up);

    // There is one "Change" for each of the seven letters of "Taquete". The old value is blank
    // because the description has no default, and leaving the line raises "Add" where an existing
    // row would raise "Write".
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeColEdit 1", "Change", "Change", "Change", "Change", "Change",
                                             "Change", "Change", "BeforeColUpdate 5 1 old= new=Taquete",
                                             "ColumnUpdated 1", "Add Taquete|1|1|0"}));
    // The fixture's add handler does not set the item count, so the grid has raised it itself, and
    // a fresh new-row line follows the added row: 5 items, 6 model rows.
    EXPECT_EQ(grid->ItemCount(), 5);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(grid->formattedValue(5, kDesc), "Taquete");
    EXPECT_EQ(grid->formattedValue(5, kUnit), "Pieza");
}

TEST_F(GridFixture, VisitingTheNewRowWithoutTypingAddsNothing) {
    grid->setAllowAddNew(true);
    goTo(5, kDesc);
    QTest::keyClick(grid, Qt::Key_Up);
    // The defaults shown in the new row do not count as input. Without typing, leaving it raises
    // no "Add".
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->ItemCount(), 4);
}

// --- delete ----------------------------------------------------------------------------------

TEST_F(GridFixture, DeleteOfSelectedRowsGoesFromTheHighestDown) {
    grid->setMultiSelect(true);
    grid->setAllowDelete(true);
    goTo(1, kDesc);
    auto* sel = grid->selectionModel();
    // Model rows 0, 2 and 3 are grid rows 1, 3 and 4, which leaves a gap at row 2.
    sel->select(grid->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(grid->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(grid->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    log.clear();

    QTest::keyClick(grid, Qt::Key_Delete);

    // The user is asked once for the whole batch. With the order 4, 3, 1 the remaining numbers
    // stay valid; deleting row 1 first would turn row 3 into row 2, and the wrong item would go.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "Delete 4", "Delete 3", "Delete 1", "AfterDelete"}));
    EXPECT_EQ(grid->ItemCount(), 1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].description, "Tuerca");
    // Row 1 showed "Tornillo" before, so the grid must not go on showing texts it read before the
    // delete.
    EXPECT_EQ(grid->formattedValue(1, kDesc), "Tuerca");
}

TEST_F(GridFixture, RefusedDeleteDeletesNothing) {
    grid->setAllowDelete(true);
    cancelDelete = true;
    goTo(2, kDesc);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(log, std::vector<std::string>{"BeforeDelete"});
    EXPECT_EQ(grid->ItemCount(), 4);
    EXPECT_EQ(items.size(), 4u);
}

TEST_F(GridFixture, DeleteKeyDoesNothingWhenDeletingIsNotAllowed) {
    goTo(2, kDesc);
    QTest::keyClick(grid, Qt::Key_Delete);
    // Deleting is off unless a test turns it on, and then not even "BeforeDelete" is raised.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(items.size(), 4u);
}

TEST_F(GridFixture, EditedRowThatIsDeletedIsNotWrittenFirst) {
    grid->setAllowDelete(true);
    goTo(2, kDesc);
    typeIntoCell("Cambio");
    log.clear();
    // Deleting by code goes through the same three events as the Delete key. The pending "Cambio"
    // is dropped with its row, since a write just before the delete would be pointless.
    grid->Delete();
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeDelete", "Delete 2", "AfterDelete"}));
}

// --- value lists and check cells --------------------------------------------------------------

TEST_F(GridFixture, ValueListPickCommitsTheChosenValue) {
    goTo(1, kUnit);
    EXPECT_EQ(grid->formattedValue(1, kUnit), "Pieza");
    QTest::keyClick(grid, Qt::Key_F2);
    // The list editor is a combo box and not a line edit, so it is looked up among the grid's
    // children instead of through cellEditor().
    auto* combo = grid->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Pieza");
    QTest::keyClick(combo, Qt::Key_Down);  // the user picks "Caja"
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_Down);

    // The pick is reported before the commit hook and carries the stored value 2, not the caption
    // "Caja". No Return was pressed: choosing from the list is enough to commit.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeColEdit 3", "Change", "ListValueChosen 3 2",
                                             "BeforeColUpdate 1 3 old=1 new=2", "ColumnUpdated 3",
                                             "Write 1 Tornillo|2|2|0"}));
    EXPECT_EQ(grid->formattedValue(1, kUnit), "Caja");
}

TEST_F(GridFixture, SpaceTogglesACheckCellThroughTheEditHooks) {
    goTo(1, kDone);
    QTest::keyClick(grid, Qt::Key_Space);
    QTest::keyClick(grid, Qt::Key_Down);
    // A check cell has no text to type, yet toggling it asks and reports through the same hooks.
    // The values read False and True here because the hook logs their text, while describe()
    // writes 1 or 0.
    EXPECT_EQ(log, (std::vector<std::string>{"BeforeColEdit 4", "Change", "BeforeColUpdate 1 4 old=False new=True",
                                             "ColumnUpdated 4", "Write 1 Tornillo|2|1|1"}));
    EXPECT_TRUE(items[0].done);
}

TEST_F(GridFixture, DateCellEditsThroughADateEditor) {
    auto& date = grid->addColumn("Fecha", "Date", GridEditType::Date);
    grid->setItemCount(4);
    // Runs after the fixture's own read handler and adds just the new column, and just for row 1.
    // The other rows get no date at all.
    QObject::connect(grid, &UnboundGrid::UnboundRead, [&](int row, GridRowValues& v) {
        if (row == 1) v.setValue(date.Index(), rt::Variant::date(rt::DateSerial(2026, 3, 5)));
    });
    grid->refetch();
    EXPECT_EQ(grid->formattedValue(1, date.Index()).toStdString(),
              ui::formatDisplay(rt::Variant::date(rt::DateSerial(2026, 3, 5)), ""));
    goTo(1, date.Index());
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = grid->findChild<QDateEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->date(), QDate(2026, 3, 5));
    // The Up key steps whichever section is current, so the day is selected first: 5 March becomes
    // 6 March and not 5 April.
    editor->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(editor, Qt::Key_Up);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    std::vector<std::string> expected{
        "BeforeColEdit 5", "Change",
        "BeforeColUpdate 1 5 old=" + rt::Variant::date(rt::DateSerial(2026, 3, 5)).toString() +
            " new=" + rt::Variant::date(rt::DateSerial(2026, 3, 6)).toString(),
        "ColumnUpdated 5"};
    // There is no "Write" line because the row has not been left yet.
    EXPECT_EQ(log, expected);
    // The edit must give back a date value, not the text the editor showed.
    EXPECT_EQ(grid->Value(date.Index()).type(), rt::VarType::Date);
    EXPECT_DOUBLE_EQ(grid->Value(date.Index()).dateValue(), rt::DateSerial(2026, 3, 6));
}

TEST_F(GridFixture, StartOfEditMayReplaceTheTextTheEditorShows) {
    grid->column(kQty).Format = "Percent";
    items[0].quantity = 0.16;
    grid->refetch();
    EXPECT_EQ(grid->formattedValue(1, kQty), "16.00%");
    // Runs after the fixture's handler for the same signal, before the editor appears. The cell
    // holds 0.16 and displays "16.00%", but the user gets 0.16 * 100 = "16" to edit.
    QObject::connect(grid, &UnboundGrid::BeforeColEdit, [this](int col, bool&) {
        if (col == kQty) grid->setEditText(QString::number(grid->Value(col).toDouble() * 100));
    });
    goTo(1, kQty);
    QTest::keyClick(grid, Qt::Key_F2);
    ASSERT_NE(grid->cellEditor(), nullptr);
    EXPECT_EQ(grid->cellEditor()->text(), "16");
    EXPECT_TRUE(grid->EditMode());
    QTest::keyClick(grid->cellEditor(), Qt::Key_Escape);  // Esc drops the edit
    QApplication::processEvents();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_FALSE(grid->EditMode());
    // Replacing the text from the hook raises no "Change", and after Esc there is neither a commit
    // nor a write.
    EXPECT_EQ(log, std::vector<std::string>{"BeforeColEdit 2"});
}

TEST_F(GridFixture, AddHandlerThatSetsItemCountItselfIsObeyed) {
    grid->setAllowAddNew(true);
    // Connected after the fixture's handler, so the item is already stored and items.size() is 5.
    // The grid must keep that count and not add one of its own, which would give 6.
    QObject::connect(grid, &UnboundGrid::UnboundAdd,
                     [this](GridRowValues&) { grid->setItemCount(static_cast<int>(items.size())); });
    goTo(5, kDesc);
    typeIntoCell("Taquete");
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(grid->ItemCount(), 5);
    EXPECT_EQ(grid->model()->rowCount(), 6);
    EXPECT_EQ(grid->formattedValue(5, kDesc), "Taquete");
}

// --- writes by code --------------------------------------------------------------------------

TEST_F(GridFixture, WritesByCodeRaiseNoUserEvent) {
    goTo(2, kDesc);
    grid->setValue(kQty, rt::Variant(40.0));
    EXPECT_EQ(grid->Value(kQty).toDouble(), 40.0);
    grid->setItemCount(4);
    grid->refetch();
    grid->setRedraw(false);
    grid->setItemCount(3);
    grid->setRedraw(true);
    // rfind with position 0 returns 0 exactly when the text begins with "Write".
    for (const auto& e : log) EXPECT_EQ(e.rfind("Write", 0), 0u) << e;  // only the data hand-back
    // Neither the refetch nor the shrinking from 4 to 3 rows counts as navigation; row 2, the
    // current one, exists throughout.
    EXPECT_EQ(navigation, 0);
    // What code wrote into the current row is handed back with the row.
    EXPECT_EQ(log, std::vector<std::string>{"Write 2 Tuerca|40|2|0"});
}

TEST_F(GridFixture, RefetchReadsRowsAgain) {
    // Has the grid read row 1 while it still says "Tornillo". Otherwise the check below could pass
    // on a first read, without refetch() doing anything.
    grid->formattedValue(1, kDesc);
    items[0].description = "Pija";
    grid->refetch();
    EXPECT_EQ(grid->formattedValue(1, kDesc), "Pija");
}

TEST_F(GridFixture, RedrawSwitchHoldsPainting) {
    grid->setRedraw(false);
    EXPECT_FALSE(grid->updatesEnabled());
    grid->setItemCount(2);
    grid->setRedraw(true);
    EXPECT_TRUE(grid->updatesEnabled());
    // The count set while painting was held must still take effect.
    EXPECT_EQ(grid->model()->rowCount(), 2);
}

// --- columns: index against position ---------------------------------------------------------

TEST_F(GridFixture, ColumnIndexStaysWhilePositionFollowsTheDisplay) {
    // The display order becomes Unit, Description, Quantity, Done, while the column numbers stay
    // 3, 1, 2, 4.
    grid->setColumnPosition(kUnit, 1);
    EXPECT_EQ(grid->columnIndexByPosition(1), kUnit);
    EXPECT_EQ(grid->columnIndexByPosition(2), kDesc);
    EXPECT_EQ(grid->column(kUnit).Position(), 1);
    EXPECT_EQ(grid->column(kUnit).Index(), kUnit);
    // Model columns follow the index, not the display: Unit stays at model column 2 although it is
    // shown first.
    grid->setCurrentIndex(grid->model()->index(0, kUnit - 1));
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->currentColumnIndex(), kUnit);
    // Col() and setCol() speak in positions, so 2 now means Description.
    grid->setCol(2);
    EXPECT_EQ(grid->currentColumnIndex(), kDesc);
    // The key was added as "Quantity", so the lookup ignores case.
    EXPECT_EQ(grid->columnIndex("quantity"), kQty);
}

TEST_F(GridFixture, ReadApiGivesVisibleColumnsCaptionsAndShownTexts) {
    grid->column(kQty).Format = "Standard";
    grid->column(kDone).setVisible(false);
    grid->setColumnPosition(kUnit, 1);
    // The list follows the display order but holds column indexes, and leaves the hidden column
    // out.
    EXPECT_EQ(grid->visibleColumns(), (std::vector<int>{kUnit, kDesc, kQty}));
    EXPECT_EQ(grid->columnCaption(kQty), "Cantidad");
    items[1].quantity = 1234.5;
    grid->refetch();
    EXPECT_EQ(grid->formattedValue(2, kQty), "1,234.50");
    EXPECT_EQ(grid->formattedValue(2, kUnit), "Caja");
    // Hiding a column does not cut it off from reading: its text is still available by index.
    EXPECT_EQ(grid->formattedValue(3, kDone), "True");
}

// --- buttons ---------------------------------------------------------------------------------

TEST_F(GridFixture, ButtonCellClickNamesItsColumn) {
    auto& b = grid->addColumn("Addenda", "Addenda", GridEditType::Button);
    b.ButtonText = "...";
    int clicked = 0;
    QObject::connect(grid, &UnboundGrid::ButtonClick, [&](int col) { clicked = col; });
    grid->setItemCount(4);
    // Lets the grid lay out the added column, so that the rectangle asked for next is the one a
    // click would hit.
    QApplication::processEvents();
    QRect r = grid->visualRect(grid->model()->index(1, b.Index() - 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(clicked, b.Index());
    // The text comes from the column's ButtonText; the fixture's read handler sets no value for
    // this column.
    EXPECT_EQ(grid->formattedValue(2, b.Index()), "...");
}

// --- styles, grouping ------------------------------------------------------------------------

TEST_F(GridFixture, StylesComeFromRowsColumnsAndCellsInThatOrder) {
    grid->addFormatStyle("OddRow").backColor = QColor(Qt::yellow);
    grid->addFormatStyle("EvenRow").backColor = QColor(Qt::white);
    auto& blue = grid->addFormatStyle("Blue");
    // This style sets a text colour and bold but no background, so the row's background must show
    // through it. Row 2's quantity is then blue and bold on white.
    blue.foreColor = QColor(Qt::blue);
    blue.bold = true;
    grid->addFormatStyle("Green").backColor = QColor(Qt::green);
    grid->setRowStyles("OddRow", "EvenRow");
    grid->column(kQty).CellStyle = "Blue";
    grid->setFetchCellStyles(true);
    // Names a style for a single cell, which wins over the row style: row 2's description turns
    // green where the even row would make it white.
    QObject::connect(grid, &UnboundGrid::FetchCellStyle, [](int row, int col, QString& style) {
        if (row == 2 && col == kDesc) style = "Green";
    });
    grid->refetch();
    auto* m = grid->model();
    EXPECT_EQ(m->index(0, kDesc - 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(m->index(1, kQty - 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(m->index(1, kQty - 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_TRUE(m->index(1, kQty - 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->index(1, kDesc - 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::green));
}

TEST_F(GridFixture, GroupingShowsGroupsInOrderWithFooterSums) {
    // Group by unit: Pieza (1) holds rows 1, 3 and 4; Caja (2) holds row 2.
    grid->column(kQty).SumInGroupFooter = true;
    grid->column(kQty).Format = "Standard";
    grid->setGroupColumn(kUnit);
    auto* m = grid->model();
    // Model rows run 0 header Pieza, 1 to 3 its items, 4 footer, 5 header Caja, 6 its item, 7
    // footer. The indexes below rely on this layout.
    ASSERT_EQ(m->rowCount(), 8);  // 2 headers + 4 rows + 2 footers
    EXPECT_EQ(m->index(0, 0).data().toString(), "Unidad: Pieza");
    EXPECT_EQ(m->index(1, 0).data().toString(), "Tornillo");
    EXPECT_EQ(m->index(4, kQty - 1).data().toString(), "14.00");
    EXPECT_EQ(m->index(5, 0).data().toString(), "Unidad: Caja");
    EXPECT_EQ(m->index(7, kQty - 1).data().toString(), "5.00");
    EXPECT_DOUBLE_EQ(grid->groupSum(3, kQty), 14.0);
    EXPECT_FALSE(m->flags(m->index(4, kQty - 1)) & Qt::ItemIsEditable);

    // An edit inside a group updates its footer after the row is written.
    grid->setCurrentIndex(m->index(1, kQty - 1));
    typeIntoCell("10");
    QTest::keyClick(grid, Qt::Key_Down);
    // The footer follows the stored quantities: 10 + 3 + 9 = 22.
    EXPECT_EQ(m->index(4, kQty - 1).data().toString(), "22.00");
    EXPECT_EQ(items[0].quantity, 10);
}

}  // namespace
