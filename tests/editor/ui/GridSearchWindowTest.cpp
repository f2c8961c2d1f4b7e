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
#include "editor/ui/PartyHeaderController.h"
#include "editor/ui/SearchController.h"
#include "editor/ui/ucGeneral.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsPayrollType.h"
#include "model/clsPayrollTypes.h"
#include "model/clsProduct.h"
#include "model/clsProducts.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"

namespace {

// Types into cells of the open invoice and checks the search box and list that appear over the
// grid, then the cells a choice writes. The static helpers look the controls up in the panel on
// each call, so they hold nothing between windows. A test sets its module parameters and rows
// before open(), because the load reads them; typeInCell then starts a search, entries reads what
// it lists and chooseFirst takes an entry. Grid rows count from 1, and a column has both an index
// and a display position, which the tests convert between.
class GridSearchWindow : public editortest::EditorWindow {
protected:
    // The cast gives null when the control is missing or of another class; callers use the result
    // unchecked, so a renamed control crashes the test rather than failing an expectation.
    static QLineEdit* box(editor::ucGeneral& p) { return qobject_cast<QLineEdit*>(p.control("txtSearch")); }
    static ui::ItemList* list(editor::ucGeneral& p) { return qobject_cast<ui::ItemList*>(p.control("lstSearch")); }
    // Keeps the order of the list, so comparing the result with a vector checks the sorting as
    // well as the matches.
    static std::vector<std::string> entries(editor::ucGeneral& p) {
        std::vector<std::string> out;
        for (int i = 0; i < list(p)->count(); ++i) out.push_back(list(p)->List(i).toStdString());
        return out;
    }
    // Finds the column by its key, so a cell can be read wherever the column is displayed and also
    // while it is hidden.
    static rt::Variant cell(editor::ucGeneral& p, int row, const char* key) {
        return p.grid().value(row, p.grid().columnIndex(QString::fromUtf8(key)));
    }
    // Uses the engine's own formatting, so an expected total follows the same currency format as
    // the label it is compared with.
    std::string money(double amount) { return eng->FormatCurrency(amount, 3); }
    // The first entry of the list chosen with the keys.
    static void chooseFirst(editor::ucGeneral& p) {
        // Down moves from the box into the list and Return there takes the entry, so the second
        // key has to go to the list, not the box.
        QTest::keyClick(box(p), Qt::Key_Down);
        QTest::keyClick(list(p), Qt::Key_Return);
    }
    // A person's typing into a cell: the grid focused, the cell's editor opened with F2, each
    // character into the editor until the search box takes over, then into the box.
    static void typeInCell(editor::ucGeneral& p, int row, const char* key, const QString& text) {
        ui::UnboundGrid& g = p.grid();
        g.setFocus();
        // Lets the focus change be handled before the search is armed and the first key arrives.
        QApplication::processEvents();
        p.search().SearchArmed = true;  // what the grid's focus does in a window that has it
        g.setRow(row);
        // setCol takes a display position while columnIndex gives an index, so the index is
        // converted first.
        g.setCol(g.columnPosition(g.columnIndex(QString::fromUtf8(key))));
        QTest::keyClick(&g, Qt::Key_F2);
        for (const QChar c : text) {
            // Chosen anew for each character: the cell's editor while the box is hidden, the box
            // as soon as it shows. If a search is still open from before, even the first character
            // goes to the box.
            QWidget* target = box(p)->isVisible() ? static_cast<QWidget*>(box(p)) : g.cellEditor();
            // Fails here, rather than crashing in keyClicks, when F2 opened no editor in the cell.
            ASSERT_NE(target, nullptr);
            QTest::keyClicks(target, QString(c));
        }
    }
};

// Row 4 is the one after the three stored lines, so the choice has to create a line as well as
// fill it.
TEST_F(GridSearchWindow, TypingADescriptionListsProductsAndTheChoiceFillsTheLine) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 4, "Description", QStringLiteral("torn"));
    ASSERT_TRUE(box(p)->isVisible());
    EXPECT_TRUE(p.search().SearchControlsVisible());
    EXPECT_EQ(box(p)->text(), QStringLiteral("torn"));
    // The cursor stands after the four letters, so the next character is appended and does not
    // replace what was typed.
    EXPECT_EQ(box(p)->cursorPosition(), 4);
    // The box lies on the current cell, the list right under it.
    const QRect cellRect = p.grid().currentCellRect();
    // The cell's rectangle is in the viewport's coordinates; mapTo turns its corner into the
    // panel's, where it can be compared with the box.
    EXPECT_EQ(box(p)->y(), p.grid().viewport()->mapTo(&p, cellRect.topLeft()).y());
    EXPECT_EQ(list(p)->y(), box(p)->y() + box(p)->height());
    EXPECT_EQ(entries(p), std::vector<std::string>{"Tornillo para madera 1 1/2 pulg. (caja con 100)"});
    QTest::keyClick(box(p), Qt::Key_Down);
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_FALSE(p.search().SearchControlsVisible());
    EXPECT_FALSE(box(p)->isVisible());
    // A choice must leave the search armed, or typing in the next cell would not open the box.
    EXPECT_TRUE(p.search().SearchArmed);
    // Stops the test when no fourth line was made, since the checks below read that line.
    ASSERT_EQ(p.items().DocumentItems().Count(), 4);
    EXPECT_EQ(engine::textOf(cell(p, 4, "Description")), "Tornillo para madera 1 1/2 pulg. (caja con 100)");
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 4, "ProductID"))), 3);
    EXPECT_EQ(engine::textOf(cell(p, 4, "ProductKey")), "TOR-112");
    EXPECT_DOUBLE_EQ(engine::toNumber(engine::getValue(cell(p, 4, "UnitPrice"))), 120);
    // The new line adds 120 * 1.16 = 139.20 to the 922.20 of the stored lines, so the label must
    // show 1061.40 in the engine's format.
    EXPECT_EQ(text(p, "lblTotal"), money(922.2 + 120 * 1.16));
}

