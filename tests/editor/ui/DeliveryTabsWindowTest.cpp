// The logistics tabs, the delivery history and the delivery road on the real editor of the demo
// invoice module, through the window's Save: the picker pairs and options loaded and stored, the
// tracking option over the computed status, each save step only under its parameter at 1, a
// history row (and a failing one undoing the whole save), the address button without a party,
// and a delivery document taking its party's order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <algorithm>
#include <optional>
#include <vector>

#include "EditorWindowTest.h"
#include "editor/DeliveryAddressChoice.h"
#include "editor/DeliveryRoad.h"
#include "editor/ui/LogisticsTabsController.h"
#include "editor/ui/PartyHeaderController.h"
#include "host/ExecuteFunction.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "support/ServiceStandIns.h"

namespace {

using windowtest::kInvoices;

class LogisticsTabs : public editortest::EditorWindow {
protected:
    // The demo's open orders P 2 and P 3 belong to the same party as the orders a case adds: set
    // aside, so that the party's open orders are the case's own.
    void setAsideDemoOrder() {
        exec(
            "UPDATE docDocument SET DeletedOn = '2024-01-01 00:00:00' WHERE ModuleID = 158 AND FolioPrefix = 'P' "
            "AND Folio IN ('2', '3')");
    }
    void SetUp() override {
        EditorWindow::SetUp();
        for (const char* key : {"ShowTransportTab", "ShowApointmentTab", "ShowDeliveryTab"}) parameter(key, "1");
    }
    void TearDown() override { EditorWindow::TearDown(); }
    void parameter(const char* key, const char* v) { moduleParameter(key, v); }
    std::optional<rt::Error> save() { return saveWindow(); }
    editor::ucGeneral& openStored(std::int32_t id) {
        editor::ucGeneral& p = open(id);
        hideCfdiReceiverFields(p);
        return p;
    }
    static ui::NullableDateTimeEdit* picker(editor::ucGeneral& p, const char* name) {
        return static_cast<ui::NullableDateTimeEdit*>(p.control(name));
    }
    static QRadioButton* option(editor::ucGeneral& p, const char* name) {
        return static_cast<QRadioButton*>(p.control(name));
    }
    std::string extra(const char* column, std::int32_t id = 6) {
        return value(std::string("SELECT IFNULL(") + column +
                     ", 'Null') FROM docDocumentExtra WHERE DocumentID = " + std::to_string(id));
    }
};

TEST_F(LogisticsTabs, ThePickerPairsAndOptionsAreLoadedAndSaved) {
    exec("INSERT OR IGNORE INTO docDocumentExtra (DocumentID) VALUES (6)");
    exec(
        "UPDATE docDocumentExtra SET TransportFechaHoraArribo = NULL, TransportFechaHoraInicio = '2026-03-02 "
        "09:15:40', "
        "TransportFechaHoraSalida = '2026-03-03 18:00:00', DeliveryLocal = 2, AppointmentRequired = NULL, "
        "TransportPlates = 'ABC-123' WHERE DocumentID = 6");
    editor::ucGeneral& p = openStored(6);
    // A field the binding alone loads and stores.
    EXPECT_EQ(text(p, "txtTransportPlates"), "ABC-123");
    static_cast<QLineEdit*>(p.control("txtAppointmentNumber"))->setText(QStringLiteral("C-9"));
    EXPECT_TRUE(picker(p, "dtpFechaArribo")->Value().isNull());
    EXPECT_FALSE(p.control("dtpHoraArribo")->isEnabled());
    EXPECT_EQ(rt::Format(picker(p, "dtpHoraInicio")->Value(), "hh:nn:ss"), "09:15:40");
    EXPECT_TRUE(p.control("dtpHoraInicio")->isEnabled());
    // No appointment choice: pickers off, today from 9:00 to 18:00; "Local"/"Foránea" both clear for 2.
    EXPECT_FALSE(p.control("dtpAppointmentDate")->isEnabled());
    EXPECT_EQ(rt::Format(picker(p, "dtpAppointmentDate")->Value(), "YYYY-MM-DD"),
              rt::Format(rt::Variant::date(rt::Today()), "YYYY-MM-DD"));
    EXPECT_EQ(rt::Format(picker(p, "dtpAppointmentHourTo")->Value(), "hh:nn"), "18:00");
    EXPECT_FALSE(option(p, "optAppointment(0)")->isChecked() || option(p, "optAppointment(1)")->isChecked());
    EXPECT_FALSE(option(p, "optDeliveryLocation(0)")->isChecked() || option(p, "optDeliveryLocation(1)")->isChecked());

    // The user: the start date emptied (its hour goes off), the departure moved a day (the hour
    // stays), the appointment required.
    picker(p, "dtpFechaInicio")->checkBox()->click();
    EXPECT_FALSE(p.control("dtpHoraInicio")->isEnabled());
    picker(p, "dtpFechaSalida")->setVariantValue(rt::Variant("2026-03-04"));
    option(p, "optAppointment(1)")->click();
    EXPECT_TRUE(p.control("dtpAppointmentHourFrom")->isEnabled());
    ASSERT_FALSE(save()) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(extra("TransportFechaHoraArribo"), "Null");
    EXPECT_EQ(extra("TransportFechaHoraInicio"), "Null");
    EXPECT_EQ(extra("TransportFechaHoraSalida"), "2026-03-04 18:00:00");
    EXPECT_EQ(extra("AppointmentRequired"), "1");
    EXPECT_EQ(extra("DeliveryLocal"), "2");
    EXPECT_EQ(extra("TransportPlates") + "/" + extra("AppointmentNumber"), "ABC-123/C-9");
}

TEST_F(LogisticsTabs, TheTrackingOptionReplacesTheComputedStatusOnlyUnderItsParameter) {
    struct Case {
        const char* appointmentParameter;
        const char* transportParameter;
        const char* status;  // what the save leaves
        const char* arrival;
    };
    const Case cases[] = {{"1", "1", "3", "2026-03-05 07:30:00"}, {"2", "2", "1", "Null"}};
    // Lines to deliver, and no source of what was delivered: the computed status is the stored one.
    exec("UPDATE docDocumentItem SET MustBeDelivered = -1 WHERE DocumentID = 6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appointmentParameter);
        parameter("ShowApointmentTab", c.appointmentParameter);
        parameter("ShowTransportTab", c.transportParameter);
        exec("UPDATE docDocument SET StatusDeliveryID = 1 WHERE DocumentID = 6");
        exec("UPDATE docDocumentExtra SET TransportFechaHoraArribo = NULL WHERE DocumentID = 6");
        editor::ucGeneral& p = openStored(6);
        // With the parameter at 2 the tabs still show.
        option(p, "optStatusDelivery(2)")->click();  // "Rechazo total" on a delivered document
        picker(p, "dtpFechaArribo")->setVariantValue(rt::Variant("2026-03-05"));
        picker(p, "dtpHoraArribo")->setVariantValue(rt::Variant::date(7.5 / 24));
        ASSERT_FALSE(save()) << (messages.count() ? messages.last().text : std::string());
        EXPECT_EQ(value("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID = 6"), c.status);
        EXPECT_EQ(extra("TransportFechaHoraArribo"), c.arrival);
        closeWindow(*current());
    }
}

TEST_F(LogisticsTabs, TheSaveWritesTheDeliveryHistoryAndAFailingRowUndoesTheSave) {
    exec("UPDATE docDocument SET StatusDeliveryID = 2 WHERE DocumentID = 6");
    const std::string title = value("SELECT IFNULL(Title, '') FROM docDocument WHERE DocumentID = 6");
    {
        editor::ucGeneral& p = openStored(6);
        EXPECT_EQ(p.logistics().deliveryLoaded().LoadedStatusDeliveryID, 2);
        exec(
            "CREATE TRIGGER failHistory BEFORE INSERT ON docDocumentDeliveryHistory BEGIN "
            "SELECT RAISE(ABORT, 'historial rechazado'); END");
        option(p, "optStatusDelivery(0)")->click();
        static_cast<QLineEdit*>(p.control("txtTitle"))->setText(QStringLiteral("Cambiado"));
        const auto failure = save();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->source(), "SaveData");
        EXPECT_NE(failure->description().find("historial rechazado"), std::string::npos) << failure->description();
        EXPECT_EQ(value("SELECT IFNULL(Title, '') FROM docDocument WHERE DocumentID = 6"), title);
        EXPECT_EQ(value("SELECT StatusDeliveryID FROM docDocument WHERE DocumentID = 6"), "2");
        EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentDeliveryHistory"), "0");
        exec("DROP TRIGGER failHistory");
        // The same save once the row can be written: the row, then the document.
        static_cast<QPlainTextEdit*>(p.control("txtDeliveryComments"))->setPlainText(QStringLiteral("firmado"));
        ASSERT_FALSE(save()) << (messages.count() ? messages.last().text : std::string());
        EXPECT_EQ(value("SELECT DocumentID || '|' || StatusDeliveryID || '|' || Comments || '|' || CreatedBy || '|' || "
                        "substr(DateDelivery, 1, 10) FROM docDocumentDeliveryHistory"),
                  "6|1|firmado|1|" + rt::Format(rt::Variant::date(rt::Today()), "YYYY-MM-DD"));
        EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = 6"), "Cambiado");
        closeWindow(*current());
    }
    // With the delivery tab's parameter at 2 no row is written.
    parameter("ShowDeliveryTab", "2");
    exec("DELETE FROM docDocumentDeliveryHistory");
    editor::ucGeneral& p = openStored(6);
    option(p, "optStatusDelivery(2)")->click();
    ASSERT_FALSE(save());
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentDeliveryHistory"), "0");
}

