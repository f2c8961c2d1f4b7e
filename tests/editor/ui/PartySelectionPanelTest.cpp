// The party combo of the real editor on a new invoice of the demo company: picks wait for the
// party timer and are applied once, typed text is resolved when the combo is left, and the
// chosen customer's role row and defaults reach the window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>

#include "WindowTestSupport.h"
#include "editor/ui/PartyHeaderController.h"
#include "editor/ui/ucGeneral.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using windowtest::kInvoices;

// Drives the panel through the same signals a user's actions raise, but calls the timer's handler
// by hand, so a test counts ticks instead of waiting. Results are read from the window's
// properties, the panel's state and the database, which keeps a value that stops halfway visible.
class PartyPanelTest : public windowtest::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The factory has to be registered before a test opens a window, because openNew looks the
        // panel up under this same name.
        document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new editor::ucGeneral(parent); });
    }

    // Opens the form with id 0, a new document. A missing panel throws instead of giving null, so
    // tests can work on a reference; it is valid until the window is closed.
    editor::ucGeneral& openNew() {
        openForm(0);
        auto* panel = dynamic_cast<editor::ucGeneral*>(current()->widget()->panel("ucGeneral"));
        if (!panel) throw std::logic_error("the window carries no editor");
        return *panel;
    }
    static ui::ItemDataCombo* party(editor::ucGeneral& p) {
        return static_cast<ui::ItemDataCombo*>(p.control("cboBusinessEntity"));
    }
    // The user picks the entry with this text.
    static void pick(editor::ucGeneral& p, const char* text) {
        ui::ItemDataCombo* c = party(p);
        // findText gives -1 for an unknown text. The assertion then leaves pick but not the
        // calling test, whose later checks run without a pick.
        const int i = c->findText(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_GE(i, 0) << text;
        c->setCurrentIndex(i);
        // Qt emits activated for a user's choice and not for setCurrentIndex, so the signal is
        // raised by hand after the index is in place.
        emit c->activated(i);
    }
    // The user types the text and leaves the combo.
    static void typeAndLeave(editor::ucGeneral& p, const std::string& text) {
        ui::ItemDataCombo* c = party(p);
        // Dropping the selection first makes sure that an entry found afterwards comes from the
        // typed text and not from an earlier pick.
        c->setListIndex(-1);
        c->lineEdit()->setText(QString::fromStdString(text));
        emit c->LostFocus();
    }
    // Ticks of the party timer, as long as it runs.
    static std::int32_t selectedCurrency(ui::ItemDataCombo* c) { return c->ItemData(c->ListIndex()); }
    // Stops as soon as the timer is inactive, so a large n is an upper bound: once a pick has been
    // applied, ticks(p, 300) calls nothing unless the timer was started again.
    static void ticks(editor::ucGeneral& p, int n) {
        for (int i = 0; i < n && p.party().partyTimerActive(); ++i) p.party().TimerBusinessEntity_Timer();
    }
    std::int32_t window(const char* name) { return rt::CLng(rt::getProperty(rt::Variant(current()), name)); }
    std::size_t told(const std::string& title) const {
        std::size_t n = 0;
        for (const auto& e : messages.entries()) n += e.title == title;
        return n;
    }
    // Rows marked as deleted are not counted, so a customer that exists but is deleted gives 0.
    std::int32_t customerRows(std::int32_t entity) {
        return rt::CLng(
            db->ExecuteScalar("SELECT COUNT(*) FROM orgCustomer WHERE BusinessEntityID = ? AND DeletedOn Is Null",
                              {rt::Variant(entity)}));
    }
};

}  // namespace

TEST_F(PartyPanelTest, ThreePicksWithinTheDeferralApplyTheLastPartyOnce) {
    // The last party is black-listed: each application warns once.
    db->ExecuteNonQuery("UPDATE orgCustomer SET BlackListStatusID = 2 WHERE BusinessEntityID = 3");
    editor::ucGeneral& p = openNew();
    pick(p, "ACEROS Y TORNILLOS DE MEXICO");
    ticks(p, 40);
    pick(p, "PUBLICO EN GENERAL");
    ticks(p, 40);
    pick(p, "CONSTRUCCIONES DEL NORTE");
    // A pick restarts the count. After 40 + 40 + 99 ticks nothing is applied yet, and the 100th
    // tick after the last pick does it. Had the count run on from the first pick, the 20th tick of
    // this step would already have applied a party.
    ticks(p, 99);
    EXPECT_EQ(window("BusinessEntityID"), 0);
    EXPECT_TRUE(p.party().partyTimerActive());
    ticks(p, 1);
    EXPECT_FALSE(p.party().partyTimerActive());
    EXPECT_EQ(window("BusinessEntityID"), 3);
    EXPECT_EQ(rt::CStr(rt::getProperty(rt::Variant(current()), "BusinessEntityName")), "CONSTRUCCIONES DEL NORTE");
    // The role row has its own key: business entity 3 is customer 2.
    EXPECT_EQ(p.state().PartyRoles.CustomerID, 2);
    ticks(p, 300);
    EXPECT_EQ(told("Aviso"), 1u);
    // The earlier picks were never applied: the supplier got no customer row.
    EXPECT_EQ(customerRows(6), 0);
    // The customer's defaults reached the header: its payment term.
    EXPECT_EQ(p.control("cboPaymentTerms")->property("currentText").toString().toStdString(), "Crédito 30 días");
}

