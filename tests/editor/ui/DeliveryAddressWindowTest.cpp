// The delivery address of a document on the real editor and the installed dialog: an address
// named in the dialog and the document saved store the address and its id in the document row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "EditorWindowTest.h"
#include "editor/ui/InstallDeliveryChoices.h"
#include "logistics/ui/frmDeliveryAddress.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

class DeliveryAddressWindow : public editortest::EditorWindow {
protected:
    // The window fixture leaves the services as each test found them: the real ones for each test.
    void SetUp() override {
        EditorWindow::SetUp();
        editor::installDeliveryChoices();
    }
    // Names a new address in the dialog once it shows, and accepts it.
    void nameNewAddress(const char* name) {
        messages.queueInput(name);
        QTimer::singleShot(0, [] {
            auto* d = qobject_cast<logistics::frmDeliveryAddress*>(QApplication::activeModalWidget());
            if (!d) return;
            d->cboDeliverTo->setListIndex(d->cboDeliverTo->ListCount() - 1);
            d->cmdOK->click();
        });
    }
};

TEST_F(DeliveryAddressWindow, ANewAddressIsStoredWithTheDocument) {
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    const std::string party = value("SELECT BusinessEntityID FROM docDocument WHERE DocumentID = 6");
    nameNewAddress("Obra d'Cumbres");
    static_cast<QAbstractButton*>(p.control("cmdAddressDelivery"))->click();
    // Accepting the dialog stores the address at once.
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgAddress WHERE AddressName = 'Obra d''Cumbres' AND AddressTypeID = 2 "
                    "AND BusinessEntityID = " +
                    party),
              "1");
    const std::optional<rt::Error> failed = saveWindow();
    ASSERT_FALSE(failed) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(
        value("SELECT a.AddressName || '|' || (a.IsMainAddress <> 0) || '|' || (ad.AddressDetailID > 0) "
              "FROM docDocument doc INNER JOIN orgAddress a ON a.AddressID = doc.DeliverToAddressID "
              "INNER JOIN orgAddressDetail ad ON ad.AddressDetailID = a.AddressDetailID WHERE doc.DocumentID = 6"),
        "Obra d'Cumbres|-1|-1");
}

TEST_F(DeliveryAddressWindow, AnAddressThatCannotBeStoredIsTold) {
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    exec(
        "CREATE TRIGGER refuseAddress BEFORE INSERT ON orgAddressDetail BEGIN SELECT RAISE(ABORT, 'sin espacio'); "
        "END");
    nameNewAddress("Obra Norte");
    static_cast<QAbstractButton*>(p.control("cmdAddressDelivery"))->click();
    ASSERT_GT(messages.count(), 0u);
    EXPECT_EQ(messages.last().title, "Dirección de Entrega");
    EXPECT_EQ(value("SELECT COUNT(*) FROM orgAddress WHERE AddressName = 'Obra Norte'"), "0");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(value("SELECT IFNULL(DeliverToAddressID, 0) FROM docDocument WHERE DocumentID = 6"), "0");
}

TEST_F(DeliveryAddressWindow, AFailingAddressUndoesTheDocumentsSave) {
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    const std::string before = value(
        "SELECT IFNULL(DeliverToAddressID, 0) || '|' || Title FROM docDocument "
        "WHERE DocumentID = 6");
    nameNewAddress("Obra Sur");
    static_cast<QAbstractButton*>(p.control("cmdAddressDelivery"))->click();
    ASSERT_EQ(value("SELECT COUNT(*) FROM orgAddress WHERE AddressName = 'Obra Sur'"), "1");
    // Stored at OK, the address then cannot be written with the document: nothing of the save stays.
    exec("CREATE TRIGGER refuseAddress BEFORE UPDATE ON orgAddress BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
    qobject_cast<QLineEdit*>(p.control("txtTitle"))->setText("Título nuevo");
    const std::optional<rt::Error> failed = saveWindow();
    EXPECT_TRUE(failed || messages.count() > 0);
    EXPECT_EQ(value("SELECT IFNULL(DeliverToAddressID, 0) || '|' || Title FROM docDocument WHERE DocumentID = 6"),
              before);
}

}  // namespace