// Words match anywhere in the description, not just at the start of a word: "de" finds "Tornillo
// para madera" through "madera", and "Desarmador" whatever the case.
TEST_F(GridSearchWindow, TheListFollowsTheWordsTypedAndAnEmptyTextListsEverything) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 4, "Description", QStringLiteral("de"));
    EXPECT_EQ(entries(p), (std::vector<std::string>{"Banco de trabajo armado", "Desarmador de cruz PH2",
                                                    "Kit básico: martillo y desarmador", "Martillo de uña 16 oz",
                                                    "Tornillo para madera 1 1/2 pulg. (caja con 100)"}));
    // The box now holds "de UÑA". Each word must be found, and the capital Ñ matches the small
    // one, so one of the five descriptions is left.
    QTest::keyClicks(box(p), QStringLiteral(" UÑA"));
    EXPECT_EQ(entries(p), std::vector<std::string>{"Martillo de uña 16 oz"});
    box(p)->clear();
    EXPECT_EQ(list(p)->count(), 9);  // every product for sale, the interest service too
}

// Row 2 already has a product, which shows that Esc keeps the typed words as free text without
// touching the product behind the line.
TEST_F(GridSearchWindow, EscKeepsTheTypedTextAndDoesNotCloseTheWindow) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 2, "Description", QStringLiteral("xyz"));
    ASSERT_TRUE(p.search().SearchControlsVisible());
    // Esc while the list shows goes to the window too: it stays open.
    QTest::keyClick(list(p), Qt::Key_Escape);
    // Tests current() before using it, so a window closed by the key fails the assertion instead
    // of being dereferenced.
    ASSERT_TRUE(current() && current()->widget()->isVisible());
    QTest::keyClick(box(p), Qt::Key_Escape);
    EXPECT_FALSE(p.search().SearchControlsVisible());
    EXPECT_EQ(engine::textOf(cell(p, 2, "Description")), "xyz");
    // The line still points to product 2 although its description now reads "xyz".
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 2, "ProductID"))), 2);
    EXPECT_TRUE(current()->widget()->isVisible());
}

