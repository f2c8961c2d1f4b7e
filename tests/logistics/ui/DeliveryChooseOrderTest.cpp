// The order chooser under the offscreen platform: the candidate entries and the linked order
// offered again, the wording by recipient, the caption, OK without a choice, and the chooser as
// the received-CFDi import reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "../LogisticsFixture.h"
#include "logistics/ui/frmDeliveryChooseOrder.h"
#include "model/clsDocuments.h"
#include "platform/ui/ItemDataCombo.h"
#include "support/InstalledAreas.h"

using logistics::frmDeliveryChooseOrder;

namespace {

// Checks the dialog in which a user links a document to an order, first on its own and then as the
// import of received documents opens it. A test fills rst with candidate orders and sets the party
// and any order already linked; init() turns these into list entries, and OK answers with the
// order's key and folio. The import runs the chooser as a modal dialog, so the test must schedule
// its clicks before making the call. The installation declared here runs ahead of the tests, so
// that the import has a chooser to open.
const auto* const chooserInstalled =
    testsupport::installAreasBeforeTests([] { logistics::installDeliveryChooseOrder(); });

class ChooseOrderDialog : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        // The rows differ in what an entry can be built from: 502 has no prefix or title, and 503
        // has a prefix but no folio. Order 500 is not among the candidates the tests pass in, so
        // it can appear only as the linked order.
        exec(
            "INSERT INTO docDocument (DocumentID, DocumentTypeID, DocRecipientID, OwnedBusinessEntityID, "
            "BusinessEntityID, FolioPrefix, Folio, Title) VALUES "
            "(500, 2, 1, 1, 60, 'P', '12', 'Entregado'), (501, 2, 1, 1, 60, 'P', '13', 'Abierto'), "
            "(502, 2, 1, 1, 60, NULL, '14', NULL), (503, 2, 1, 1, 60, 'P', NULL, 'Sin folio')");
    }
    static std::string entries(const frmDeliveryChooseOrder& d) {
        std::string out;
        for (int i = 0; i < d.cboOrders->ListCount(); ++i)
            out += (out.empty() ? "" : " | ") + d.cboOrders->List(i).toStdString() + "=" +
                   std::to_string(d.cboOrders->ItemData(i));
        return out;
    }
    // Runs `act` on the modal chooser once it shows (it cancels what it leaves open).
    static void whenShown(std::function<void(frmDeliveryChooseOrder&)> act) {
        // The timer fires once an event loop runs, which is inside the modal call that blocks the
        // test. It therefore has to be set before that call, and it keeps its own copy of act.
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<frmDeliveryChooseOrder*>(QApplication::activeModalWidget());
            // With no chooser open, act does not run, and the test notices through the results
            // that act should have recorded.
            if (!d) return;
            act(*d);
            // A chooser left open would keep its modal loop running and the test would hang, so it
            // is cancelled here.
            if (d->isVisible()) d->cancel();
        });
    }
};