TEST_F(PartyPanelTest, APickBeforeTheEditorIsLoadedDoesNothing) {
    editor::ucGeneral& p = openNew();
    p.DataLoaded = false;
    pick(p, "CONSTRUCCIONES DEL NORTE");
    EXPECT_FALSE(p.party().partyTimerActive());
    // The timer was not started, so this makes no call to the handler; the window keeps the 0 of a
    // new document.
    ticks(p, 100);
    EXPECT_EQ(window("BusinessEntityID"), 0);
}

TEST_F(PartyPanelTest, ANameTypedExactlyIsSelectedAndAppliedOnce) {
    // Names with an apostrophe and "%" select only their own entry.
    db->ExecuteNonQuery(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CountryID) VALUES "
        "(40, 'O''NEIL 100%', 412), (41, 'O''NEIL 1000', 412), (42, 'ONEIL 100', 412)");
    editor::ucGeneral& p = openNew();
    struct Case {
        const char* typed;
        std::int32_t entity;
    };
    // Read as a LIKE pattern, "O'NEIL 100%" would also match entity 41, "O'NEIL 1000". Getting 40
    // shows that the percent sign is taken literally, and the apostrophe must not break the lookup
    // either.
    for (const Case& c : {Case{"O'NEIL 100%", 40}, Case{"CONSTRUCCIONES DEL NORTE", 3}}) {
        SCOPED_TRACE(c.typed);
        typeAndLeave(p, c.typed);
        // The entry is selected as soon as the combo is left; the window is checked after the
        // pending events have run.
        EXPECT_EQ(party(p)->ItemData(party(p)->ListIndex()), c.entity);
        ui::settleEvents(current()->widget());  // the user waits a moment
        EXPECT_FALSE(p.party().partyTimerActive());
        EXPECT_EQ(window("BusinessEntityID"), c.entity);
        // Entity 40 was inserted without a customer row, so applying it creates one. Entity 3
        // already has one and must not get a second.
        EXPECT_EQ(customerRows(c.entity), 1);
    }
    // Leaving again with the applied entry applies nothing.
    emit party(p)->LostFocus();
    EXPECT_FALSE(p.party().partyTimerActive());
}

TEST_F(PartyPanelTest, AnEmptiedTextClearsTheWindowsPartyOnly) {
    editor::ucGeneral& p = openNew();
    // The party is written straight into the window, without the combo, so there is something to
    // clear and no pick is pending.
    rt::letProperty(rt::Variant(current()), "BusinessEntityID", rt::Variant(3));
    rt::letProperty(rt::Variant(current()), "BusinessEntityName", rt::Variant("CONSTRUCCIONES DEL NORTE"));
    typeAndLeave(p, "");
    EXPECT_EQ(window("BusinessEntityID"), 0);
    EXPECT_EQ(rt::CStr(rt::getProperty(rt::Variant(current()), "BusinessEntityName")), "CONSTRUCCIONES DEL NORTE");
    EXPECT_FALSE(p.party().partyTimerActive());
}

TEST_F(PartyPanelTest, DecliningToReactivateEmptiesTheComboAndSkipsTheClosingSteps) {
    db->ExecuteNonQuery("UPDATE orgCustomer SET DeletedOn = '2024-05-01 00:00:00' WHERE BusinessEntityID = 3");
    editor::ucGeneral& p = openNew();
    // The question comes up during the 100th tick, so the answer has to be queued before the ticks
    // run.
    messages.queueAnswer(ui::MsgResult::No);
    pick(p, "CONSTRUCCIONES DEL NORTE");
    ticks(p, 100);
    EXPECT_EQ(messages.last().text,
              "Esta empresa ya existe como cliente en la base de datos pero ha sido borrado. Desea reactivarlo?");
    EXPECT_EQ(party(p)->currentText().toStdString(), "");
    EXPECT_EQ(p.state().PartyRoles.CustomerID, 0);
    EXPECT_EQ(window("BusinessEntityID"), 0);
    EXPECT_EQ(rt::CStr(rt::getProperty(rt::Variant(current()), "BusinessEntityName")), "");
    // Declining leaves DeletedOn set, and customerRows skips such a row.
    EXPECT_EQ(customerRows(3), 0);
    EXPECT_FALSE(p.party().partyTimerActive());  // clearing the combo is no pick
}

