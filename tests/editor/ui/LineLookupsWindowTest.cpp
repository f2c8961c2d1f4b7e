// Product lookups, line predicates, line taxes and matrix entry in the editor of the demo invoice
// (document 7), run as the ribbon runs them: the product module's picker answered by a fake, the
// product opened there, the questions the ribbon asks, the stock column after a depot change, the
// footer's tax detail and the matrix dialog typed into.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "EditorWindowTest.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/LineLookupsController.h"
#include "editor/ui/frmMatrix.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/ui/frmTaxDetail.h"
#include "platform/engine/Values.h"
#include "platform/modules/ProductLibrary.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/RibbonModel.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/frmProductCard.h"

namespace {

using windowtest::kInvoices;

// Products 12 and 15 (plain), 60 a shirt in Talla (S, M) x Color (Rojo, Azul).
class LineLookupsWindow : public editortest::EditorWindow {
protected:
    // The base SetUp comes first, because exec needs the database it prepares. Recorded product
    // calls are cleared so that a test sees only the calls it causes itself.
    void SetUp() override {
        EditorWindow::SetUp();
        product::registerProductLibrary();
        product::clearRecordedCalls();
        // The tests rely on these values: list prices 10 and 20 give the total expected in the
        // picker test, and matrix IDs 51 and 52 tie the shirt to the two matrices inserted below,
        // while 0 leaves products 12 and 15 without a matrix.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, PriceList, CurrencyID, Unit, UnitSale, "
            "SalePriceTypeID, ProductTypeID, CanSaleNegative, MatrixID1, MatrixID2) VALUES "
            "(12, 'P-12', 'Producto doce', 10, 3, 'PZA', 'PZA', 9, 1, -1, 0, 0), "
            "(15, 'P-15', 'Producto quince', 20, 3, 'PZA', 'PZA', 9, 1, -1, 0, 0), "
            "(60, 'PLA-60', 'Playera', 80, 3, 'PZA', 'PZA', 9, 1, -1, 51, 52)");
        exec("INSERT INTO engMatrix (MatrixID, MatrixName) VALUES (51, 'Talla'), (52, 'Color')");
        // M is inserted before S but has the higher OrderNbr. The matrix test expects S in the
        // first row, so it fails if the dialog follows insertion order instead of OrderNbr.
        exec(
            "INSERT INTO engMatrixItem (MatrixID, MatrixKey, OrderNbr) VALUES (51, 'M', 2), (51, 'S', 1), "
            "(52, 'Rojo', 1), (52, 'Azul', 2)");
    }
    // Puts back the picker that the first answerPicker call replaced, so that a fake does not
    // outlive its test.
    void TearDown() override {
        product::setProductPicker(previousPicker_);
        EditorWindow::TearDown();
    }
    // The lambda captures the answer by value because it runs after this call has returned. Only
    // the first call saves the replaced picker: a later call gets back an earlier fake, and saving
    // that would make TearDown restore the fake.
    void answerPicker(std::string answer) {
        const product::ProductPicker before =
            product::setProductPicker([answer](const rt::Variant&) { return answer; });
        if (!pickerSet_) previousPicker_ = before;
        pickerSet_ = true;
    }
    // Goes through the command dispatcher by name, so a test also covers the route from the
    // command to the controller, not only the controller's method.
    void run(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
    }
    // Returns a column index, which is not the same as its position on the grid: setCol needs the
    // index converted with columnPosition first.
    static int col(editor::ucGeneral& p, const char* key) { return p.grid().columnIndex(QString::fromLatin1(key)); }
    // Writes into the grid's current row, so callers choose the row with setRow first. The column
    // is selectable only during the write and then gets its old flag back, which leaves the grid's
    // own settings in place for later checks.
    static void setCell(editor::ucGeneral& p, const char* key, const rt::Variant& v) {
        ui::GridColumn& c = p.grid().column(col(p, key));
        const bool selectable = c.Selectable;
        c.Selectable = true;
        p.grid().setValue(col(p, key), v);
        c.Selectable = selectable;
    }
    // Reads the document's line collection rather than the grid, so that a test can compare the
    // two and notice when they drift apart.
    static std::vector<std::int32_t> productsOf(editor::ucGeneral& p) {
        std::vector<std::int32_t> ids;
        for (const auto& l : p.items().DocumentItems()) ids.push_back(l->ProductID);
        return ids;
    }
    // Adds the line straight to the collection and then rebinds, since the grid shows the new row
    // only after BindItemsToGrid. Price and total are set by hand: a quantity of 1 gives 80. The
    // key is fixed, and each test that uses this helper calls it once.
    std::shared_ptr<model::clsDocumentItem> addLine(editor::ucGeneral& p, std::int32_t product, double qty) {
        std::string key = "IDNew";
        auto l = p.items().DocumentItems().Add(key);
        l->ProductID = product;
        l->Quantity = qty;
        l->Description = "Nueva";
        l->UnitPrice = 80;
        l->Total = 80 * qty;
        p.itemsGrid().BindItemsToGrid();
        return l;
    }
    // Runs `act` on the first shown dialog of type T once the next modal loop runs.
    template <class T>
    static void whenShown(std::function<void(T&)> act) {
        // Must be called before the action that opens the dialog. The timer fires inside the
        // dialog's own modal loop, while the test is still blocked in the opening call. For that
        // reason `act` has to close the dialog itself, and variables it captures by reference are
        // filled once the opening call returns.
        QTimer::singleShot(0, [act] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<T*>(w); d && d->isVisible()) return act(*d);
            ADD_FAILURE() << "no dialog shown";
        });
    }

