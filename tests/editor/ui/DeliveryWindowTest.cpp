// The delivery date and the status badges on the real editor of the demo invoice module: the
// express box, the past-date warning of new documents, the delivery badge from the products to
// deliver, and the status records of the save.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

#include "EditorWindowTest.h"
#include "editor/DeliverItemsSource.h"
#include "editor/RackStatusSource.h"
#include "editor/ui/LogisticsTabsController.h"
#include "editor/ui/StatusController.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "support/ServiceStandIns.h"

namespace {

using windowtest::kInvoices;

// Drives the real invoice editor through its date, badge and status code and checks widgets,
// messages and database rows. Each test prepares rows, defaults or module parameters, opens a
// document and calls the controllers directly or by name. Two process-wide services, one for the
// products to deliver and one for the rack status, feed the editor; a test that needs one installs
// it before the call that reads it, and the teardown removes both. Document 6 is the saved invoice
// used throughout, and id 0 opens a new one.
class Delivery : public editortest::EditorWindow {
protected:
    void TearDown() override {
        // The services go first because a test may have installed a lambda that captures its own
        // locals by reference. Those locals are gone once the test body returns, so nothing in the
        // base teardown may reach the lambda.
        document::services().set<editor::DeliverItemsService>(nullptr);
        document::services().set<editor::RackStatusService>(nullptr);
        EditorWindow::TearDown();
    }
    void parameter(const char* key, const char* value) {
        // Deleting before inserting leaves a single row for the key, whether or not the demo data
        // already had one.
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value)});
    }
    // The cast is unchecked, so the name must belong to a NullableDateTimeEdit.
    ui::NullableDateTimeEdit* picker(editor::ucGeneral& p, const char* name) {
        return static_cast<ui::NullableDateTimeEdit*>(p.control(name));
    }
    rt::Variant scalar(const std::string& sql) { return db->ExecuteScalar(sql); }
    // Sets a property of the open window by name, not of the panel. A window must be open, and a
    // badge shows the change only after its status method runs again.
    void letWindow(const char* name, const rt::Variant& v) {
        rt::letProperty(rt::Variant(rt::ObjectRef(current())), name, v);
    }
    std::size_t told(const std::string& text) const {
        // Counts exact matches over the whole message log, so the result accumulates across every
        // window the test has opened since the log was last cleared.
        std::size_t n = 0;
        for (const auto& e : messages.entries()) n += e.text == text;
        return n;
    }
};

TEST_F(Delivery, TheExpressBoxProposesFromTheStoredOrderTime) {
    // Lead times are in hours: 48 moves the proposal two days on, while 5 takes 09:30 to 14:30 on
    // the same day.
    eng->SaveDefaultValue("TimeToDeliveryOrder", rt::Variant("48"));
    eng->SaveDefaultValue("TimeToDeliveryOrderExpress", rt::Variant("5"));
    exec(
        "UPDATE docDocument SET DateDocument = strftime('%Y-%m-%d 09:30:00', 'now', 'localtime', '-3 days') WHERE "
        "DocumentID = 6");
    editor::ucGeneral& p = open(6);
    // Dates are day numbers with the time as a fraction. This rebuilds the value the SQL stored:
    // local midnight three days ago plus 09:30.
    const double ordered = std::floor(rt::Today()) - 3 + rt::TimeSerial(9, 30, 0);
    auto* express = static_cast<QAbstractButton*>(p.control("chkExpressDelivery"));
    // Qt ignores click() on a disabled button, so the box is enabled first.
    express->setEnabled(true);
    express->click();  // ticked: the express lead time from the stored order time, not from now
    // The picker shows the day of the proposal.
    EXPECT_EQ(rt::CStr(p.logistics().DateDelivery()), rt::isoDate(ordered + 5.0 / 24));
    express->click();  // cleared: the normal lead time
    EXPECT_EQ(rt::CStr(p.logistics().DateDelivery()), rt::isoDate(ordered + 2));
    EXPECT_TRUE(express->isEnabled());
    // Only the normal lead time becomes 0, so two clicks are needed: the first ticks the box and
    // uses the express time, the second clears it and leaves no date to propose.
    eng->SaveDefaultValue("TimeToDeliveryOrder", rt::Variant("0"));
    express->click();
    express->click();
    EXPECT_TRUE(p.logistics().DateDelivery().isNull());
    EXPECT_FALSE(express->isEnabled());  // an emptied delivery date disables the box
}