TEST_F(LogisticsTabs, TheAddressButtonWithoutAPartyOpensNothing) {
    editor::ucGeneral& p = open(0);
    static_cast<QAbstractButton*>(p.control("cmdAddressDelivery"))->click();
    ASSERT_GE(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que escoger una empresa en la lista primero");
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_FALSE(p.logistics().hasDeliveryAddresses());
}

// The party's addresses: one stored, one added in the dialog that gets its real id when saved.
class ChosenAddresses : public editor::DeliveryAddressList {
public:
    std::vector<editor::DeliveryAddressEntry> list;
    int saves = 0;
    void Load(std::int32_t) override { list = {{"ID12", 12}, {"ID-1", 0}}; }
    void Save() override {
        ++saves;
        for (auto& e : list)
            if (e.AddressID == 0) e.AddressID = 40;
    }
    void Clear() override { list.clear(); }
    std::vector<editor::DeliveryAddressEntry> entries() const override { return list; }
};
class NewAddressDialog : public editor::DeliveryAddressDialog {
public:
    editor::DeliveryAddressAnswer show(std::int32_t, editor::DeliveryAddressList&, std::int32_t, bool) override {
        return {false, -1};
    }
};

TEST_F(LogisticsTabs, TheSaveStoresTheChosenAddressesRealId) {
    std::shared_ptr<ChosenAddresses> addresses;
    const auto tools = testsupport::scoped<editor::DeliveryAddressTools, testsupport::DeliveryAddressToolsFn>(
        [&] { return addresses = std::make_shared<ChosenAddresses>(); }, std::make_shared<NewAddressDialog>());
    editor::ucGeneral& p = openStored(6);
    static_cast<QAbstractButton*>(p.control("cmdAddressDelivery"))->click();
    ASSERT_TRUE(addresses);
    EXPECT_EQ(addresses->saves, 1);  // saved at once
    ASSERT_FALSE(save()) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(addresses->saves, 2);  // and again with the document
    EXPECT_EQ(value("SELECT DeliverToAddressID FROM docDocument WHERE DocumentID = 6"), "40");
}

TEST_F(LogisticsTabs, ADeliveryDocumentTakesItsPartysOrder) {
    setAsideDemoOrder();
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, Folio) "
        "VALUES "
        "(40, 20, 2, 1, 3, '77')");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, MustBeDelivered, Description, Unit) VALUES "
        "(40, 2, 5, -1, 'Martillo', 'PZA')");
    parameter("DefaultBusinessEntityID", "3");
    editor::ucGeneral& p = open(0);
    hideCfdiReceiverFields(p);
    current()->DocumentTypeID = 3;
    p.party().ApplyBusinessEntitySelection();
    EXPECT_EQ(text(p, "txtTitle"), "Entrega de Pedido No.77");
    ASSERT_EQ(p.items().DocumentItems().Count(), 1);
    EXPECT_EQ(p.items().DocumentItems().Item(rt::Variant(1))->Quantity, 5);
    EXPECT_EQ(p.grid().ItemCount(), 1);
    ASSERT_FALSE(save()) << (messages.count() ? messages.last().text : std::string());
    const std::int32_t id = current()->ID;
    EXPECT_EQ(
        value("SELECT SourceDocumentID || '|' || Title FROM docDocument WHERE DocumentID = " + std::to_string(id)),
        "40|Entrega de Pedido No.77");
}

