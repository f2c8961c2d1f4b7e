// The party combo's deferral, its focus loss and ApplyBusinessEntitySelection's roads and
// closing steps, on a recorded editor.
#include <gtest/gtest.h>

#include "editor/EditorPartySelection.h"

namespace {

// Actions append a text to calls in the order they happen, while the getters and the plain setters
// record nothing. The tests compare the whole list, so an extra, missing or moved step fails just
// as a wrong argument does.
class RecordedEditor : public editor::PartySelectionEditor {
public:
    bool loading = false;
    editor::PartyComboState state;
    std::int32_t type = 5, recipient = 1;
    // The answer roleRow gives. False stands for a declined reactivation and makes apply stop
    // right there.
    bool roleRowGoesOn = true;
    std::vector<std::string> calls;
    std::int32_t partyEntity = 0;
    // The entry the engine selects for typed text (by exact text), -1 for none.
    std::vector<std::pair<std::string, std::int32_t>> entries;

    bool IsLoading() const override { return loading; }
    editor::PartyComboState combo() const override { return state; }
    std::int32_t DocumentTypeID() const override { return type; }
    std::int32_t DocRecipient() const override { return recipient; }
    void clearWindowParty() override { calls.push_back("clearWindowParty"); }
    // A match is written into state, so the selection shows only in a later call to combo(), which
    // returns a copy. Without a match the state stays as it was.
    void SetComboItemValueBasedOnText() override {
        for (const auto& [text, data] : entries)
            if (text == state.text) {
                state.selected = true;
                state.itemData = data;
            }
    }
    void FindContactForCombo(const std::string& t) override { calls.push_back("FindContactForCombo " + t); }
    void restartDeferral() override { calls.push_back("restart"); }
    void resetDeliveryAddress() override { calls.push_back("reset"); }
    // This road and the commission road both report true, so a run that takes one of them goes on
    // to the closing steps.
    bool deliveryRoad() override {
        calls.push_back("delivery");
        return true;
    }
    bool commissionRoad() override {
        calls.push_back("commission");
        return true;
    }
    void FindOrCreateBusinessEntity() override { calls.push_back("FindOrCreateBusinessEntity"); }
    // Storing the party here is what lets the later "pedimentos" entry show an id: 44 for a
    // customer, but 0 for an employee, whose role is 7.
    bool roleRow(std::int32_t r, std::int32_t party, const std::string&) override {
        calls.push_back("roleRow " + std::to_string(r) + " " + std::to_string(party));
        if (r != 7) partyEntity = party;  // employees leave the party's business entity at 0
        return roleRowGoesOn;
    }
    void setPartyBusinessEntityID(std::int32_t id) override { partyEntity = id; }
    std::int32_t partyBusinessEntityID() const override { return partyEntity; }
    void SetDefaultPaymentTerm() override { calls.push_back("term"); }
    // The item data is recorded only for a selected entry; otherwise the text says "none". The
    // suffix " contact" marks that the id was handed over as a contact's.
    void setWindowParty(bool selected, std::int32_t data, bool contact) override {
        calls.push_back(std::string("window ") + (selected ? std::to_string(data) : "none") +
                        (contact ? " contact" : ""));
    }
    void setWindowPartyName(const std::string& n) override { calls.push_back("name " + n); }
    void LoadBusinessEntityDepots() override { calls.push_back("depots"); }
    void customerDelivery(std::int32_t) override { calls.push_back("delivery date"); }
    void loadKeyProducts() override { calls.push_back("keys"); }
    void ensureCurrency() override { calls.push_back("currency"); }
    void loadPedimentos(std::int32_t id) override { calls.push_back("pedimentos " + std::to_string(id)); }
    void SetShowAddendaByModuleType() override { calls.push_back("addenda 1"); }
    void SetShowAddenda() override { calls.push_back("addenda 2"); }
    void SetAddendaItemColumns() override { calls.push_back("addenda 3"); }
    void SetShowAddendaPreview() override { calls.push_back("addenda 4"); }
    void AssignCustomerDefaultValue() override { calls.push_back("receiver"); }
    void resetPriceList() override { calls.push_back("price list"); }
};

using Calls = std::vector<std::string>;

}  // namespace

