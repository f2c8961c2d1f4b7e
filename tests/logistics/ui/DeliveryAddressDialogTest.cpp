// The delivery address dialog under the offscreen platform: the address shown first (the chosen
// one, the main one, the only one, or the fiscal address copied after the question), new
// addresses named by the user, OK on a party without addresses, the country of the address
// shown, the locked dialog, and Cancel and the close box.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>

#include "../LogisticsFixture.h"
#include "logistics/ui/frmDeliveryAddress.h"
#include "platform/ui/AddressWidget.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/TagBinding.h"

using logistics::clsAddress;
using logistics::clsAddresses;
using logistics::frmDeliveryAddress;

namespace {

// Drives the delivery address dialog for party 60 and checks both what it shows and what it leaves
// in the shared address list. Addresses start as table rows written by address(); open() loads
// them into the list, hands the list to a new dialog and runs init() before showing it. Answers to
// questions and prompts are queued in messages beforehand, because the dialog asks for them while
// the test's own call is still running. Edits reach the list when OK is clicked, and the tests
// read them from there.
class DeliveryAddressDialog : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        // Two countries are needed to tell an address's own country from the installation's, which
        // the CountryID parameter below sets to 901.
        exec(
            "INSERT OR REPLACE INTO engRefCountry (CountryID, CountryName, ISO3) VALUES (901, 'Islandia', 'ISL'), "
            "(902, 'Noruega', 'NOR')");
        exec("INSERT OR REPLACE INTO engParameter (\"Key\", Value) VALUES ('CountryID', '901')");
        addresses = std::make_shared<clsAddresses>();
    }
    // Type 1 is the fiscal address and type 2 a delivery address. The detail row goes in first
    // because the address row stores its key, and that key has to be read before the next insert
    // replaces it. Returns the key of the address row.
    std::int32_t address(std::int32_t type, const char* name, const char* city, bool main = false,
                         std::int32_t country = 901) {
        exec("INSERT INTO orgAddressDetail (CountryID, City) VALUES (?, ?)", {rt::Variant(country), rt::Variant(city)});
        const auto detailID = static_cast<std::int32_t>(db->lastInsertId());
        exec(
            "INSERT INTO orgAddress (BusinessEntityID, AddressTypeID, AddressName, AddressDetailID, IsMainAddress) "
            "VALUES (60, ?, ?, ?, ?)",
            {rt::Variant(type), rt::Variant(name), rt::Variant(detailID), rt::Variant(main ? -1 : 0)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The party, the list and the chosen address are set before init(), which works from them. A
    // deliverTo of 0 means that no address has been chosen yet. Tests that open more than one
    // dialog put a new list in addresses first, so that nothing carries over from the last round.
    void open(std::int32_t deliverTo = 0) {
        addresses->Load(60);
        dlg = std::make_unique<frmDeliveryAddress>();
        dlg->BusinessEntityID = 60;
        dlg->DeliveryAddresses = addresses;
        dlg->DeliverToAddressID = deliverTo;
        dlg->init();
        dlg->show();
    }
    // A list without a choice has index -1, which would not be a valid row to read, so it gets a
    // text of its own.
    std::string shown() const {
        const int i = dlg->cboDeliverTo->ListIndex();
        return i < 0 ? "(none)" : dlg->cboDeliverTo->List(i).toStdString();
    }
    std::string rows() const {
        std::string out;
        for (int i = 0; i < dlg->cboDeliverTo->ListCount(); ++i)
            out += (out.empty() ? "" : " | ") + dlg->cboDeliverTo->List(i).toStdString();
        return out;
    }
    // The cast gives null for an editor that is not a line edit, so this suits plain text fields
    // such as City and Street.
    QLineEdit* field(const char* name) const {
        return qobject_cast<QLineEdit*>(dlg->BaltrumAddressControl1->editor(name));
    }
    // The entry for a new address is the last in the list. Choosing it opens the name prompt at
    // once, so the answer must be queued before the index is set.
    void pickNew(const char* answer) {
        messages.queueInput(answer);
        dlg->cboDeliverTo->setListIndex(dlg->cboDeliverTo->ListCount() - 1);
    }

    // Shared with the dialog, so a test sees the dialog's changes here. Members are destroyed in
    // reverse order, so the dialog goes before this reference.
    std::shared_ptr<clsAddresses> addresses;
    std::unique_ptr<frmDeliveryAddress> dlg;
};

TEST_F(DeliveryAddressDialog, NoAddressAndNoFiscalOneAsksNothing) {
    open();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(rows(), "Nueva Dirección de Entrega...");
    EXPECT_EQ(shown(), "(none)");
    // The new-address entry is in the list but is not chosen by itself, and the key stays 0.
    EXPECT_EQ(dlg->DeliverToAddressID, 0);
    // The installation's country.
    EXPECT_EQ(dlg->cboCountry->currentText().toStdString(), "Islandia");
}

TEST_F(DeliveryAddressDialog, TheFiscalAddressIsCopiedAfterTheQuestion) {
    const std::int32_t fiscal = address(1, "Matriz", "Saltillo", true, 902);
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        addresses = std::make_shared<clsAddresses>();
        messages.clear();
        // The question comes up inside open(), so its answer has to be waiting by then.
        messages.queueAnswer(yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        open();
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text,
                  "No existe una dirección de entrega para esta empresa. Desea copiar la dirección fiscal?");
        if (!yes) {
            EXPECT_EQ(shown(), "(none)");
            // Answering No leaves no half-made record behind; the list stays as empty as it was
            // loaded.
            EXPECT_EQ(addresses->Count(), 0);
            continue;
        }
        EXPECT_EQ(shown(), "Dirección de Entrega");
        // An unsaved address carries a negative key, here -1, which lets the dialog point at it
        // before the table has given it a real one.
        EXPECT_EQ(dlg->DeliverToAddressID, -1);
        const auto copy = addresses->item("ID-1");
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->AddressID, -1);
        // A detail key of 0 keeps the copy apart from the fiscal address's detail row, although
        // the city and country are taken from it.
        EXPECT_EQ(copy->AddressDetailID, 0);
        EXPECT_EQ(copy->AddressTypeID, 2);
        EXPECT_TRUE(copy->IsMainAddress);
        EXPECT_EQ(copy->City, "Saltillo");
        EXPECT_EQ(field("City")->text().toStdString(), "Saltillo");
        // The copy shows its own country.
        EXPECT_EQ(dlg->cboCountry->currentText().toStdString(), "Noruega");
        // The fiscal address itself is not changed.
        EXPECT_EQ(rt::CStr(scalar("SELECT AddressName FROM orgAddress WHERE AddressID=?", {rt::Variant(fiscal)})),
                  "Matriz");
    }
}