// Of several orders, the chooser installed as a service picks the one the document delivers.
TEST_F(LogisticsTabs, OfSeveralOrdersTheInstalledChooserPicksOne) {
    setAsideDemoOrder();
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, Folio) "
        "VALUES "
        "(40, 20, 2, 1, 3, '77'), (41, 20, 2, 1, 3, '78')");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, MustBeDelivered, Description, Unit) VALUES "
        "(40, 2, 5, -1, 'Martillo', 'PZA'), (41, 2, 3, -1, 'Martillo', 'PZA'), (41, 7, 4, -1, 'Pinzas', 'PZA')");
    parameter("DefaultBusinessEntityID", "3");
    std::vector<std::int32_t> offered;
    const auto chooser = testsupport::scoped<editor::DeliveryOrderChooser, testsupport::DeliveryOrderChooserFn>(
        [&](const editor::DeliveryChooserInput& input) {
            editor::DeliveryOrderChoice choice;
            for (const editor::DeliveryOrder& order : input.orders) {
                offered.push_back(order.DocumentID);
                if (order.DocumentID == 41) choice = {false, order.DocumentID, order.DocumentNumber};
            }
            return choice;
        });
    editor::ucGeneral& p = open(0);
    hideCfdiReceiverFields(p);
    current()->DocumentTypeID = 3;
    p.party().ApplyBusinessEntitySelection();
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::int32_t>{40, 41}));
    EXPECT_EQ(text(p, "txtTitle"), "Entrega de Pedido No.78");
    EXPECT_EQ(p.items().DocumentItems().Count(), 2);
    ASSERT_FALSE(save()) << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(value("SELECT SourceDocumentID FROM docDocument WHERE DocumentID = " + std::to_string(current()->ID)),
              "41");
}

}  // namespace