TEST_F(Delivery, APastDeliveryDateIsPointedOutOnNewDocumentsOnly) {
    const std::string warning = "La fecha de entrega no puede ser inferior al día de hoy";
    // The new document comes first. Its warning stays in the log, so a count still at 1 after
    // document 6 shows that the saved one added none.
    for (std::int32_t id : {0, 6}) {
        SCOPED_TRACE(id);
        editor::ucGeneral& p = open(id);
        picker(p, "dtpDateDelivery")->setVariantValue(rt::Variant::date(rt::Today() - 1));
        // Both handlers run on the same past date, and together they may give the warning only
        // once.
        p.logistics().dtpDateDelivery_Click();
        p.logistics().dtpDateDelivery_Validate();
        EXPECT_EQ(told(warning), 1u);                         // once, for the new document
        EXPECT_FALSE(p.logistics().DateDelivery().isNull());  // the date stays
        closeWindow(*current());
    }
    editor::ucGeneral& p = open(0);
    // Today is the boundary: it is not a past date, so the count stays at 1 even on a new
    // document.
    picker(p, "dtpDateDelivery")->setVariantValue(rt::Variant::date(rt::Today()));
    p.logistics().dtpDateDelivery_Validate();
    EXPECT_EQ(told(warning), 1u);
}

TEST_F(Delivery, TheDeliveryBadgeFollowsTheProductsToDeliver) {
    exec("UPDATE docDocumentItem SET MustBeDelivered = -1 WHERE DocumentID = 6");
    // Each pair is the quantity to deliver and the quantity delivered: 4 of 10 is partial, 12 of
    // 10 too much, 10 of 10 complete. The lambda captures the vector by reference, so assigning to
    // it changes the next answer without installing the service again.
    std::vector<std::pair<double, double>> items{{10, 4}};
    document::services().set<editor::DeliverItemsService>(
        std::make_shared<testsupport::DeliverItemsFn>([&](std::int32_t id, const model::clsDocumentItems&) {
            EXPECT_EQ(id, 6);
            return items;
        }));
    editor::ucGeneral& p = open(6);
    EXPECT_EQ(p.state().StatusDelivered, 2);
    EXPECT_TRUE(shown(p, "lblStatusDelivered"));
    EXPECT_TRUE(shown(p, "imgStatusDelivered"));
    EXPECT_EQ(text(p, "lblStatusDelivered"), "Entregado Parcial");
    EXPECT_EQ(static_cast<QLabel*>(p.control("lblStatusDelivered"))->palette().color(QPalette::WindowText),
              QColor(255, 128, 0));
    items = {{10, 12}};
    // Changing the vector does not touch the badge; this call asks the service again and repaints
    // it.
    p.status().SetStatusDelivered();
    EXPECT_EQ(text(p, "lblStatusDelivered"), "Entregado de Más");
    // The line editing reaches the status by name.
    items = {{10, 10}};
    rt::callMethod(rt::Variant(p.object()), "SetStatusDelivered");
    EXPECT_EQ(text(p, "lblStatusDelivered"), "Entregado");
    // Unlike SetStatusDelivered, which works the status out from the items, this setter takes the
    // value as given. 5 is kept in the state but shows no badge.
    p.status().setStatusDelivered(5);
    EXPECT_EQ(p.state().StatusDelivered, 5);
    EXPECT_FALSE(shown(p, "lblStatusDelivered"));
    // No line to deliver: hidden whatever was delivered.
    letWindow("ProductToDeliver", rt::Variant(false));
    p.status().SetStatusDelivered();
    EXPECT_EQ(p.state().StatusDelivered, 0);
    EXPECT_FALSE(shown(p, "imgStatusDelivered"));
    // A cancelled document hides both badges; a deleted one only the payment badge.
    letWindow("ProductToDeliver", rt::Variant(true));
    letWindow("Cancelled", rt::Variant(true));
    p.status().SetStatusDelivered();
    EXPECT_FALSE(shown(p, "lblStatusDelivered"));
    // Cancelled is cleared before Deleted is set, so the next check sees the effect of deletion
    // alone.
    letWindow("Cancelled", rt::Variant(false));
    letWindow("Deleted", rt::Variant(true));
    p.status().SetStatusDelivered();
    EXPECT_TRUE(shown(p, "lblStatusDelivered"));
    // An unpaid status with the Payment parameter on leaves the deleted flag to account for the
    // hidden payment badge.
    p.state().StatusPaid = 0;
    parameter("Payment", "1");
    p.UpdateTotal(true);
    EXPECT_FALSE(shown(p, "lblStatusPaid"));
}