TEST_F(ChooseOrderDialog, EntriesOfferTheLinkedOrderOnlyForTheSameParty) {
    // The linked order is added at the end when the party is still the one loaded and the order is
    // not already a candidate. With party 61 loaded against 60, order 500 is left out. Its entry
    // has no title and reads Pedido even among purchase orders; its own row has DocRecipientID 1.
    struct Case {
        const char* name;
        std::int32_t recipient;
        std::int32_t partyLoaded;
        std::int32_t linked;
        const char* expected;
    } const cases[] = {
        // An order by its folio; by its key only without one (503).
        {"linked among the candidates", 1, 60, 501,
         "Pedido No.P13 Abierto=501 | Pedido No.14=502 | Pedido No.P Sin folio (ID503)=503"},
        {"linked no longer a candidate", 1, 60, 500,
         "Pedido No.P13 Abierto=501 | Pedido No.14=502 | Pedido No.P Sin folio (ID503)=503 | Pedido No.P12=500"},
        {"another party", 1, 61, 500,
         "Pedido No.P13 Abierto=501 | Pedido No.14=502 | Pedido No.P Sin folio (ID503)=503"},
        {"no linked order", 1, 60, 0,
         "Pedido No.P13 Abierto=501 | Pedido No.14=502 | Pedido No.P Sin folio (ID503)=503"},
        {"purchase orders", 2, 60, 500,
         "Orden de compra No.P13 Abierto=501 | Orden de compra No.14=502 | Orden de compra No.P Sin folio "
         "(ID503)=503 | Pedido No.P12=500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmDeliveryChooseOrder d;
        d.rst = {{501, "P13 Abierto"}, {502, "14"}, {503, "P Sin folio"}};
        d.BusinessEntityID = 60;
        d.DocRecipient = static_cast<std::int16_t>(c.recipient);
        d.BusinessEntityIDLoaded = c.partyLoaded;
        d.DocumentIDLoaded = c.linked;
        d.init();
        EXPECT_EQ(entries(d), c.expected);
        EXPECT_EQ(d.windowTitle().toStdString(), c.recipient == 2 ? "Orden de compra" : "Pedido");
        EXPECT_EQ(d.lbl->text().toStdString(), "Seleccione un documento:");
        // Cancelled is true from the start, so a dialog closed in any way other than an accepted
        // OK answers as cancelled.
        EXPECT_TRUE(d.Cancelled);
    }
}

TEST_F(ChooseOrderDialog, OkNeedsAChoiceAndAnswersTheOrdersFolio) {
    frmDeliveryChooseOrder d;
    d.rst = {{501, "P13 Abierto"}};
    // A caption given by the caller replaces the wording by recipient.
    d.FormCaption = "UUID ABC";
    d.BusinessEntityID = 60;
    d.init();
    d.show();
    EXPECT_EQ(d.windowTitle().toStdString(), "UUID ABC");
    d.cmdOK->click();
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar un pedido en la lista");
    EXPECT_EQ(messages.last().title, "Documento");
    // The refused OK changes nothing: the dialog stays open, so the same object can be used for
    // the second try.
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Cancelled);
    d.cboOrders->setListIndex(0);
    d.cmdOK->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Cancelled);
    EXPECT_EQ(d.DocumentID, 501);
    // The answer is prefix and folio alone, without the title that the entry shows.
    EXPECT_EQ(d.DocumentNumber, "P13");
}

TEST_F(ChooseOrderDialog, CancelAndTheCloseBoxAnswerCancelled) {
    for (bool closeBox : {false, true}) {
        frmDeliveryChooseOrder d;
        d.rst = {{501, "P13"}};
        d.init();
        d.show();
        // An order is selected before leaving, to show that a selection without OK does not count
        // as an answer.
        d.cboOrders->setListIndex(0);
        if (closeBox)
            d.close();
        else
            d.cmdCancel->click();
        EXPECT_TRUE(d.Cancelled);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST_F(ChooseOrderDialog, ImportedReceiptsTakeTheChosenOrderUntilTheUserCancels) {
    // Party 70 keeps this order apart from those of party 60 made in SetUp, so it is the first
    // entry offered to the receipts below.
    exec(
        "INSERT INTO docDocument (DocumentID, DocumentTypeID, DocRecipientID, OwnedBusinessEntityID, "
        "BusinessEntityID, FolioPrefix, Folio, Title) VALUES (700, 40, 2, 1, 70, 'OC', '1', 'Aceites')");
    model::clsDocuments docs;
    std::vector<std::shared_ptr<model::clsDocument>> receipts;
    for (const char* uuid : {"AAA-1", "BBB-2"}) {
        std::string key = "IDNew";
        auto d = docs.Add(key);
        d->DocumentTypeID = 5;
        d->DocRecipientID = 2;
        d->BusinessEntityID = 70;
        d->UUID = uuid;
        receipts.push_back(d);
    }
    std::vector<std::string> shown;
    // Set before the import is called, since that call does not return until both choosers are
    // closed. The list of captions is captured by reference and filled during the call.
    whenShown([&](frmDeliveryChooseOrder& d) {
        shown.push_back(d.windowTitle().toStdString() + ": " + d.cboOrders->List(0).toStdString());
        d.cboOrders->setListIndex(0);
        // The click closes the first chooser before the next timer is set, so the modal dialog
        // that timer finds is the second receipt's.
        d.cmdOK->click();
        // The second receipt's chooser is cancelled.
        whenShown([&](frmDeliveryChooseOrder& second) {
            shown.push_back(second.windowTitle().toStdString());
            second.cmdCancel->click();
        });
    });
    // The cancel makes the whole call answer false, but it does not undo the first receipt: that
    // one keeps order 700, and the second stays at 0.
    EXPECT_FALSE(docs.AsignarDocAOrdenDecompra());
    EXPECT_EQ(shown, (std::vector<std::string>{"UUID AAA-1: Orden de compra No.OC1 Aceites", "UUID BBB-2"}));
    EXPECT_EQ(receipts[0]->SourceDocumentID, 700);
    EXPECT_EQ(receipts[1]->SourceDocumentID, 0);
}

}  // namespace