TEST(PartyDeferral, TheRoutineRunsOnTheHundredthTickAfterTheLastPick) {
    editor::EditorPartySelection s;
    EXPECT_FALSE(s.picked(false));  // before the editor is loaded a pick does nothing
    EXPECT_TRUE(s.picked(true));
    // Sixty ticks pass before the second pick. If that pick did not reset the count, the routine
    // would run on the 40th tick of the next loop, since 60 + 40 = 100.
    for (int i = 0; i < 60; ++i) ASSERT_FALSE(s.tick());
    EXPECT_TRUE(s.picked(true));  // a second pick starts the count again
    for (int i = 1; i < 100; ++i) ASSERT_FALSE(s.tick()) << i;
    EXPECT_TRUE(s.tick());
    // The count returns to 0 once the routine is due, so the next deferral again has its full
    // length.
    EXPECT_EQ(s.PartyTimerTicks, 0);
}

TEST(PartySelection, TheCustomersClosingStepsRunInOrder) {
    RecordedEditor e;
    e.state = {"CLIENTE", true, 44};
    editor::EditorPartySelection s;
    s.apply(e);
    // The role row has to come before the pedimentos, because it sets the business entity they are
    // loaded for; in the other order this list would end with "pedimentos 0".
    EXPECT_EQ(e.calls, (Calls{"reset", "roleRow 1 44", "term", "window 44", "name CLIENTE", "depots", "delivery date",
                              "keys", "currency", "pedimentos 44", "addenda 1", "addenda 2", "addenda 3", "addenda 4",
                              "receiver", "price list"}));
    // The applied id is kept after the run; leave compares the selected entry with it to decide
    // whether the party has to be applied again.
    EXPECT_EQ(s.AppliedPartyID, 44);
}

