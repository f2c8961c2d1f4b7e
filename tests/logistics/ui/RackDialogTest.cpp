// The rack positioning dialog under the offscreen platform, opened as the rack commands open it:
// the document's products set, the rows given or left to the dialog, the dialog shown. The tests
// drive the real grid (typing, picking from the drop-down lists, deleting rows) and the real
// buttons, then read the summary list, the rows and, after a caller's save, the table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <string>

#include "../LogisticsFixture.h"
#include "logistics/ui/frmRack.h"
#include "model/RecordStore.h"
#include "platform/db/Demo.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/GridDropDown.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"

using logistics::frmRack;

namespace {

// The tests describe document lines with line, open the dialog on them and work in the grid
// through real key presses, because the dialog reacts to editing and to leaving a row. summary and
// rowsShown then read the lists back as text. When open gets no rows, the dialog builds its own
// from the products; otherwise it shows the rows given. Rows are kept in memory, in one list to
// keep and one to delete, until the test saves them as a caller would.
class RackDialog : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        // The racks belong to two depots and are entered out of name order. C-01 of depot 8 is
        // there to show that the dialog is not limited to one depot.
        exec("INSERT INTO orgDepotRack (DepotID, RackName) VALUES (7, 'B-01'), (7, 'A-01'), (8, 'C-01')");
        exec(
            "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES "
            "('ProductCondition', 1, 'Nuevo', 1), ('ProductCondition', 2, 'Dañado', 2)");
        // The key O'R (its quote doubled for SQL) and the percent sign in the name test that typed
        // text is searched literally.
        exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (20, 'O''R', 'Tubo 50%')");
    }
    // One document line of product 10 (P10), line id 4.
    void line(double quantity, std::int16_t pallet) {
        if (!products) products = std::make_shared<model::clsProducts>();
        std::string key = "IDNew";
        auto e = products->Add(key);
        e->ProductID = 10;
        e->ProductKey = "P10";
        e->ProductName = "Producto 10";
        e->Quantity = quantity;
        e->BoxesPerPallet = pallet;
        e->AltID = 4;
    }
    void open(std::shared_ptr<logistics::clsDocumentRacks> rows = nullptr) {
        dlg = std::make_unique<frmRack>();
        dlg->DocumentID = 1;
        dlg->Products = products;
        dlg->DocumentRacks = std::move(rows);
        dlg->init();
        dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
        // Key presses go to the grid, so it takes the focus before any typing starts.
        dlg->jgdItems->setFocus();
        QApplication::processEvents();
    }
    int col(const char* key) const { return dlg->column(key); }
    void goTo(int row, const char* key) {
        // Rows and columns count from 1 in the grid's own calls and from 0 in the Qt model, hence
        // the two subtractions.
        dlg->jgdItems->setCurrentIndex(dlg->jgdItems->model()->index(row - 1, col(key) - 1));
        QApplication::processEvents();
    }
    // The drop-down editor open in the grid (the shown one: closed editors go later).
    QComboBox* openCombo() const {
        for (auto* combo : dlg->jgdItems->findChildren<QComboBox*>())
            if (combo->isVisible()) return combo;
        return nullptr;
    }
    void typeInto(int row, const char* key, const QString& text) {
        goTo(row, key);
        QTest::keyClick(dlg->jgdItems, Qt::Key_F2);
        QApplication::processEvents();
        // A plain cell gives its editor directly. A drop-down cell may not, and then the line edit
        // inside the open combo takes the typing; if neither exists, the assertion stops the
        // helper.
        QWidget* editor = dlg->jgdItems->cellEditor();
        if (!editor && openCombo()) editor = openCombo()->lineEdit();
        ASSERT_NE(editor, nullptr);
        // Ctrl+A selects the old content so that the typed text replaces it instead of being added
        // to it, and Return commits the cell.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Picks the entry of a drop-down cell that shows `text`.
    void pick(int row, const char* key, const QString& text) {
        goTo(row, key);
        QTest::keyClick(dlg->jgdItems, Qt::Key_F2);
        QApplication::processEvents();
        auto* combo = openCombo();
        ASSERT_NE(combo, nullptr);
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand to make the pick count as one.
        emit combo->activated(i);
        QApplication::processEvents();
    }
    // Moving to another row commits the edited one; until then a new row is not yet among the
    // dialog's records.
    void leaveRow() {
        QTest::keyClick(dlg->jgdItems, Qt::Key_Up);
        QApplication::processEvents();
    }
    // Prints key=document quantity/quantity in rows/quantity in rows with a rack. "P10=25/25/20"
    // means that all 25 are spread over rows and 20 of them have a place.
    std::string summary() const {
        std::string out;
        for (int i = 1; i <= dlg->lv->count(); ++i) {
            auto* item = dlg->lv->item(i);
            out += (out.empty() ? "" : " ") + item->text(3).toStdString() + "=" + item->text(0).toStdString() + "/" +
                   item->text(1).toStdString() + "/" + item->text(2).toStdString();
        }
        return out;
    }
    // Prints quantity@line id for each grid row, so "10@4 10@4 5@4" is one document line split
    // into three.
    std::string rowsShown() const {
        std::string out;
        for (int r = 1; r <= dlg->jgdItems->ItemCount(); ++r)
            out += (out.empty() ? "" : " ") + rt::CStr(dlg->jgdItems->value(r, col("Quantity"))) + "@" +
                   rt::CStr(dlg->jgdItems->value(r, col("DocumentItemID")));
        return out;
    }

    std::shared_ptr<model::clsProducts> products;
    std::unique_ptr<frmRack> dlg;
};