private:
    product::ProductPicker previousPicker_;
    // Tells the first answerPicker call from later ones without looking at the saved picker, which
    // could itself be empty.
    bool pickerSet_ = false;
};

// The cases share one window, so lines pile up and each case measures against the lines and total
// it found. An empty answer and -1 add nothing and stay silent. "12,x" shows that a list is taken
// whole or not at all: the valid 12 is not added either, and one message appears.
TEST_F(LineLookupsWindow, FindProductAddsOneLinePerChosenIdInItsOrder) {
    struct Case {
        const char* answer;
        std::vector<std::int32_t> added;
        bool message;
    } cases[] = {
        {"12,15", {12, 15}, false},
        {"", {}, false},
        {"-1", {}, false},
        {"12,x", {}, true},
    };
    editor::ucGeneral& p = open(7);
    for (const Case& c : cases) {
        const std::vector<std::int32_t> before = productsOf(p);
        const double total = p.state().Total;
        answerPicker(c.answer);
        messages.clear();
        run("FindProduct");
        std::vector<std::int32_t> expected = before;
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(productsOf(p), expected) << c.answer;
        EXPECT_EQ(p.grid().ItemCount(), static_cast<int>(expected.size())) << c.answer;
        // One unit of each product at list price plus IVA 16 %: (10 + 20) x 1.16 = 34.80. Cases
        // that add no line must leave the total as it was.
        const double added = c.added.empty() ? 0 : (10 + 20) * 1.16;
        EXPECT_NEAR(p.state().Total, total + added, 0.01) << c.answer;
        EXPECT_EQ(messages.count(), c.message ? 1u : 0u) << c.answer;
        if (c.message) {
            EXPECT_EQ(messages.last().title, "Documento");
        }
        for (const auto& e : messages.entries())
            EXPECT_EQ(e.text.find("todavía no está disponible"), std::string::npos);
    }
}