namespace {

ui::ItemDataCombo* list(editor::ucGeneral& p, const char* name) {
    return static_cast<ui::ItemDataCombo*>(p.control(name));
}
// A list's entries, joined by "|".
std::string items(ui::ItemDataCombo* combo) {
    std::string out;
    for (int i = 0; i < combo->ListCount(); ++i) out += (i ? "|" : "") + combo->List(i).toStdString();
    return out;
}

// The transport tab's three lists: the line and the kind of unit by key from the demo's value lists
// (carriers Fletes del Norte 1 and Transportes Bajío 2; units Camioneta 3.5 t 1, Torton 2 and
// Tráiler 3), the operator by text from the operators already used; all three stored by the save.
TEST_F(LogisticsTabs, TheTransportListsAreLoadedAndSaved) {
    exec("INSERT OR IGNORE INTO docDocumentExtra (DocumentID) VALUES (6)");
    exec(
        "UPDATE docDocumentExtra SET TransportLineID = 2, TransportTypeID = 2, TransportOperator = 'Juan Pérez' "
        "WHERE DocumentID = 6");
    editor::ucGeneral& p = openStored(6);
    EXPECT_EQ(items(list(p, "cboTransportType")), "Camioneta 3.5 t|Torton|Tráiler");
    EXPECT_EQ(text(p, "lblTransport"), "Transporte");
    EXPECT_EQ(text(p, "lblTransportType"), "Tipo de unidad");
    EXPECT_EQ(text(p, "lblTransportOperator"), "Operador");
    EXPECT_EQ(text(p, "cboTransport"), "Transportes Bajío");
    EXPECT_EQ(text(p, "cboTransportType"), "Torton");
    EXPECT_EQ(text(p, "cboTransportOperator"), "Juan Pérez");
    list(p, "cboTransport")->setListIndex(list(p, "cboTransport")->findItemData(1));
    list(p, "cboTransportType")->setListIndex(list(p, "cboTransportType")->findItemData(3));
    ASSERT_FALSE(save());
    EXPECT_EQ(extra("TransportLineID") + ":" + extra("TransportTypeID") + ":" + extra("TransportOperator"),
              "1:3:Juan Pérez");
}

// No operator is stored in the demo (the list holds only the blank of the documents without one):
// one is typed on invoice F 1 and saved, and the next invoice offers it, with nothing chosen.
TEST_F(LogisticsTabs, ATypedOperatorIsStoredAndOfferedOnTheNextDocument) {
    editor::ucGeneral& first = openStored(6);
    EXPECT_EQ(items(list(first, "cboTransportOperator")), "");
    EXPECT_EQ(list(first, "cboTransportOperator")->ListCount(), 1);
    list(first, "cboTransportOperator")->setEditText("Pedro Gómez");
    ASSERT_FALSE(save());
    EXPECT_EQ(extra("TransportOperator"), "Pedro Gómez");
    closeWindow(*current());
    editor::ucGeneral& next = openStored(7);
    EXPECT_EQ(items(list(next, "cboTransportOperator")), "|Pedro Gómez");
    EXPECT_EQ(text(next, "cboTransportOperator"), "");
}

// A list whose source view cannot be read stays empty; the document still loads its fields.
TEST_F(LogisticsTabs, AFailingListSourceDoesNotBreakTheLoad) {
    exec("DROP VIEW vwcboTransportType");
    exec("INSERT OR IGNORE INTO docDocumentExtra (DocumentID) VALUES (6)");
    exec("UPDATE docDocumentExtra SET TransportPlates = 'ABC-123', TransportTypeID = 5 WHERE DocumentID = 6");
    editor::ucGeneral& p = openStored(6);
    EXPECT_EQ(text(p, "txtTransportPlates"), "ABC-123");
    EXPECT_EQ(list(p, "cboTransportType")->ListCount(), 0);
    EXPECT_FALSE(p.control("cboTransportType")->toolTip().isEmpty());
    EXPECT_FALSE(text(p, "txtFolio").empty());
}

}  // namespace
