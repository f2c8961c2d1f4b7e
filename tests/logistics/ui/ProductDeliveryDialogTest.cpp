// The depot validation of a delivery under the offscreen platform: the company's live depots
// offered, the pending, present and available quantities per product with their colours, and
// "C&ontinuar" handing the quantities and the depot back or keeping the dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "../LogisticsFixture.h"
#include "logistics/GenerateDelivery.h"
#include "logistics/ui/frmProductDelivery.h"
#include "model/clsProducts.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ReportListView.h"

using logistics::frmProductDelivery;

namespace {

// Tests put stock movements in the database with stock and pending quantities in the products
// list, then open the dialog on them. The dialog and the test share that one list, so quantities
// confirmed in the dialog are read straight from it. rows turns the visible list into one line of
// text, which checks numbers and colours together. Stock and pending products must be in place
// before open, since init works from them.
class ProductDeliveryDialog : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        // Depot 8 of the company, 9 of another company, 10 deleted.
        exec("INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID) VALUES (8, 'Bodega 8', 1)");
        exec("INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID) VALUES (9, 'Ajeno', 99)");
        exec("INSERT INTO orgDepot (DepotID, DepotName, DeletedOn) VALUES (10, 'Cerrado', '2024-01-01 00:00:00')");
        // Product 30 counted by its components 10 (2 each) and 11 (1 each).
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID) VALUES (30, 'PAQ', 'Paquete', "
            "3)");
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (30, 10, 2), (30, 11, "
            "1)");
    }
    // Each call adds one uncancelled movement rather than setting a level, and a negative quantity
    // is allowed, which is how a depot ends up below zero.
    void stock(std::int32_t product, std::int32_t depot, double quantity) {
        exec(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, Cancelled) VALUES (0, ?, ?, ?, 0)",
            {rt::Variant(product), rt::Variant(depot), rt::Variant(quantity)});
    }
    void pending(std::int32_t product, double quantity) {
        // The key is built with stockKey and empty second and third parts; the tests use the same
        // call to find the product again after the dialog closes.
        std::string key = logistics::stockKey(product, "", "");
        auto p = products->Add(key);
        p->ProductID = product;
        p->Quantity = quantity;
    }
    void open(std::int32_t depot) {
        dlg = std::make_unique<frmProductDelivery>();
        dlg->Products = products;
        dlg->DepotID = depot;
        // The products and the depot are set before init. A depot of 0 opens the dialog with
        // nothing chosen and an empty list.
        dlg->init();
        dlg->show();
        // The clicks need a shown window. A failed ASSERT leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    }
    // "product: pending/present/available colour" per row.
    std::string rows() const {
        std::string out;
        // The list counts its rows from 1, so the loop runs up to and including count().
        for (int i = 1; i <= dlg->lv->count(); ++i) {
            QTreeWidgetItem* item = dlg->lv->item(i);
            const QColor c = item->foreground(0).color();
            out += (out.empty() ? "" : " ") + item->text(0).toStdString() + ":" +
                   ui::ReportListView::subItem(item, 5).toStdString() + "/" +
                   ui::ReportListView::subItem(item, 6).toStdString() + "/" +
                   ui::ReportListView::subItem(item, 7).toStdString() +
                   (c == QColor(84, 130, 53) ? " verde"
                    : c == QColor(255, 0, 0) ? " rojo"
                                             : " ?");
        }
        return out;
    }

    std::shared_ptr<model::clsProducts> products = std::make_shared<model::clsProducts>();
    std::unique_ptr<frmProductDelivery> dlg;
};

TEST_F(ProductDeliveryDialog, QuantitiesPerProduct) {
    pending(10, 10);
    pending(11, 3);
    pending(30, 2);
    stock(10, 7, 6);
    stock(11, 7, 8);
    // Depot 8 ends at -2 for product 10, which the list shows as 0 rather than as a negative
    // quantity.
    stock(10, 8, -2);
    open(7);
    // Depots by name, the other company's and the deleted one left out.
    std::string offered;
    for (int i = 0; i < dlg->cboDepot->ListCount(); ++i) offered += dlg->cboDepot->List(i).toStdString() + ";";
    EXPECT_EQ(offered, "Almacén 7;Bodega 8;");
    // Product 30: its components allow min(6 / 2, 8 / 1) = 3.
    EXPECT_EQ(rows(), "10:10/6/6 rojo 11:3/8/3 verde 30:2/3/2 verde");

    // The depot is found by its id, not its position, and choosing it recomputes every row.
    dlg->cboDepot->setListIndex(dlg->cboDepot->findItemData(8));
    EXPECT_EQ(rows(), "10:10/0/0 rojo 11:3/0/0 rojo 30:2/0/0 rojo");

    // Going back to depot 7 matters because the quantities handed over are those of the depot
    // chosen when the button is pressed.
    dlg->cboDepot->setListIndex(dlg->cboDepot->findItemData(7));
    QTest::mouseClick(dlg->cmdContinue, Qt::LeftButton);
    EXPECT_FALSE(dlg->Cancelled);
    EXPECT_EQ(dlg->DepotID, 7);
    // Read from the test's own list: the dialog wrote QtyToDeliver into the shared products, 6 of
    // the 10 pending and 3 of 3.
    EXPECT_DOUBLE_EQ(products->item(logistics::stockKey(10, "", ""))->QtyToDeliver, 6);
    EXPECT_DOUBLE_EQ(products->item(logistics::stockKey(11, "", ""))->QtyToDeliver, 3);
}

TEST_F(ProductDeliveryDialog, NothingToDeliverKeepsItOpen) {
    pending(10, 10);
    stock(10, 8, -2);
    open(0);
    EXPECT_EQ(dlg->lv->count(), 0);  // no depot chosen yet
    QTest::mouseClick(dlg->cmdContinue, Qt::LeftButton);
    // back() on an empty list is undefined, so the test stops here if no message was recorded.
    ASSERT_FALSE(messages.entries().empty());
    EXPECT_EQ(messages.entries().back().text, "Tiene que escoger un almacén en la lista");

    dlg->cboDepot->setListIndex(dlg->cboDepot->findItemData(8));
    // Depot 8 has nothing to give, so the button shows a message and leaves the dialog open with
    // Cancelled still true.
    QTest::mouseClick(dlg->cmdContinue, Qt::LeftButton);
    EXPECT_EQ(messages.entries().back().text, "No hay cantidad por entrega");
    EXPECT_EQ(messages.entries().back().title, "Validación");
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->Cancelled);
    QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    EXPECT_TRUE(dlg->Cancelled);
    // Depot 8 was selected on screen, but cancelling does not hand it back: DepotID keeps the 0 it
    // was opened with.
    EXPECT_EQ(dlg->DepotID, 0);
}

}  // namespace