// Covers both outcomes: a line with a product opens it in the product module and shows its card,
// while a line whose product is 0 gives a message and makes no call to the module.
TEST_F(LineLookupsWindow, OpenProductOpensTheLinesProductInTheProductModule) {
    editor::ucGeneral& p = open(7);
    p.grid().setRow(1);
    const std::int32_t product = engine::toId(p.grid().Value(col(p, "ProductID")));
    ASSERT_GT(product, 0);
    run("OpenProduct");
    const std::vector<std::string> calls = product::recordedCalls();
    ASSERT_FALSE(calls.empty());
    // OpenForm has to be the last recorded call. As the external-module flag is looked for in the
    // same list, finding it means it was set before the form was opened.
    EXPECT_EQ(calls.back(), "OpenForm(" + std::to_string(product) + ", 1, True)");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OpenFromExternalModule = True"), calls.end());
    EXPECT_TRUE(current()->ProductHasChanged);
    // The product's card shows, read-only: key, description, unit, price, taxes, stock by depot.
    ui::frmProductCard* card = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<ui::frmProductCard*>(w); c && c->isVisible()) card = c;
    ASSERT_TRUE(card);
    const std::string id = std::to_string(product);
    EXPECT_EQ(card->txtProductKey->text().toStdString(),
              value("SELECT ProductKey FROM orgProduct WHERE ProductID = " + id));
    EXPECT_EQ(card->txtDescription->text().toStdString(),
              value("SELECT ProductName FROM orgProduct WHERE ProductID = " + id));
    EXPECT_EQ(card->txtUnit->text().toStdString(), value("SELECT Unit FROM orgProduct WHERE ProductID = " + id));
    // Only the start of the text is compared, so the box may show more after the formatted price.
    EXPECT_TRUE(card->txtPrice->text().startsWith(
        ui::formatDisplayQ(db->ExecuteScalar("SELECT PriceList FROM orgProduct WHERE ProductID = " + id), "#,##0.00")));
    EXPECT_TRUE(card->txtTaxes->text().contains(QStringLiteral("IVA"))) << card->txtTaxes->text().toStdString();
    EXPECT_TRUE(card->txtProductKey->isReadOnly() && card->txtPrice->isReadOnly());
    // Counts the depots whose movements do not cancel out: a depot with 5 in and 5 out sums to 0
    // and gets no row on the card. The small tolerance keeps floating-point residue from counting
    // as stock.
    const std::string depots =
        value("SELECT Count(*) FROM (SELECT DepotID FROM vwQTVProductKardex WHERE ProductID = " + id +
              " GROUP BY DepotID HAVING Abs(Sum(Quantity)) > 0.000001)");
    EXPECT_EQ(std::to_string(card->grdStock->rowCount()), depots);
    card->close();

    // The record is emptied first, so that an empty list afterwards proves the refused call never
    // reached the product module. The message count of 1 also means that the successful opening
    // above showed no message.
    product::clearRecordedCalls();
    setCell(p, "ProductID", rt::Variant(std::int32_t{0}));
    p.lineLookups().OpenProduct();
    EXPECT_TRUE(product::recordedCalls().empty());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Seleccione un producto");
    EXPECT_EQ(messages.last().title, "Documento");
}

