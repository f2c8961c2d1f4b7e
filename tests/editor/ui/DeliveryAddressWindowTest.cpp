// The delivery address of a document on the real editor and the installed dialog: an address
// named in the dialog and the document saved store the address and its id in the document row.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "EditorWindowTest.h"
#include "logistics/ui/frmDeliveryAddress.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

class DeliveryAddressWindow : public editortest::EditorWindow {
protected:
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

}  // namespace