TEST_F(PartyPanelTest, AnErrorOfATimedRunIsShownAndTheEditorStaysUsable) {
    editor::ucGeneral& p = openNew();
    pick(p, "CONSTRUCCIONES DEL NORTE");
    // Renaming the table after the pick lets the pick itself succeed and makes the deferred
    // application fail.
    db->ExecuteNonQuery("ALTER TABLE orgCustomer RENAME TO orgCustomerAway");
    ticks(p, 100);
    EXPECT_EQ(told("ApplyBusinessEntitySelection"), 1u);
    // The timer is stopped although the run failed; if it stayed active, further ticks could raise
    // the same error again.
    EXPECT_FALSE(p.party().partyTimerActive());
    db->ExecuteNonQuery("ALTER TABLE orgCustomerAway RENAME TO orgCustomer");
    // Picking the same party again must work, so a failed run may not count as an applied one.
    pick(p, "CONSTRUCCIONES DEL NORTE");
    ticks(p, 100);
    EXPECT_EQ(window("BusinessEntityID"), 3);
}

TEST_F(PartyPanelTest, AnEmployeeDocumentWritesTheContact) {
    db->ExecuteNonQuery(
        "UPDATE engModuleParameter SET Value = '7' WHERE ModuleID = ? AND ParameterKey = 'DocRecipient'",
        {rt::Variant(kInvoices)});
    editor::ucGeneral& p = openNew();
    ASSERT_GT(party(p)->count(), 0);
    // With this recipient setting the combo's item data is a contact's id, not a business
    // entity's. The expected employee is therefore looked up by contact, under business entity 1.
    const std::int32_t contact = party(p)->ItemData(0);
    party(p)->setCurrentIndex(0);
    emit party(p)->activated(0);
    ticks(p, 100);
    EXPECT_EQ(window("ContactID"), contact);
    EXPECT_EQ(window("BusinessEntityID"), 0);
    EXPECT_EQ(
        p.state().PartyRoles.EmployeeID,
        rt::CLng(db->ExecuteScalar("SELECT EmployeeID FROM orgEmployee WHERE ContactID = ? AND BusinessEntityID = 1",
                                   {rt::Variant(contact)})));
}

TEST_F(PartyPanelTest, TheCurrencyControlsFollowTheCatalogue) {
    editor::ucGeneral& p = openNew();
    auto* currency = static_cast<ui::ItemDataCombo*>(p.control("cboCurrency"));
    auto* rate = static_cast<QLineEdit*>(p.control("txtCurrencyRate"));
    struct Case {
        std::int32_t currency;
        const char* box;
        bool enabled;
    };
    // The case order matters: currency 2 comes last and is the one the checks after the loop start
    // from. Currency 3 has the fixed rate 1.00, so its box and button are disabled.
    for (const Case& c : {Case{1, "17", true}, Case{3, "1.00", false}, Case{2, "18.5", true}}) {
        SCOPED_TRACE(c.currency);
        currency->setListIndex(currency->findItemData(c.currency));
        EXPECT_EQ(rate->text().toStdString(), c.box);
        EXPECT_EQ(rate->isEnabled(), c.enabled);
        EXPECT_EQ(p.control("cmdCurrencyRate")->isEnabled(), c.enabled);
        EXPECT_EQ(window("CurrencyID"), c.currency);
        EXPECT_DOUBLE_EQ(p.party().priceRate(), std::stod(c.box));
    }
    // A typed rate is the base of the next conversion.
    rate->setText("19.25");
    EXPECT_DOUBLE_EQ(p.party().priceRate(), 19.25);

    // With lines and payments the currency stays, and so does the typed rate.
    static_cast<ui::UnboundGrid*>(p.control("jgdItems"))->setItemCount(1);
    // The grid line and the payment of 50 are both in place before the change is tried, since the
    // rule under test concerns a document that has them.
    p.state().Paid = 50;
    currency->setListIndex(currency->findItemData(1));
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(messages.last().text, "No puede cambiar la divisa si existen pagos asociados al documento");
    // The refused choice of currency 1 is taken back in the combo too, so combo and window still
    // agree.
    EXPECT_EQ(selectedCurrency(currency), 2);
    EXPECT_EQ(window("CurrencyID"), 2);
    // Reloading the rate of currency 2 from the catalogue would show 18.5 here and lose the typed
    // value.
    EXPECT_EQ(rate->text().toStdString(), "19.25");
}