TEST_F(RackDialog, FirstIncomingPositioningSplitsByPalletAndPlacesRows) {
    // 25 units at 10 per pallet become rows of 10, 10 and 5.
    line(25, 10);
    open();
    EXPECT_EQ(dlg->windowTitle(), "Rack");
    EXPECT_TRUE(dlg->Cancelled);
    EXPECT_EQ(rowsShown(), "10@4 10@4 5@4");
    EXPECT_EQ(summary(), "P10=25/25/0");
    ASSERT_EQ(dlg->jgdRack->rowCount(), 3);  // every depot's racks
    pick(1, "Rack", "A-01");
    leaveRow();
    pick(2, "Rack", "C-01");
    leaveRow();
    // Only the two rows of 10 have a rack so far, so the last figure is 20 and the row of 5 is
    // still without a place.
    EXPECT_EQ(summary(), "P10=25/25/20");
    pick(3, "ProductConditionID", QString::fromUtf8("Dañado"));
    // OK commits the row still being edited; the caller then saves both lists.
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(dlg->Cancelled);
    dlg->DocumentRacks->Save();
    // The list of deletions is created only when a stored row is removed, so a caller has to check
    // it for null before saving it.
    EXPECT_EQ(dlg->DocumentRacksDelete, nullptr);
    // IFNULL makes the missing rack of the third row visible as "-". Its condition 2 proves that
    // OK committed the row; the rows left alone keep condition 0.
    EXPECT_EQ(rows("SELECT DocumentID, DocumentItemID, ProductID, Quantity, IFNULL(Rack, '-'), ProductConditionID "
                   "FROM docDocumentRack ORDER BY DocumentRackID"),
              "1/4/10/10/A-01/0 1/4/10/10/C-01/0 1/4/10/5/-/2");
}

TEST_F(RackDialog, FirstOutgoingPositioningIsOneRow) {
    // An outgoing quantity stays in one row although the pallet size is the same 10, and its sign
    // is kept.
    line(-25, 10);
    open();
    EXPECT_EQ(rowsShown(), "-25@4");
    EXPECT_EQ(summary(), "P10=-25/-25/0");
}

TEST_F(RackDialog, TypedRowsResolveTheirProduct) {
    line(25, 10);
    open();
    // The row after the last one is the grid's empty row for new entries; typing there starts a
    // record.
    const int newRow = dlg->jgdItems->ItemCount() + 1;
    typeInto(newRow, "Quantity", "5");
    typeInto(newRow, "ProductKey", "P11");  // not on the document: looked up in the catalogue
    typeInto(newRow, "Description", "Producto 11");
    leaveRow();
    ASSERT_EQ(dlg->DocumentRacks->Count(), 4);
    // A number finds a record by its position, here the fourth after the three split rows, while a
    // text such as "ID57" finds it by key.
    const auto added = dlg->DocumentRacks->Item(rt::Variant(4));
    EXPECT_EQ(added->ProductID, 11);
    // P11 is not on the document, so the row has no line to belong to and the summary shows 0 as
    // its document quantity.
    EXPECT_EQ(added->DocumentItemID, 0);
    EXPECT_EQ(added->DocumentID, 1);
    EXPECT_EQ(summary(), "P10=25/25/0 P11=0/5/0");

    typeInto(1, "ProductKey", "P10");
    EXPECT_EQ(rt::CStr(dlg->jgdItems->Value(col("Description"))), "Producto 10");
    typeInto(1, "ProductKey", "O'R");  // found literally
    EXPECT_EQ(rt::CStr(dlg->jgdItems->Value(col("ProductID"))), "20");
    // Under a pattern search "%" would match every product; here it finds none, and ProductID
    // falls back to 0.
    typeInto(1, "ProductKey", "%");
    EXPECT_EQ(rt::CStr(dlg->jgdItems->Value(col("ProductID"))), "0");
    // The link works both ways: choosing a description fills in the product key.
    pick(2, "Description", "Producto 10");
    EXPECT_EQ(rt::CStr(dlg->jgdItems->Value(col("ProductKey"))), "P10");
}