TEST_F(GridSearchWindow, EnterWithNothingChosenEmptiesTheCurrentCellAndF3ReopensOnlyInTheSearchColumn) {
    editor::ucGeneral& p = open(7);
    typeInCell(p, 1, "Description", QStringLiteral("zzz"));
    // Kept to return to later. SearchColumn is a display position, like the argument of setCol,
    // and not a column index.
    const std::int16_t searched = p.search().SearchColumn;
    EXPECT_EQ(searched, p.grid().columnPosition(p.grid().columnIndex("Description")));
    // The test needs a text that matches nothing, so that Return finds no entry to take.
    ASSERT_EQ(list(p)->count(), 0);
    QTest::keyClick(box(p), Qt::Key_Down);  // into the empty list
    QTest::keyClick(list(p), Qt::Key_Return);
    EXPECT_FALSE(p.search().SearchControlsVisible());
    // Return without an entry writes an empty text, where Esc would have kept "zzz".
    EXPECT_EQ(engine::textOf(cell(p, 1, "Description")), "");
    // F3 in another column does nothing; in the searched column the box opens with its text.
    p.grid().setCol(p.grid().columnPosition(p.grid().columnIndex("Quantity")));
    QTest::keyClick(&p.grid(), Qt::Key_F3);
    EXPECT_FALSE(p.search().SearchControlsVisible());
    p.grid().setCol(searched);
    QTest::keyClick(&p.grid(), Qt::Key_F3);
    EXPECT_TRUE(p.search().SearchControlsVisible());
    // The text comes from the last search and not from the cell, which has been empty since
    // Return.
    EXPECT_EQ(box(p)->text(), QStringLiteral("zzz"));
}

// The shortcut works with Ctrl alone; with Shift or Alt held as well, the number of lines must not
// change.
TEST_F(GridSearchWindow, CtrlIInsertsAnEmptyLineBeforeTheCurrentOne) {
    editor::ucGeneral& p = open(7);
    ui::UnboundGrid& g = p.grid();
    // Five lines: two more after the stored three.
    for (int i = 0; i < 2; ++i) p.search().InsertGridLine();
    // The names are written straight into the lines behind the grid, so the grid has to be
    // refetched before it is used. They make the order readable after the insertion.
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
    // The current row number stays 3, which is now the inserted line; the former third line has
    // moved to 4.
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.SelectedItems(), std::vector<int>{3});
    std::vector<std::string> order;
    for (int r = 1; r <= 6; ++r) order.push_back(p.items().line(r)->Description);
    EXPECT_EQ(order, (std::vector<std::string>{"L1", "L2", "", "L3", "L4", "L5"}));
    // A line that was inserted but not saved has a negative id, not 0.
    EXPECT_LT(p.items().line(3)->DocumentItemID, 0);
    // Without a current row the line goes to the end.
    g.setCurrentIndex(QModelIndex());
    // Rows count from 1, so 0 means that there is no current row.
    ASSERT_EQ(g.Row(), 0);
    QTest::keyClick(&g, Qt::Key_I, Qt::ControlModifier);
    ASSERT_EQ(g.ItemCount(), 7);
    EXPECT_EQ(p.items().line(7)->Description, "");
    EXPECT_EQ(p.items().line(6)->Description, "L5");
}

// The list is at least 6675 twips wide and grows with a wider description, but its width also
// depends on the steps before, so the order of the widths matters.
TEST_F(GridSearchWindow, TheListIsNeverNarrowerThanItsDesignNorThanAWiderDescription) {
    editor::ucGeneral& p = open(7);
    ui::GridColumn& description = *p.grid().columnByKey("Description");
    std::vector<int> widths;
    for (int w : {5000, 9000, 7000, 6000}) {
        description.setWidthTwips(w);
        widths.push_back(ui::pixelsToTwips(list(p)->width()));
    }
    // 5000 gives the minimum, 6675, and 9000 widens the list to 9000. At 7000 it stays at 9000,
    // because that is still above the minimum and does not call for more room. 6000 lies below the
    // minimum and brings back 6675.
    EXPECT_EQ(widths, (std::vector<int>{6675, 9000, 9000, 6675}));
    // Only the description's width counts: a far wider quantity column leaves the list at 6675.
    p.grid().columnByKey("Quantity")->setWidthTwips(12000);
    EXPECT_EQ(ui::pixelsToTwips(list(p)->width()), 6675);
}