TEST_F(Delivery, TheDeliverableItemsAreReadByNameFromThePanel) {
    exec("UPDATE docDocumentItem SET MustBeDelivered = -1 WHERE DocumentID = 6");
    // Installs the editor's own source rather than a lambda, so the quantities below come from the
    // document's lines.
    editor::installDeliverItemsSource();
    editor::ucGeneral& p = open(6);
    const rt::Variant panel(p.object());
    rt::callMethod(panel, "DoRefreshDeliverItems");
    const rt::Variant items = rt::getProperty(panel, "DeliverItems");
    // Stops the test here if the refresh built no list, before the items are read.
    ASSERT_NE(p.state().DeliverItems, nullptr);
    EXPECT_EQ(rt::CLng(rt::getProperty(items, "Count")), 2);
    // Each item by position, with what is still to deliver of its line.
    const struct {
        int position;
        int productID;
        double quantity;
    } rows[] = {{1, 6, 20}, {2, 4, 100}};
    // Product 6 stands before product 4, so positions do not follow the product numbers. Nothing
    // is delivered yet, hence the full 20 and 100.
    for (const auto& r : rows) {
        const rt::Variant item = rt::callMethod(items, "Item", {rt::Variant(r.position)});
        EXPECT_EQ(rt::CLng(rt::getProperty(item, "ProductID")), r.productID) << r.position;
        EXPECT_DOUBLE_EQ(rt::CDbl(rt::getProperty(item, "Quantity")), r.quantity) << r.position;
        EXPECT_DOUBLE_EQ(rt::CDbl(rt::getProperty(item, "QtyDelivered")), 0) << r.position;
    }
    // A changed line shows after the next refresh, in a list of its own.
    p.items().DocumentItems().Item(rt::Variant(2))->Quantity = 7;
    // The 7 was set only on the line in memory, so finding it after the refresh shows that the
    // list is built from the editor's lines, not from the stored rows.
    rt::callMethod(panel, "DoRefreshDeliverItems");
    const rt::Variant again = rt::getProperty(panel, "DeliverItems");
    EXPECT_EQ(rt::CLng(rt::getProperty(again, "Count")), 2);
    EXPECT_DOUBLE_EQ(rt::CDbl(rt::getProperty(rt::callMethod(again, "Item", {rt::Variant(2)}), "Quantity")), 7);
    // The first list still says 100: a refresh builds a new list, and whoever holds the old one
    // keeps its values.
    EXPECT_DOUBLE_EQ(rt::CDbl(rt::getProperty(rt::callMethod(items, "Item", {rt::Variant(2)}), "Quantity")), 100);
}

TEST_F(Delivery, WithoutTheProductsToDeliverTheStoredStatusShowsAndOpeningWritesNothing) {
    exec("UPDATE docDocumentItem SET MustBeDelivered = -1 WHERE DocumentID = 6");
    exec("UPDATE docDocument SET StatusDeliveryID = 2 WHERE DocumentID = 6");
    // No service is installed in this test, so the caption has to come from the stored 2, and that
    // 2 must survive the opening.
    editor::ucGeneral& p = open(6);
    EXPECT_EQ(text(p, "lblStatusDelivered"), "Entregado Parcial");
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID = 6")), 2);
}