TEST_F(RackDialog, DeletingLoadedAndNewRows) {
    exec(
        "INSERT INTO docDocumentRack (DocumentRackID, DocumentID, ProductID, Quantity, Rack) VALUES (57, 1, 10, 25, "
        "'A-01')");
    line(25, 10);
    auto given = std::make_shared<logistics::clsDocumentRacks>();
    given->Load(1, 1);
    // Given rows are shown as they are: the stored row of 25 is not split again by pallet.
    open(given);
    EXPECT_EQ(summary(), "P10=25/25/25");
    // This second row is never saved, so the test covers both kinds of deletion, new and stored.
    const int newRow = dlg->jgdItems->ItemCount() + 1;
    typeInto(newRow, "Quantity", "3");
    leaveRow();
    ASSERT_EQ(dlg->jgdItems->ItemCount(), 2);
    goTo(2, "Quantity");
    dlg->jgdItems->Delete();
    QApplication::processEvents();
    EXPECT_EQ(dlg->DocumentRacksDelete, nullptr);  // a row never stored leaves no trace
    goTo(1, "Quantity");
    dlg->jgdItems->Delete();
    QApplication::processEvents();
    // The next line reads through this pointer, so a null has to end the test here.
    ASSERT_NE(dlg->DocumentRacksDelete, nullptr);
    EXPECT_EQ(dlg->DocumentRacksDelete->Item(rt::Variant("ID57"))->DocumentRackID, 57);
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    dlg->DocumentRacks->Save();
    dlg->DocumentRacksDelete->Save();
    // The stored row is not removed from the table: it stays with document and quantity 0 and the
    // user who deleted it. The new row of 3 never got there.
    EXPECT_EQ(rows("SELECT DocumentID, Quantity, DeletedBy FROM docDocumentRack"), "0/0/7");
}

TEST_F(RackDialog, CancelLeavesCancelledAndResizingFollowsTheWidth) {
    line(25, 10);
    open();
    typeInto(1, "Quantity", "7");
    // The sizes and positions are taken before resizing, so the checks compare differences and do
    // not depend on the starting width.
    const int grid = dlg->jgdItems->width();
    const int summaryWidth = dlg->lv->width();
    const int description = dlg->jgdItems->column(col("Description")).Width();
    const int ok = dlg->cmdOk->x();
    const int cancel = dlg->cmdCancel->x();
    dlg->resize(dlg->width() + ui::twipsToPixels(1000), dlg->height());
    QApplication::processEvents();
    const int step = ui::twipsToPixels(1000);
    // The window grew by 1000 twips, and the grid, the summary, the description column and both
    // buttons must follow. One pixel of tolerance absorbs rounding between twips and pixels.
    EXPECT_NEAR(dlg->jgdItems->width() - grid, step, 1);
    EXPECT_NEAR(dlg->lv->width() - summaryWidth, step, 1);
    EXPECT_NEAR(dlg->jgdItems->column(col("Description")).Width() - description, step, 1);
    EXPECT_NEAR(dlg->cmdOk->x() - ok, step, 1);
    EXPECT_NEAR(dlg->cmdCancel->x() - cancel, step, 1);
    // 3000 twips is narrower than the product list's lower limit, so its width has to stop at 3500
    // instead of shrinking with the window.
    dlg->resize(ui::twipsToPixels(3000), dlg->height());
    QApplication::processEvents();
    EXPECT_GE(dlg->jgdProducts->WidthTwips, 3500);
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(dlg->Cancelled);
}

TEST_F(RackDialog, DemoOrderRendersItsRows) {
    // The fixture's own rows are removed before the demo data is added, so the rack count below
    // rests on the demo racks alone.
    exec("DELETE FROM orgDepot WHERE DepotID = 7");
    exec("DELETE FROM orgDepotRack");
    exec("DELETE FROM engRefCombo WHERE CboGroupName = 'ProductCondition'");
    exec("DELETE FROM orgProduct");
    platform::db::addDemoData(db->nativeHandle());
    products = std::make_shared<model::clsProducts>();
    // Document 4's lines fill the same product fields that line sets by hand, with the line id
    // going into AltID.
    model::RecordsetGuard q = model::openQuery(
        "SELECT i.DocumentItemID, i.ProductID, p.ProductKey, i.Description, i.Quantity, p.BoxesPerPallet "
        "FROM docDocumentItem AS i INNER JOIN orgProduct AS p ON p.ProductID = i.ProductID "
        "WHERE i.DocumentID = 4 ORDER BY i.DocumentItemID");
    for (; !q->eof(); q->MoveNext()) {
        std::string key = "IDNew";
        auto e = products->Add(key);
        e->AltID = rt::CLng(q->value(0));
        e->ProductID = rt::CLng(q->value(1));
        e->ProductKey = rt::CStr(q->value(2));
        e->ProductName = rt::CStr(q->value(3));
        e->Quantity = rt::CDbl(q->value(4));
        e->BoxesPerPallet = static_cast<std::int16_t>(rt::CLng(model::engineGetValue(q->value(5))));
    }
    ASSERT_GT(products->Count(), 0);
    // open is not used because it fixes the document to 1. DocumentRacks is left unset, so the
    // dialog makes the rows itself.
    dlg = std::make_unique<frmRack>();
    dlg->DocumentID = 4;
    dlg->Products = products;
    dlg->init();
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    EXPECT_EQ(dlg->jgdRack->rowCount(), 5);
    // A product may be split over several pallets, so there can be more rows than products but not
    // fewer.
    EXPECT_GE(dlg->jgdItems->ItemCount(), products->Count());
    const QImage image = dlg->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(QString::fromStdString(testing::TempDir() + "frmRack.png")));
}

}  // namespace