TEST_F(GridSearchWindow, EachSearchableColumnListsItsOwnListAndWritesItsChoice) {
    // The parameters and racks are in place before the first open(), so each window loads with
    // them.
    moduleParameter("ItemRack", "1");
    moduleParameter("ItemSupplierBusinessEntityID", "1");
    exec("INSERT INTO orgDepotRack (DepotID, RackName) VALUES (1, 'A-01'), (1, 'B-02')");
    // This rack also matches the typed "b". It carries a deletion date and must stay out of the
    // list, which leaves "B-02" alone.
    exec("INSERT INTO orgDepotRack (DepotID, RackName, DeletedOn) VALUES (1, 'B-03', '2026-01-01')");
    using Writes = std::vector<std::pair<const char*, std::string>>;
    // One searchable column: what is typed, the complete list expected for it, and the cells the
    // choice must fill, ids included.
    struct Case {
        const char* column;
        const char* typed;
        std::vector<std::string> listed;
        Writes writes;
    };
    // The typed words need not be neighbours: "aceros tornillos" finds a name with "Y" between
    // them. The ids are compared as text, so 6 is given as "6".
    const std::vector<Case> cases{
        {"Rack", "b", {"B-02"}, {{"Rack", "B-02"}}},
        {"SupplierName",
         "aceros tornillos",
         {"ACEROS Y TORNILLOS DE MEXICO"},
         {{"SupplierName", "ACEROS Y TORNILLOS DE MEXICO"}, {"SupplierBusinessEntityID", "6"}}},
        {"Lot", "42", {"L-42 (2027-12-31)"}, {{"Lot", "L-42 (2027-12-31)"}}},
        {"PayrollType",
         "p999 bono",
         {"P999 Bono de puntualidad"},
         {{"PayrollType", "P999 Bono de puntualidad"}, {"PayrollTypeID", "999"}}},
        {"Pedimento", "3807", {"24 47 3807 4000123"}, {{"Pedimento", "24 47 3807 4000123"}, {"ProductImportID", "77"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        editor::ucGeneral& p = open(7);
        // The lists other parts of the editor fill: the document's lots, the payroll types and
        // the party's customs entries.
        p.items().Lots = std::make_shared<logistics::clsLots>();
        // Both lots have the same date in their label; "B-7" is there to be filtered out by "42".
        for (const char* lot : {"L-42", "B-7"}) {
            std::string key = "IDNew";
            auto l = p.items().Lots->Add(key);
            l->Lot = lot;
            l->ExpirationDate = rt::Variant::date(rt::DateSerial(2027, 12, 31));
        }
        // These lists belong to the window just opened, so they are filled again for each case.
        p.payroll().PayrollTypes = std::make_shared<model::clsPayrollTypes>();
        auto type = p.payroll().PayrollTypes->Add("ID999");
        type->PayrollTypeID = 999;
        type->TypeName = "P999 Bono de puntualidad";
        p.state().Pedimentos = std::make_shared<model::clsProducts>();
        std::string key = "ID77";
        auto entry = p.state().Pedimentos->Add(key);
        entry->ProductID = 77;
        entry->ProductKey = "24 47 3807 4000123";
        // The column has to be visible before typeInCell can make its cell the current one and
        // open an editor in it.
        p.grid().columnByKey(QString::fromUtf8(c.column))->setVisible(true);
        typeInCell(p, 1, c.column, QString::fromUtf8(c.typed));
        EXPECT_EQ(entries(p), c.listed);
        chooseFirst(p);
        for (const auto& [column, expected] : c.writes)
            EXPECT_EQ(engine::textOf(cell(p, 1, column)), expected) << column;
        // The choice leaves the current cell in the searched column, even when it has also written
        // an id elsewhere.
        EXPECT_EQ(p.grid().Col(), p.search().SearchColumn);
        // Queued before the closing, which asks about the changed line. No discards the change, so
        // the next case starts from the same stored invoice.
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
}

TEST_F(GridSearchWindow, ASupplierKeyFillsTheLineWithoutTheTotalsAndAnExpenseCallsItsFilling) {
    moduleParameter("ItemExpenseTypeID", "1");
    editor::ucGeneral& p = open(7);
    p.grid().columnByKey("ProductSupplierKey")->setVisible(true);
    p.grid().columnByKey("ExpenseName")->setVisible(true);
    // The supplier's own codes of products 1 and 6.
    auto codes = std::make_shared<model::clsProducts>();
    for (std::int32_t id : {1, 6}) {
        // The collection is keyed by text, "ID1" and "ID6", while the line later receives the
        // plain number from ProductID.
        std::string key = "ID" + std::to_string(id);
        auto c = codes->Add(key);
        c->ProductID = id;
        c->ProductKey = "PV-" + std::to_string(id);
    }
    // searchLists() gives a const reference, so the cast is what lets the test put its own codes
    // in place of the loaded list.
    const_cast<editor::ucGeneral::SearchLists&>(p.searchLists()).SupplierKeyProducts = codes;
    // The later comparisons are of the object itself and not of its figures: the same calculator
    // after a choice is the sign that the totals were not worked out again.
    const auto calculator = p.state().Calculator;
    typeInCell(p, 2, "ProductSupplierKey", QStringLiteral("pv-6"));
    EXPECT_EQ(entries(p), std::vector<std::string>{"PV-6"});
    chooseFirst(p);
    EXPECT_EQ(engine::textOf(cell(p, 2, "ProductSupplierKey")), "PV-6");
    // The supplier's code leads to product 6, and the description comes from that product.
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 2, "ProductID"))), 6);
    EXPECT_EQ(engine::textOf(cell(p, 2, "Description")), "Cemento gris 50 kg");
    EXPECT_EQ(p.state().Calculator, calculator);
    // The expense: its name and id; the line filling from the expense is reached by name.
    typeInCell(p, 3, "ExpenseName", QStringLiteral("renta"));
    ASSERT_FALSE(entries(p).empty());
    chooseFirst(p);
    EXPECT_EQ(engine::textOf(cell(p, 3, "ExpenseName")), "Renta - Local");
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 3, "ExpenseTypeID"))), 3);
    EXPECT_EQ(p.state().Calculator, calculator);
}

