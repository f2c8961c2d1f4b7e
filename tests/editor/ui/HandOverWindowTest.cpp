// The editor's purchase order through the dispatcher, its hand-over to the delivery generator and
// its part of the unsaved copy of the open document, on the demo invoices with the real editor.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <memory>
#include <string>

#include "EditorWindowTest.h"
#include "host/HostHooks.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/DateTime.h"
#include "support/ServiceStandIns.h"

namespace handovertest {

using windowtest::kInvoices;

// Runs the editor's copy and delivery commands on stored invoices and compares what reaches the
// database, the messages and the delivery service. Commands go through the dispatcher with run, or
// straight to the panel's methods by name through editorObject. Answers to questions have to be
// queued before the command that asks them. The delivery service sits in a registry outside the
// fixture, so it is emptied after each test.
class HandOver : public editortest::EditorWindow {
protected:
    void TearDown() override {
        // The recorder installed by a test refers to that test's local variables, so it must be
        // gone from the registry once the test has ended.
        document::services().set<logistics::DeliveryGenerationService>(nullptr);
        EditorWindow::TearDown();
    }
    void run(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
    }
    rt::Variant editorObject() { return rt::Variant(current()->panelNamed("ucGeneral")); }
    // Joins the messages as "title: text" with " | " between them, so a single comparison checks
    // their number, order and wording; the result is empty when none was shown.
    std::string shownAll() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }
};

// The purchase order of invoice 6 goes to the supplier of its products at its costs.
TEST_F(HandOver, ThePurchaseOrderRunsThroughTheDispatcher) {
    openForm(6);
    messages.queueAnswer(ui::MsgResult::Yes);
    run("CopyToPurchaseOrder");
    // This text is what the user gets when a command has nothing behind it, so its absence shows
    // that the command was carried out.
    EXPECT_EQ(shownAll().find("todavía no está disponible"), std::string::npos) << shownAll();
    // The joined values read: business entity 6, source document 6, document type 40, recipient 2.
    EXPECT_EQ(value("SELECT BusinessEntityID || ':' || SourceDocumentID || ':' || DocumentTypeID || ':' || "
                    "DocRecipientID FROM docDocument WHERE ModuleID = 183"),
              "6:6:40:2");
    // The inner query sorts by line number before the prices are joined, so the costs appear in
    // the order of the lines.
    EXPECT_EQ(
        value("SELECT GROUP_CONCAT(UnitPrice, ' ') FROM (SELECT UnitPrice FROM docDocumentItem WHERE DocumentID = "
              "(SELECT DocumentID FROM docDocument WHERE ModuleID = 183) ORDER BY LineNumber)"),
        "190.0 9.2");
}

// Invoice 7 has a kit no supplier lists: no order is made.
TEST_F(HandOver, NoPurchaseOrderWhileALineHasNoSupplier) {
    openForm(7);
    run("CopyToPurchaseOrder");
    // The line breaks on both sides make sure the product stands on a line of its own in the
    // message.
    EXPECT_NE(messages.last().text.find("\nKIT-BAS - Kit básico: martillo y desarmador\n"), std::string::npos)
        << shownAll();
    EXPECT_EQ(messages.last().title, "Copiar a Orden de compra");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 183 AND SourceDocumentID = 7"), "0");
}

TEST_F(HandOver, TheDeliveryGeneratorReceivesTheOrderDepotAndRepresentative) {
    std::string received;
    int calls = 0;
    // Flattens the request into one text, so a single comparison covers all its fields. A missing
    // line collection gives -1, which tells it from an empty one.
    const auto record = [&](const logistics::DeliveryRequest& r) {
        ++calls;
        received = std::string(r.window.get() == current().get() ? "window" : "other") + ":" +
                   std::to_string(r.ModuleID) + ":" + std::to_string(r.ID) + ":" +
                   std::to_string(r.lines ? r.lines->Count() : -1) + ":" + std::to_string(r.DepotID) + ":" +
                   std::to_string(r.SalesRepContactID) + ":" + (r.ShowMessages ? "True" : "False") + ":" +
                   (r.OpenWindow ? "True" : "False");
    };
    editor::ucGeneral& p = open(7);
    hideCfdiReceiverFields(p);
    auto* depot = qobject_cast<ui::ItemDataCombo*>(p.control("cboDepot"));
    auto* rep = qobject_cast<ui::ItemDataCombo*>(p.control("cboSalesRep"));
    ASSERT_TRUE(depot && rep);
    ASSERT_GT(depot->count(), 0);
    depot->setListIndex(0);
    const std::int32_t depotID = depot->ItemData(0);
    ASSERT_GT(depotID, 0);
    // With no representative selected the request must carry 0.
    rep->setListIndex(-1);

    // With the entry empty the user is told, and nothing is written.
    const std::string before = value("SELECT COUNT(*) FROM docDocument");
    run("GenerateDelivery");
    EXPECT_EQ(shownAll(), "Documento: Esta función todavía no está disponible.");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), before);

    document::services().set<logistics::DeliveryGenerationService>(
        std::make_shared<testsupport::DeliveryGenerationFn>(record));
    // Drops the "not available" message of the first run, so the count after the second covers
    // that run alone.
    messages.clear();
    run("GenerateDelivery");
    EXPECT_EQ(messages.count(), 0U) << shownAll();
    // Module 21, document 7, its three lines, the chosen depot, no representative, and both flags
    // set.
    EXPECT_EQ(received, "window:21:7:3:" + std::to_string(depotID) + ":0:True:True");

    // A hidden depot list hands over no depot.
    p.control("cboDepot")->hide();
    rt::callMethod(editorObject(), "GenerateDocumentDelivery");
    EXPECT_EQ(received, "window:21:7:3:0:0:True:True");

    // A cancelled document only shows its message.
    rt::letProperty(rt::Variant(current()), "Cancelled", rt::Variant(true));
    rt::callMethod(editorObject(), "GenerateDocumentDelivery");
    // Still the two earlier calls: the cancelled document stopped before reaching the service.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(shownAll(), "Generar entrega: No se puede generar la entrega desde un documento cancelado");
}