TEST_F(PartyPanelTest, ATypedRateIsStoredForTheCurrencyAfterYes) {
    editor::ucGeneral& p = openNew();
    auto* currency = static_cast<ui::ItemDataCombo*>(p.control("cboCurrency"));
    auto* rate = static_cast<QLineEdit*>(p.control("txtCurrencyRate"));
    currency->setListIndex(currency->findItemData(1));
    struct Case {
        const char* typed;
        ui::MsgResult answer;
        double documentRate;
        double stored;
    };
    // The cases share one window and one catalogue row that starts at 17. "21" with No changes the
    // document's rate alone, an empty box gives the document rate 1 and leaves the 17 even with
    // Yes queued, and "21.5" with Yes writes both. The storing case has to be last because the
    // others expect 17.
    for (const Case& c : {Case{"21", ui::MsgResult::No, 21, 17}, Case{"", ui::MsgResult::Yes, 1, 17},
                          Case{"21.5", ui::MsgResult::Yes, 21.5, 21.5}}) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        messages.queueAnswer(c.answer);
        rate->setText(c.typed);
        // setText does not emit editingFinished, so the end of the typing is signalled by hand.
        emit rate->editingFinished();
        EXPECT_DOUBLE_EQ(p.state().DocumentRate, c.documentRate);
        EXPECT_DOUBLE_EQ(rt::CDbl(db->ExecuteScalar("SELECT Rate FROM engRefCurrency WHERE CurrencyID = 1")), c.stored);
    }
}

TEST_F(PartyPanelTest, ACustomerWithExpressDeliveryTicksTheBox) {
    for (const int type : {3, 1}) {
        SCOPED_TRACE(type);
        db->ExecuteNonQuery("UPDATE orgCustomer SET DeliveryTypeID = ? WHERE BusinessEntityID = 3",
                            {rt::Variant(type)});
        editor::ucGeneral& p = openNew();
        pick(p, "CONSTRUCCIONES DEL NORTE");
        ticks(p, 100);
        EXPECT_EQ(static_cast<QAbstractButton*>(p.control("chkExpressDelivery"))->isChecked(), type == 3);
        // The next round needs a new window that meets the changed delivery type; the reference p
        // ends with this one.
        closeWindow(*current());
    }
}

TEST_F(PartyPanelTest, AnotherPartyEmptiesTheDeliveryAddresses) {
    struct Addresses {
        int cleared = 0;
        void Clear() { ++cleared; }
    };
    editor::ucGeneral& p = openNew();
    // The test keeps its own shared pointer, so it can read the counter after the panel has worked
    // on the list.
    auto addresses = std::make_shared<Addresses>();
    p.ownedLists().hold(editor::EditorOwnedLists::DeliveryAddresses, addresses);
    pick(p, "CONSTRUCCIONES DEL NORTE");
    ticks(p, 100);
    EXPECT_EQ(addresses->cleared, 1);
    // The list is emptied through Clear and stays held; it is not released or replaced.
    EXPECT_TRUE(p.ownedLists().holds(editor::EditorOwnedLists::DeliveryAddresses));
}

// The closing step of the real panel loads the picked party's branch depots: the customer with a
// work site shows the branch list with it, another customer hides it again.
TEST_F(PartyPanelTest, APickedPartyBringsItsBranchDepots) {
    exec(
        "INSERT INTO orgDepot (DepotID, DepotName, DepotTypeID, BusinessEntityID) VALUES (9, 'Obra Norte', 3, 3), "
        "(10, 'Propio', 1, 3)");
    editor::ucGeneral& p = openNew();
    // isHidden tells whether the control itself was hidden. isVisible would also be false when a
    // parent is not on screen.
    EXPECT_TRUE(p.control("cboBusinessEntityDepot")->isHidden());
    pick(p, "CONSTRUCCIONES DEL NORTE");
    ticks(p, 100);
    ASSERT_EQ(window("BusinessEntityID"), 3);
    auto* branches = static_cast<ui::ItemDataCombo*>(p.control("cboBusinessEntityDepot"));
    EXPECT_FALSE(branches->isHidden());
    // Entity 3 has two depots, but the one of type 1, "Propio", does not belong in the list, which
    // leaves a single entry.
    ASSERT_EQ(branches->ListCount(), 1);
    EXPECT_EQ(branches->List(0).toStdString(), "Obra Norte");
    pick(p, "PUBLICO EN GENERAL");
    ticks(p, 100);
    EXPECT_TRUE(branches->isHidden());
}