TEST_F(LineLookupsWindow, ThePredicatesTheRibbonAsksOnARealGrid) {
    editor::ucGeneral& p = open(7);
    p.grid().setRow(1);
    EXPECT_TRUE(p.lineLookups().ShowProductMenuItem());
    EXPECT_TRUE(p.lineLookups().CanOpenProduct());
    EXPECT_TRUE(p.lineLookups().CanFindProduct());
    EXPECT_TRUE(p.lineLookups().GridHasRows());
    EXPECT_TRUE(p.lineLookups().DocumentHasItems());
    EXPECT_TRUE(p.lineLookups().ProductHasID());

    // The lot entry follows the visibility of the Lot column, so both states are set explicitly
    // instead of relying on the stored layout.
    p.grid().columnByKey(QStringLiteral("Lot"))->setVisible(false);
    EXPECT_FALSE(p.lineLookups().ShowLotMenuItem());
    p.grid().columnByKey(QStringLiteral("Lot"))->setVisible(true);
    EXPECT_TRUE(p.lineLookups().ShowLotMenuItem());

    // A negative ID separates two predicates that agree on ordinary lines: -3 can still be opened
    // but does not count as having an ID. With 0, opening is refused as well.
    setCell(p, "ProductID", rt::Variant(std::int32_t{-3}));
    EXPECT_TRUE(p.lineLookups().CanOpenProduct());
    EXPECT_FALSE(p.lineLookups().ProductHasID());
    setCell(p, "ProductID", rt::Variant(std::int32_t{0}));
    EXPECT_FALSE(p.lineLookups().CanOpenProduct());

    p.grid().setRow(p.grid().ItemCount() + 1);  // the new-row line is no data row
    EXPECT_FALSE(p.lineLookups().CanOpenProduct());

    // Document 0 opens without lines, and index -1 leaves no business entity chosen. In that state
    // even the product search is refused.
    editor::ucGeneral& fresh = open(0);
    static_cast<ui::ItemDataCombo*>(fresh.control("cboBusinessEntity"))->setListIndex(-1);
    EXPECT_FALSE(fresh.lineLookups().GridHasRows());
    EXPECT_FALSE(fresh.lineLookups().DocumentHasItems());
    EXPECT_FALSE(fresh.lineLookups().CanFindProduct());
}

// The lot answer is remembered for the last product asked about, not for every product seen. After
// the refresh product 6 answers false, and the database is then set back to -1. Asking about
// product 12 replaces the remembered answer, so the next question about 6 reads the database again
// and gives true.
TEST_F(LineLookupsWindow, ProductUseLotReadsTheDatabaseOncePerProductUnlessRefreshed) {
    editor::ucGeneral& p = open(7);
    p.grid().setRow(1);
    setCell(p, "ProductID", rt::Variant(std::int32_t{6}));  // the cement, tracked by lot
    EXPECT_TRUE(p.lineLookups().ProductUseLot(false));
    exec("UPDATE orgProduct SET UseLot = 0 WHERE ProductID = 6");
    EXPECT_TRUE(p.lineLookups().ProductUseLot(false));  // the same product: not read again
    EXPECT_FALSE(p.lineLookups().ProductUseLot(true));  // a refresh reads it
    exec("UPDATE orgProduct SET UseLot = -1 WHERE ProductID = 6");
    setCell(p, "ProductID", rt::Variant(std::int32_t{12}));
    EXPECT_FALSE(p.lineLookups().ProductUseLot(false));  // another product is read
    setCell(p, "ProductID", rt::Variant(std::int32_t{6}));
    EXPECT_TRUE(p.lineLookups().ProductUseLot(false));
    EXPECT_FALSE(p.lineLookups().ProductUseSerialNumber(false));  // the cement has no serial numbers
    // Through the ribbon's late-bound call with the window's ProductHasChanged.
    const bool refresh = true;
    rt::Args args{rt::Variant(refresh)};
    EXPECT_TRUE(rt::CBool(rt::callMethod(rt::Variant(current()->panelNamed("ucGeneral")), "ProductUseLot", args)));
}