TEST_F(DeliveryAddressDialog, TheAddressShownFirst) {
    struct Case {
        const char* name;
        bool twoAddresses;
        bool firstIsMain;
        bool chooseSecond;
        const char* expected;
    } const cases[] = {
        {"the only one, not main", false, false, false, "Bodega"},
        {"the main one", true, true, false, "Bodega"},
        {"the chosen one over the main one", true, true, true, "Obra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Addresses of the last case would count as further candidates for the party and change
        // which one is shown first.
        exec("DELETE FROM orgAddress");
        const std::int32_t bodega = address(2, "Bodega", "Apodaca", c.firstIsMain);
        const std::int32_t obra = c.twoAddresses ? address(2, "Obra", "Linares") : 0;
        // A fiscal address is present in each case, and marked as main, yet it is neither shown
        // nor offered for copying, because a delivery address exists.
        address(1, "Matriz", "Saltillo", true);
        addresses = std::make_shared<clsAddresses>();
        messages.clear();
        open(c.chooseSecond ? obra : 0);
        EXPECT_EQ(messages.count(), 0u);
        EXPECT_EQ(shown(), c.expected);
        EXPECT_EQ(dlg->DeliverToAddressID, c.chooseSecond ? obra : bodega);
        EXPECT_EQ(field("City")->text().toStdString(), c.chooseSecond ? "Linares" : "Apodaca");
    }
}

TEST_F(DeliveryAddressDialog, NewAddressesTheFirstMainAndAnEmptyAnswerKeepsTheChoice) {
    open();
    // An empty answer with nothing chosen leaves the list without a choice.
    pickNew("");
    EXPECT_EQ(shown(), "(none)");
    EXPECT_EQ(addresses->Count(), 0);

    pickNew("Obra d'Cumbres");
    EXPECT_EQ(messages.last().text, "Entregar a:");
    EXPECT_EQ(messages.last().title, "Dirección de Entrega");
    EXPECT_EQ(shown(), "Obra d'Cumbres");
    EXPECT_EQ(dlg->DeliverToAddressID, -1);
    // The first new address becomes the main one and the second does not. Their temporary keys
    // count down, -1 and then -2.
    EXPECT_TRUE(addresses->item("ID-1")->IsMainAddress);
    EXPECT_EQ(addresses->item("ID-1")->CountryID, 901);

    // The spaces around the name are kept as typed; only an answer with nothing in it counts as no
    // name.
    pickNew("  Patio  ");
    EXPECT_EQ(shown(), "  Patio  ");
    EXPECT_EQ(dlg->DeliverToAddressID, -2);
    EXPECT_FALSE(addresses->item("ID-2")->IsMainAddress);

    // An empty answer goes back to the address chosen.
    pickNew("");
    EXPECT_EQ(shown(), "  Patio  ");
    EXPECT_EQ(dlg->currentAddress(), addresses->item("ID-2"));
    EXPECT_EQ(addresses->Count(), 2);
    // New addresses are placed above the new-address entry, which stays last. pickNew() depends on
    // that.
    EXPECT_EQ(rows(), "Obra d'Cumbres |   Patio   | Nueva Dirección de Entrega...");
}

TEST_F(DeliveryAddressDialog, OkWithoutAddressesKeepsWhatWasTyped) {
    open();
    field("Street")->setText("Av. Juárez");
    // The country is changed away from the default 901, so the check at the end shows that the
    // choice was kept and not the installation's country.
    dlg->cboCountry->setListIndex(dlg->cboCountry->findItemData(902));
    dlg->cmdOK->click();
    EXPECT_FALSE(dlg->Cancelled);
    EXPECT_FALSE(dlg->isVisible());
    // The typed address is kept as a record with the default name, but it does not become the
    // chosen one and is not main, unlike one named through the prompt.
    EXPECT_EQ(dlg->DeliverToAddressID, 0);
    ASSERT_EQ(addresses->Count(), 1);
    const auto kept = addresses->Item(rt::Variant(1));
    EXPECT_EQ(kept->Key, "ID-1");
    EXPECT_EQ(kept->AddressName, "Dirección de Entrega");
    EXPECT_FALSE(kept->IsMainAddress);
    EXPECT_EQ(kept->AddressTypeID, 2);
    EXPECT_EQ(kept->BusinessEntityID, 60);
    EXPECT_EQ(kept->Street, "Av. Juárez");
    EXPECT_EQ(kept->CountryID, 902);
}

TEST_F(DeliveryAddressDialog, AnAddressAbroadShowsAndKeepsItsCountry) {
    address(2, "Sucursal Oslo", "Oslo", true, 902);
    open();
    EXPECT_EQ(shown(), "Sucursal Oslo");
    EXPECT_EQ(dlg->cboCountry->currentText().toStdString(), "Noruega");
    // Changing one field and clicking OK must write the city back without putting the
    // installation's country, 901, over the address's 902.
    field("City")->setText("Bergen");
    dlg->cmdOK->click();
    const auto a = addresses->Item(rt::Variant(1));
    EXPECT_EQ(a->CountryID, 902);
    EXPECT_EQ(a->City, "Bergen");
}

TEST_F(DeliveryAddressDialog, WhoDeliversAndTheTransportReachTheList) {
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (80, 'Fletes del Norte')");
    exec(
        "INSERT INTO orgTransportDestination (TransportDestinationID, DestinationNumber, DestinationString, "
        "DestinationName) VALUES (5, '01', 'MTY', 'Monterrey'), (6, '02', 'SLW', 'Saltillo')");
    address(2, "Bodega", "Apodaca", true);
    // Set before open(), whose Load leaves it alone, so the dialog can show it as the transport's
    // origin.
    addresses->DeliveredFrom = 6;
    open();
    EXPECT_EQ(dlg->cboDestinationFrom->currentText().toStdString(), "02 - SLW - Saltillo");
    dlg->cboBusinessEntityFrom->setListIndex(dlg->cboBusinessEntityFrom->findItemData(80));
    dlg->cboDestinationTo->setListIndex(dlg->cboDestinationTo->findItemData(5));
    dlg->cmdOK->click();
    EXPECT_EQ(addresses->DeliveredBy, 80);
    // Not touched in the dialog, so OK has to write back the value it was given.
    EXPECT_EQ(addresses->DeliveredFrom, 6);
    EXPECT_EQ(addresses->DeliveredTo, 5);
}

TEST_F(DeliveryAddressDialog, ALockedDialogLocksEveryControl) {
    address(2, "Bodega", "Apodaca", true);
    addresses->Load(60);
    frmDeliveryAddress d;
    d.BusinessEntityID = 60;
    d.DeliveryAddresses = addresses;
    d.init();
    // Locking comes after init(), and the check reaches the editors inside the address control as
    // well as the dialog's own lists.
    ui::LockAllFields(&d);
    for (QWidget* w : std::initializer_list<QWidget*>{
             d.cboBusinessEntityFrom, d.cboDestinationFrom, d.cboDestinationTo, d.cboCountry, d.cboDeliverTo,
             d.BaltrumAddressControl1->editor("Street"), d.BaltrumAddressControl1->editor("StateProvince")})
        EXPECT_TRUE(ui::isLocked(w)) << w->objectName().toStdString();
}

TEST_F(DeliveryAddressDialog, CancelAndTheCloseBoxAnswerCancelled) {
    for (bool closeBox : {false, true}) {
        addresses = std::make_shared<clsAddresses>();
        open();
        if (closeBox)
            dlg->close();
        else
            dlg->cmdCancel->click();
        EXPECT_TRUE(dlg->Cancelled);
        EXPECT_FALSE(dlg->isVisible());
    }
}

}  // namespace