TEST(PartySelection, TheRoadFollowsTheDocumentTypeAndRecipient) {
    struct Case {
        const char* what;
        std::int32_t type, recipient;
        editor::PartyComboState combo;
        bool roleRowGoesOn;
        Calls expected;
    };
    // Builds an expected list from the steps particular to a road plus the eight closing steps the
    // roads share. The argument is the business entity expected at the pedimentos step, 0 when the
    // road sets none.
    auto with = [](Calls head, int pedimentosOf = 0) {
        const Calls tail{"currency",  "pedimentos " + std::to_string(pedimentosOf),
                         "addenda 1", "addenda 2",
                         "addenda 3", "addenda 4",
                         "receiver",  "price list"};
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Document types 21 and 41 choose their road before the recipient is looked at: type 21 with
    // recipient 1 records no role row. Otherwise the recipient decides. For recipient 6 no role
    // row runs, yet the pedimentos get 5, so apply itself sets the entity from the item data.
    // Typed text without an entry goes to FindOrCreateBusinessEntity, while blank text skips it
    // and only passes on the name. Item data 0 skips both the address reset and the role row.
    const std::vector<Case> cases = {
        {"delivery of orders",
         21,
         1,
         {"X", true, 5},
         true,
         {"reset", "delivery", "term", "window 5", "name X", "depots", "delivery date", "keys", "currency",
          "pedimentos 0", "addenda 1", "addenda 2", "addenda 3", "addenda 4", "receiver", "price list"}},
        {"commissions", 41, 7, {"X", true, 5}, true, with({"reset", "commission", "window 5 contact", "name X"})},
        {"a declined reactivation ends the run", 5, 2, {"X", true, 5}, false, {"reset", "roleRow 2 5"}},
        {"an employee: contact id",
         5,
         7,
         {"X", true, 5},
         true,
         with({"reset", "roleRow 7 5", "window 5 contact", "name X"})},
        {"a contact has no role row", 5, 6, {"X", true, 5}, true, with({"reset", "window 5 contact", "name X"}, 5)},
        {"typed text matching no entry",
         5,
         2,
         {"NUEVO", false, 0},
         true,
         with({"reset", "FindOrCreateBusinessEntity", "term", "window none", "name NUEVO", "depots"})},
        {"blank text", 5, 9, {"  ", false, 0}, true, with({"reset", "window none", "name   "})},
        {"an entry with item data 0 keeps the delivery address",
         5,
         3,
         {"X", true, 0},
         true,
         with({"window 0", "name X"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedEditor e;
        e.type = c.type;
        e.recipient = c.recipient;
        e.state = c.combo;
        e.roleRowGoesOn = c.roleRowGoesOn;
        editor::EditorPartySelection s;
        s.apply(e);
        EXPECT_EQ(e.calls, c.expected);
    }
    // While the editor is loading, apply returns before its first step, so not even the delivery
    // address is reset.
    RecordedEditor loading;
    loading.loading = true;
    editor::EditorPartySelection s;
    s.apply(loading);
    EXPECT_TRUE(loading.calls.empty());
}

TEST(PartySelection, LeavingTheComboResolvesTypedText) {
    struct Case {
        const char* what;
        std::int32_t recipient;
        editor::PartyComboState combo;
        std::int32_t applied;
        bool dataLoaded;
        Calls expected;
    };
    // Text equal to an entry selects it, here with id 8. With 0 applied before, nothing more
    // happens; with 3 applied, the ids differ and the deferral restarts; with 8 applied, the party
    // is already in place. Text without an entry restarts the deferral too, but only once the data
    // is loaded, and for recipient 6 it goes to the contact search instead.
    const Case cases[] = {
        {"empty text", 1, {"", false, 0}, 0, true, {"clearWindowParty"}},
        {"typed exactly: selected, nothing applied before", 1, {"B'S 100%", false, 0}, 0, true, {}},
        {"typed exactly: another party was applied", 1, {"B'S 100%", false, 0}, 3, true, {"restart"}},
        {"the applied entry again", 1, {"B'S 100%", true, 8}, 8, true, {}},
        {"unknown text", 1, {"NADIE", false, 0}, 0, true, {"restart"}},
        {"unknown text before the load", 1, {"NADIE", false, 0}, 0, false, {}},
        {"unknown contact", 6, {"NADIE", false, 0}, 0, true, {"FindContactForCombo NADIE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedEditor e;
        e.recipient = c.recipient;
        e.state = c.combo;
        // The entry "B" is the beginning of the typed text but must not be chosen for it; that
        // would select 9 and restart the deferral in the row where 8 is already applied.
        e.entries = {{"B'S 100%", 8}, {"B", 9}};
        editor::EditorPartySelection s;
        s.AppliedPartyID = c.applied;
        s.leave(e, c.dataLoaded);
        EXPECT_EQ(e.calls, c.expected);
        // The guard against re-entry is released on every one of these paths. Left set, it would
        // make later focus losses do nothing.
        EXPECT_FALSE(s.LeavingPartyCombo);
    }
}

// A contact typed on an employee document: the contact module's new-record window takes the focus
// while the combo is being left; that focus loss neither asks again nor clears the party.
TEST(PartySelection, LeavingAgainWhileTheContactIsFoundOrAddedDoesNothing) {
    // The override calls leave again from inside the outer call, just as the nested focus loss
    // would. The selection pointer must therefore be set before the first leave.
    struct NestedEditor : RecordedEditor {
        editor::EditorPartySelection* selection = nullptr;
        void FindContactForCombo(const std::string& t) override {
            RecordedEditor::FindContactForCombo(t);
            // With empty text, an unguarded second leave would record "clearWindowParty", as the
            // empty-text case above does, so the single expected call proves that it returned
            // early.
            state.text.clear();  // what a second find-or-add, declined, would leave
            selection->leave(*this, true);
        }
    } e;
    editor::EditorPartySelection s;
    e.selection = &s;
    e.recipient = 7;
    e.state = {"Luis Ramírez Soto", false, 0};
    s.leave(e, true);
    EXPECT_EQ(e.calls, Calls{"FindContactForCombo Luis Ramírez Soto"});
    EXPECT_FALSE(s.LeavingPartyCombo);
}

// Both "0" and the empty text mean that no filter is set. The condition then stands alone with its
// leading space, and a real filter is joined to it by AND.
TEST(KeyProductFilter, AMissingDescriptionFilterIsNoFilter) {
    EXPECT_EQ(editor::keyProductFilter("0"), " AvailableForSale<>0");
    EXPECT_EQ(editor::keyProductFilter(""), " AvailableForSale<>0");
    EXPECT_EQ(editor::keyProductFilter("ProductName Like 'A%'"), "ProductName Like 'A%' AND AvailableForSale<>0");
}