// Marker values show which rows are written. The added last line has product 0 and must keep its
// 99; row 1 keeps its 77 only while a cell is in edit mode, and loses it on the next call after
// Escape.
TEST_F(LineLookupsWindow, ADepotChangeFillsTheStockOfEveryLineWithAProduct) {
    editor::ucGeneral& p = open(7);
    addLine(p, 0, 1);
    const int last = p.grid().ItemCount();
    p.grid().setRow(last);
    setCell(p, "ProductStock", rt::Variant(99.0));
    auto* depot = static_cast<ui::ItemDataCombo*>(p.control("cboDepot"));
    depot->setListIndex(depot->findItemData(2));
    ASSERT_GE(depot->ListIndex(), 0);
    // Not while a cell is being edited.
    ui::UnboundGrid& g = p.grid();
    g.setRow(1);
    setCell(p, "ProductStock", rt::Variant(77.0));
    // setCol takes the column's position, so the index from col is converted; otherwise F2 could
    // start editing a different column.
    g.setCol(g.columnPosition(col(p, "Quantity")));
    QTest::keyClick(&g, Qt::Key_F2);
    ASSERT_TRUE(g.EditMode());
    p.lineLookups().ShowRowProductStock();
    EXPECT_DOUBLE_EQ(engine::toNumber(g.Value(col(p, "ProductStock"))), 77);
    QTest::keyClick(g.cellEditor(), Qt::Key_Escape);
    ASSERT_FALSE(g.EditMode());
    p.lineLookups().ShowRowProductStock();
    // The loop stops before the added line. Each expected figure is asked of the engine for depot
    // 2 in the line's own unit, since the stock shown depends on that unit.
    for (int r = 1; r < last; ++r) {
        p.grid().setRow(r);
        const std::int32_t product = engine::toId(p.grid().Value(col(p, "ProductID")));
        const std::string unit = engine::textOf(p.grid().Value(col(p, "Unit")));
        EXPECT_DOUBLE_EQ(engine::toNumber(p.grid().Value(col(p, "ProductStock"))),
                         eng->GetProductStock(product, 2, unit))
            << r;
    }
    p.grid().setRow(last);
    EXPECT_DOUBLE_EQ(engine::toNumber(p.grid().Value(col(p, "ProductStock"))), 99);
}

// The dialog runs modally inside the click, so its handler is queued first and the results are
// checked after the click returns. Starting `rows` at -1 keeps a dialog that was not read apart
// from one with no rows.
TEST_F(LineLookupsWindow, TheFooterLabelOpensTheDocumentsTaxDetail) {
    editor::ucGeneral& p = open(7);
    ASSERT_TRUE(p.state().Calculator);
    int rows = -1;
    QString caption;
    whenShown<model::frmTaxDetail>([&](model::frmTaxDetail& d) {
        rows = d.lv->count();
        caption = d.windowTitle();
        d.cmdOk->click();
    });
    QTest::mouseClick(p.control("lblLabelTax"), Qt::LeftButton);
    EXPECT_EQ(caption, QStringLiteral("Detalle de impuestos"));
    EXPECT_EQ(rows, 1);  // IVA 16 %

    // Without a totals calculation (a payroll receipt keeps none) the detail is empty.
    p.state().Calculator.reset();
    // Back to -1, because the expected result is now 0 and the 1 left from the first dialog would
    // hide whether this one was read.
    rows = -1;
    whenShown<model::frmTaxDetail>([&](model::frmTaxDetail& d) {
        rows = d.lv->count();
        d.cmdOk->click();
    });
    p.lineLookups().OpenTaxDetail(2);
    EXPECT_EQ(rows, 0);
}