// As "CopyToNewItem" leaves it: the window's ID 0 and CopyOfID the saved document.
TEST_F(HandOver, TheUnsavedCopyForgetsTheStoredDocument) {
    editor::ucGeneral& p = open(7);
    // The pairs of line id and document id are kept to show at the end that the source still owns
    // the same rows.
    const std::string stored = value(
        "SELECT GROUP_CONCAT(DocumentItemID || ':' || DocumentID, ' ') FROM docDocumentItem WHERE DocumentID = 7");
    const std::string header =
        value("SELECT Folio || ':' || DateDocument || ':' || Total FROM docDocument WHERE DocumentID = 7");
    ASSERT_EQ(p.items().count(), 3);
    ASSERT_FALSE(qobject_cast<QLineEdit*>(p.control("txtFolio"))->text().isEmpty());
    // From here on the fields are given values that a stored document could have, so that finding
    // them empty later proves they were cleared.
    qobject_cast<QCheckBox*>(p.control("chkValidated"))->setChecked(true);
    static_cast<ui::NullableDateTimeEdit*>(p.control("dtpDateDocDelivery"))
        ->setVariantValue(rt::Variant::date(rt::Now()));
    qobject_cast<QLabel*>(p.control("lblUUID(1)"))->setText("0A1B");
    p.state().Paid = 100;
    p.items().Lots = std::make_shared<logistics::clsLots>();
    std::string key = "L1";
    p.items().Lots->Add(key);
    const rt::Variant window(current());
    // Both properties must be set before the clearing is called, to put the window in the state of
    // a copy.
    rt::letProperty(window, "CopyOfID", rt::Variant(std::int32_t{7}));
    rt::letProperty(window, "ID", rt::Variant(std::int32_t{0}));

    rt::callMethod(editorObject(), "ClearDataForDocumentCopy");

    EXPECT_EQ(messages.count(), 0U) << shownAll();
    EXPECT_EQ(text(p, "txtFolio"), "");
    // The series list is filled again with the depot's series selected.
    EXPECT_EQ(text(p, "cboFolioPrefix"), "F");
    EXPECT_EQ(text(p, "lblUUID(1)"), "");
    EXPECT_FALSE(qobject_cast<QCheckBox*>(p.control("chkValidated"))->isChecked());
    EXPECT_TRUE(static_cast<ui::NullableDateTimeEdit*>(p.control("dtpDateDocDelivery"))->Value().isNull());
    // Cutting the date number to a whole drops the time of day, so only the day is compared.
    EXPECT_EQ(static_cast<std::int64_t>(
                  rt::CDbl(static_cast<ui::NullableDateTimeEdit*>(p.control("dtpDateDocument"))->Value())),
              static_cast<std::int64_t>(rt::Now()));
    EXPECT_EQ(p.state().Paid, 0);
    EXPECT_EQ(p.items().Lots->Count(), 0);
    ASSERT_EQ(p.items().count(), 3);
    for (int row = 1; row <= 3; ++row) {
        // Without an id of its own, a line is stored as a new row when saved.
        EXPECT_EQ(p.items().line(row)->DocumentItemID, 0) << row;
        EXPECT_EQ(p.items().line(row)->DocumentID, 0) << row;
    }
    EXPECT_EQ(p.grid().ItemCount(), 3);
    // Nothing was written.
    EXPECT_EQ(value("SELECT Folio || ':' || DateDocument || ':' || Total FROM docDocument WHERE DocumentID = 7"),
              header);

    // Stored under a new document, the lines become rows of their own; the source keeps its own.
    exec("INSERT INTO docDocument (DocumentID, ModuleID) VALUES (900, 21)");
    for (const auto& line : p.items().DocumentItems()) {
        line->DocumentID = 900;
        line->Save();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentItem WHERE DocumentID = 900"), "3");
    // Had the lines kept their old ids, saving them would have moved the source's rows to document
    // 900 and changed this text.
    EXPECT_EQ(
        value(
            "SELECT GROUP_CONCAT(DocumentItemID || ':' || DocumentID, ' ') FROM docDocumentItem WHERE DocumentID = 7"),
        stored);
}

}  // namespace handovertest