TEST_F(GridSearchWindow, ACustomerDocumentListsProductsForSaleThenTheCustomersCodes) {
    // Done before the window opens, so the key of product 5 is missing from the list made at load.
    exec("UPDATE orgProduct SET AvailableForSale = 0 WHERE ProductID = 5");
    editor::ucGeneral& p = open(7);
    // A lone hyphen occurs in each of the keys expected here, so it brings up the whole list.
    typeInCell(p, 4, "ProductKey", QStringLiteral("-"));
    const std::vector<std::string> own{"BAN-TRA", "CAB-12", "CEM-50", "DES-PH2", "KIT-BAS", "MAR-16", "TOR-112"};
    EXPECT_EQ(entries(p), own);
    // Closes the search; with the box still open, typeInCell would send its first character there
    // and not to the grid.
    QTest::keyClick(box(p), Qt::Key_Escape);
    // The customer's codes follow the products' own keys once the customer is chosen again; one
    // of them names a product added after the key list was made.
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, AvailableForSale) VALUES (800, 'ARE-1', "
        "'Arena fina', -1)");
    const std::int32_t customer = p.state().CustomerID;
    ASSERT_GT(customer, 0);
    exec(
        "INSERT INTO orgProductCustomerReference (ProductID, CustomerID, ProductKey) VALUES (6, ?, 'C-CEM'), (800, ?, "
        "'C-ARENA')",
        {rt::Variant(customer), rt::Variant(customer)});
    // Choosing the customer again reads the codes just inserted. The products' own keys stay as
    // loaded, which is why "ARE-1" is not expected in the list although it is for sale.
    p.party().ApplyBusinessEntitySelection();
    typeInCell(p, 4, "ProductKey", QStringLiteral("-"));
    std::vector<std::string> all = own;
    // The customer's codes are sorted among themselves and put after the own keys, not merged with
    // them.
    all.insert(all.end(), {"C-ARENA", "C-CEM"});
    EXPECT_EQ(entries(p), all);
    // A customer's code writes the product's own key, also for a product the list has no own
    // entry for.
    QTest::keyClicks(box(p), QStringLiteral("arena"));
    // The box holds "-arena" by now, which matches "C-ARENA" and none of the other entries.
    chooseFirst(p);
    EXPECT_EQ(engine::textOf(cell(p, 4, "ProductKey")), "ARE-1");
    EXPECT_EQ(engine::toId(engine::getValue(cell(p, 4, "ProductID"))), 800);
    // The same on a stored line: its former product is replaced, and the key written is again the
    // product's own, "CEM-50".
    typeInCell(p, 1, "ProductKey", QStringLiteral("c-cem"));
    chooseFirst(p);
    EXPECT_EQ(engine::textOf(cell(p, 1, "ProductKey")), "CEM-50");
    EXPECT_EQ(engine::textOf(cell(p, 1, "Description")), "Cemento gris 50 kg");
}