// Rows are S and M, columns Rojo and Azul. With 3 in S/Rojo and 2 in M/Rojo, the first filled cell
// goes to the line that opened the dialog and the second becomes a new line. The empty Azul cells
// create none, so the grid grows by exactly one row.
TEST_F(LineLookupsWindow, MatrixQuantitiesBecomeOneLinePerCell) {
    editor::ucGeneral& p = open(7);
    const auto plain = addLine(p, 60, 1);
    const int count = p.grid().ItemCount();
    p.grid().setRow(count);
    QString corner, firstRow, typed;
    whenShown<editor::frmMatrix>([&](editor::frmMatrix& d) {
        corner = d.grdMatrix->item(0, 0)->text();
        firstRow = d.grdMatrix->item(1, 0)->text();
        d.grdMatrix->item(1, 1)->setText(QStringLiteral("3"));  // S / Rojo
        // Typed into the lower cell: the letter and the minus sign are refused.
        d.grdMatrix->setCurrentCell(2, 1);
        // The cell is opened for editing here, instead of setting its text as above, because the
        // character filter belongs to the editor: of "a-2" only the 2 gets in.
        d.grdMatrix->editItem(d.grdMatrix->item(2, 1));
        auto* typing = d.grdMatrix->findChild<QLineEdit*>(QStringLiteral("txtMatrixCell"));
        if (!typing) return ADD_FAILURE() << "no cell editor";
        QTest::keyClicks(typing, QStringLiteral("a-2"));
        typed = typing->text();
        QTest::keyClick(typing, Qt::Key_Return);
        QApplication::processEvents();  // the editor hands its text to the cell
        d.cmdOK->click();
    });
    run("OpenMatrix");
    EXPECT_EQ(typed, QStringLiteral("2"));
    EXPECT_EQ(corner, QStringLiteral("Talla/Color"));
    EXPECT_EQ(firstRow, QStringLiteral("S"));
    EXPECT_EQ(plain->MatrixKey1, "S");
    EXPECT_EQ(plain->MatrixKey2, "Rojo");
    EXPECT_EQ(plain->Quantity, 3);
    ASSERT_EQ(p.grid().ItemCount(), count + 1);
    // After the loop this holds the last line of the collection, which is where the new line was
    // appended.
    std::shared_ptr<model::clsDocumentItem> added;
    for (const auto& l : p.items().DocumentItems()) added = l;
    EXPECT_EQ(added->MatrixKey1, "M");
    EXPECT_EQ(added->MatrixKey2, "Rojo");
    EXPECT_EQ(added->Quantity, 2);

    // Reopened: the entered quantities; Delete clears a cell; Cancel changes nothing.
    QString shown;
    // Shows that the dialog edits its own copy: the cell is empty after Delete, yet after Cancel
    // the line still has quantity 3. The dialog reads back the quantities of both lines, although
    // only the first is selected.
    whenShown<editor::frmMatrix>([&](editor::frmMatrix& d) {
        shown = d.grdMatrix->item(1, 1)->text() + "|" + d.grdMatrix->item(2, 1)->text();
        d.grdMatrix->setCurrentCell(1, 1);
        QTest::keyClick(d.grdMatrix, Qt::Key_Delete);
        EXPECT_EQ(d.grdMatrix->item(1, 1)->text(), QString());
        d.cmdCancel->click();
    });
    p.grid().setRow(count);
    run("OpenMatrix");
    EXPECT_EQ(shown, QStringLiteral("3|2"));
    EXPECT_EQ(plain->Quantity, 3);
    EXPECT_EQ(p.grid().ItemCount(), count + 1);
}

}  // namespace

namespace {

TEST_F(LineLookupsWindow, TheRibbonOfTheDemoInvoiceOffersTheLineCommandsForItsFirstLine) {
    rt::callMethod(main, "OpenForm",
                   {rt::Variant(std::int32_t{7}), rt::Variant(std::int16_t{1})});  // on the editor's tab
    editor::ucGeneral& p = panel();
    p.grid().setRow(1);
    auto* ribbon = current()->widget()->findChild<ui::Ribbon*>();
    ASSERT_NE(ribbon, nullptr);
    // Command states are asked again after row 1 is selected, so that they describe that line and
    // not whatever was current when the window opened.
    ribbon->refreshStates();
    for (const char* command : {"OpenProduct", "FindProduct"}) {
        ui::RibbonControl* control = ribbon->findByCommand(command);
        ASSERT_NE(control, nullptr) << command;
        EXPECT_TRUE(control->Visible()) << command;
        EXPECT_TRUE(control->Enabled()) << command;
    }
    // Matrix entry is offered, but only a matrix product's line enables it.
    ui::RibbonControl* matrix = ribbon->findByCommand("OpenMatrix");
    // Visible and enabled are separate answers: the command stays on the ribbon but is greyed out,
    // as the first line's product has no matrix.
    ASSERT_NE(matrix, nullptr);
    EXPECT_TRUE(matrix->Visible());
    EXPECT_FALSE(matrix->Enabled());
}

}  // namespace