TEST_F(Delivery, TheStatusRecordsOfTheSave) {
    parameter("StatusExtra", "1");
    parameter("Validated", "1");
    parameter("AffectRack", "1");
    // A stored 3 makes the cleared list below a real change of status.
    exec("UPDATE docDocument SET StatusExtraID = 3 WHERE DocumentID = 6");
    editor::ucGeneral& p = open(6);
    engine::RecordsetRef record = db->GetUpdatableRecordset("SELECT * FROM docDocument WHERE DocumentID = 6");
    // The extra status cleared: a row of 0, stamped in the stored date form.
    auto* extra = static_cast<ui::ItemDataCombo*>(p.control("cboStatusExtra"));
    // Index -1 means no selection, which the history records as status 0 with user 1.
    extra->setListIndex(-1);
    p.status().SaveStatusExtraHistory(*record);
    EXPECT_EQ(rt::CStr(scalar("SELECT StatusExtraID || '/' || UserID FROM docDocumentStatus WHERE DocumentID = 6")),
              "0/1");
    const std::string stamp = rt::CStr(scalar("SELECT DateStatus FROM docDocumentStatus WHERE DocumentID = 6"));
    // 19 characters are a ten-character date, a separator and an eight-character time.
    EXPECT_EQ(stamp.size(), 19u) << stamp;
    EXPECT_EQ(stamp.substr(0, 10), rt::Format(rt::Variant::date(rt::Today()), "YYYY-MM-DD"));
    // "Validado" ticked, kept, unticked.
    auto* validated = static_cast<QCheckBox*>(p.control("chkValidated"));
    validated->setChecked(true);
    p.status().SaveValidatedStatus(*record);
    const std::string first = rt::CStr(record->value("ValidatedOn"));
    EXPECT_EQ(first.size(), 19u);
    EXPECT_EQ(rt::CLng(record->value("ValidatedBy")), 1);
    // A new stamp could fall in the same second as the first and look unchanged. An old date makes
    // any restamping visible when the box is still ticked.
    record->setValue("ValidatedOn", rt::Variant("2020-01-01 08:00:00"));
    p.status().SaveValidatedStatus(*record);
    EXPECT_EQ(rt::CStr(record->value("ValidatedOn")), "2020-01-01 08:00:00");
    // Unticking clears both fields, the date to null and the user to 0.
    validated->setChecked(false);
    p.status().SaveValidatedStatus(*record);
    EXPECT_TRUE(record->value("ValidatedOn").isNull());
    EXPECT_EQ(rt::CLng(record->value("ValidatedBy")), 0);
    db->Dispose(record);
    // The rack status: one side for a customer document.
    document::services().set<editor::RackStatusService>(std::make_shared<testsupport::RackStatusFn>(
        [](std::int32_t, std::int16_t sign) { return std::int16_t(sign == 1 ? 2 : 4); }));
    // The lambda answers 2 for sign 1 and 4 for any other sign, so the stored number tells which
    // answer was used: 2 here, and 4 once the recipient is 4.
    p.status().UpdateStatusRack();
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusRackID FROM docDocument WHERE DocumentID = 6")), 2);
    letWindow("DocRecipient", rt::Variant(4));
    p.status().UpdateStatusRack();
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusRackID FROM docDocument WHERE DocumentID = 6")), 4);
}

TEST_F(Delivery, TheSaveStoresTheRackStatusOfTheRackRows) {
    parameter("AffectRack", "1");
    // With the real source the status comes from comparing rack rows with lines: 3 while nothing
    // is placed, 1 once everything is.
    editor::installRackStatusSource();
    editor::ucGeneral& p = open(6);
    // Nothing placed yet, then every product placed with its quantity.
    p.status().UpdateStatusRack();
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusRackID FROM docDocument WHERE DocumentID = 6")), 3);
    // Lines of the same product are summed into one rack row and deleted lines are left out, so
    // the placed quantities match the live lines exactly.
    exec(
        "INSERT INTO docDocumentRack (DocumentID, ProductID, Quantity) SELECT 6, ProductID, Sum(Quantity) FROM "
        "docDocumentItem WHERE DocumentID = 6 AND DeletedOn IS NULL GROUP BY ProductID");
    p.status().UpdateStatusRack();
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusRackID FROM docDocument WHERE DocumentID = 6")), 1);
}

}  // namespace