// Switching a list off does not switch the search off: the box still opens over the cell, and the
// list under it stays empty.
TEST_F(GridSearchWindow, AProductListOffInTheModuleListsNothing) {
    moduleParameter("ItemProductKey", "0");
    moduleParameter("ItemDescription", "0");
    editor::ucGeneral& p = open(7);
    for (const char* column : {"ProductKey", "Description"}) {
        SCOPED_TRACE(column);
        typeInCell(p, 4, column, QStringLiteral("t"));
        EXPECT_TRUE(p.search().SearchControlsVisible());
        EXPECT_EQ(list(p)->count(), 0);
        QTest::keyClick(box(p), Qt::Key_Escape);
    }
}

// Adds nothing to the fixture; the separate name puts the student column test in a suite of its
// own.
class StudentColumns : public GridSearchWindow {};

TEST_F(StudentColumns, OnlyDocumentModelOneHasThemOnceWithTheStudentSearch) {
    struct Case {
        const char* model;
        bool present;
    };
    for (const Case c : {Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.model);
        moduleParameter("ModeloDocumentoID", c.model);
        editor::ucGeneral& p = open(7);
        // The load must recognise the columns it has already added; otherwise the count below
        // would be 6 and not 3.
        p.LoadData();  // a second load
        ui::UnboundGrid& g = p.grid();
        EXPECT_EQ(p.search().HasStudentColumns(), c.present);
        int counted = 0;
        for (int i = 1; i <= g.columnCount(); ++i)
            for (const char* key : {"AlumnoContactID", "AlumnoContactName", "RFCPago"})
                counted += g.column(i).Key() == QString::fromUtf8(key);
        EXPECT_EQ(counted, c.present ? 3 : 0);
        if (c.present) {
            // Placed together in this order (later load steps may place other columns before them).
            struct Expected {
                const char* key;
                const char* caption;
                int offset;
                bool visible;
            };
            // The other two columns are measured from this position, so the check holds wherever
            // the group lands.
            const int base = g.columnPosition(g.columnIndex("AlumnoContactID"));
            EXPECT_GE(base, 10);
            for (const Expected e :
                 {Expected{"AlumnoContactID", "AlumnoContactID", 0, false},
                  Expected{"AlumnoContactName", "Alumno", 1, true}, Expected{"RFCPago", "RFC", 2, true}}) {
                const int index = g.columnIndex(QString::fromUtf8(e.key));
                EXPECT_EQ(g.column(index).Caption().toStdString(), e.caption);
                EXPECT_EQ(g.columnPosition(index), base + e.offset);
                EXPECT_EQ(g.column(index).Visible(), e.visible);
            }
            const std::string first = value("SELECT ContactName FROM vwQTVContactList ORDER BY ContactName LIMIT 1");
            // Must keep the same order and limit as the query for the name, so that both values
            // come from the same contact.
            const std::string id = value("SELECT ContactID FROM vwQTVContactList ORDER BY ContactName LIMIT 1");
            typeInCell(p, 1, "AlumnoContactName", QString::fromStdString(first));
            ASSERT_FALSE(entries(p).empty());
            // Other names may match as well, so only the front entry is compared, the one
            // chooseFirst takes.
            EXPECT_EQ(entries(p).front(), first);
            chooseFirst(p);
            EXPECT_EQ(engine::textOf(cell(p, 1, "AlumnoContactName")), first);
            EXPECT_EQ(engine::textOf(cell(p, 1, "AlumnoContactID")), id);
        }
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
}

}  // namespace
