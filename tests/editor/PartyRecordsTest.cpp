// The party list of the recipient kind, a typed party found or created in the business-entity
// module, the find button, the party's records opened in their modules (with the customer
// rights check), and the members each module object received, in order.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MemoryCombo.h"
#include "PartyFixture.h"
#include "editor/PartyRecords.h"
#include "platform/modules/SiblingModule.h"

namespace {

// Runs the party records against the in-memory database, with scripted screens in place of the
// modules' windows. A test queues the answers of those screens, builds an editor with
// editorWith(), calls a member and then reads the combo, the ids, the questions and messages, and
// the log of calls the modules received. The screens and the log live outside the fixture, so
// SetUp installs and clears them and TearDown puts the earlier screens back.
class PartyRecordsTest : public PartyDb {
protected:
    std::shared_ptr<modules::ScriptedSiblingScreens> screens = std::make_shared<modules::ScriptedSiblingScreens>();
    std::shared_ptr<modules::SiblingScreens> previous;
    MemoryCombo combo;
    editor::PartyIds ids;
    // Entries are stored as "title: text", so a message with an empty title starts with ": ".
    std::vector<std::string> asked, told;
    bool answer = false;

    void SetUp() override {
        PartyDb::SetUp();
        modules::registerSiblingModules();
        // The screens that were installed before are kept, because TearDown has to hand them back.
        previous = modules::setSiblingScreens(screens);
        // The log outlasts a single test, and several tests compare it whole or by position, so it
        // must start empty.
        modules::clearSiblingCalls();
        // This row is where the 70 in the expected "ModuleID = 70" calls comes from.
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (70, 'Empresas', 'Orvast')");
        // Parties beyond the fixture's: a deleted one and two that a filter may leave out.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, DeletedOn) VALUES (20, 'BORRADA', "
            "'2024-01-01')");
        // The blanks around ALFA are there for the trimming check; the trimmed name also sorts
        // before the other parties.
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (21, '  ALFA  '), (22, 'BETA')");
    }
    void TearDown() override {
        modules::setSiblingScreens(previous);
        PartyDb::TearDown();
    }
    // The editor keeps plain pointers to the engine, the combo and the ids of this fixture, so it
    // must not outlive the test. Results written through ids can be read from the fixture
    // afterwards.
    editor::PartyRecordsEditor editorWith(editor::PartyListContext list) {
        editor::PartyRecordsEditor e;
        e.eng = eng.get();
        e.engineObject = rt::Variant(rt::ObjectRef(eng));
        e.list = std::move(list);
        e.party = &combo;
        e.ids = &ids;
        // Each question is recorded and answered with the current value of answer, so a test can
        // change the reply between two calls without building new hooks.
        e.ask = [this](const std::string& q, const std::string& title) {
            asked.push_back(title + ": " + q);
            return answer;
        };
        e.inform = [this](const std::string& t, const std::string& title) { told.push_back(title + ": " + t); };
        return e;
    }
};

// The list by kind, filter and document: what it holds and which entry is selected.
struct ListCase {
    const char* name;
    // Type 3 takes the parties from the delivery view; type 1 takes them from the business
    // entities.
    std::int32_t documentTypeID;
    // 0 stands for a new document, 5 for the stored one inserted in the test.
    std::int32_t windowID;
    const char* filter;
    std::int32_t party;
    // The order counts: listed parties come by name, and an appended one stands last.
    std::vector<std::int32_t> keys;
    std::int32_t selected;  // 0: none
};

// Fills an emptied combo once per case and compares the keys in order. By name the parties run
// ALFA 21, BETA 22, then 2, EXTRANJERO 11, 1, NACIONAL 10, SIN DIVISA 12 and SIN PAIS 13. The
// deleted party 20 is absent until it is asked for by id; then it follows 13 and is selected.
TEST_F(PartyRecordsTest, TheListFollowsTheKindTheFilterAndTheDocument) {
    // The delivery view stands as a table holding the parties with goods to deliver.
    raw("DROP VIEW vwQTVBusinessEntitiesToDeliverProduct");
    raw("CREATE TABLE vwQTVBusinessEntitiesToDeliverProduct (BusinessEntityID INTEGER, OfficialName TEXT, "
        "DocRecipient INTEGER)");
    // Party 11 stands under recipient 2, so it must stay out of the lists below, which are filled
    // for recipient 1.
    exec(
        "INSERT INTO vwQTVBusinessEntitiesToDeliverProduct VALUES (22, 'BETA', 1), (10, 'NACIONAL', 1), "
        "(11, 'EXTRANJERO', 2)");
    // Stored document 5 belongs to party 10. In the last case this 10 is already in the view's
    // list, so the given party 21 is neither appended nor selected.
    exec("INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID) VALUES (5, 21, 10)");
    const ListCase cases[] = {
        {"new document, every active party by name", 1, 0, "", 0, {21, 22, 2, 11, 1, 10, 12, 13}, 0},
        {"a module without the parameter reads 0: no filter", 1, 0, "0", 0, {21, 22, 2, 11, 1, 10, 12, 13}, 0},
        {"the filter as stored", 1, 0, "OfficialName <> 'BETA'", 0, {21, 2, 11, 1, 10, 12, 13}, 0},
        {"a deleted party given by id is appended", 1, 0, "", 20, {21, 22, 2, 11, 1, 10, 12, 13, 20}, 20},
        {"a filtered-out party is appended", 1, 0, "OfficialName <> 'BETA'", 22, {21, 2, 11, 1, 10, 12, 13, 22}, 22},
        {"a listed party is selected in place", 1, 0, "", 11, {21, 22, 2, 11, 1, 10, 12, 13}, 11},
        {"a stored document lists its one party", 1, 5, "", 12, {12}, 12},
        {"a stored document's party the filter excludes", 1, 5, "OfficialName <> 'BETA'", 22, {22}, 22},
        {"delivery: the view of the kind; the stored party is present", 3, 5, "", 0, {22, 10}, 0},
        {"delivery: a party given beyond the view is appended", 3, 0, "", 21, {22, 10, 21}, 21},
        {"delivery: the stored party listed counts for the given one", 3, 5, "", 21, {22, 10}, 0},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        combo.clear();
        // Leaves some text in the combo before the fill. Where no party gets selected the text
        // must end up empty, so the fill has to remove it.
        combo.typed = "typed";
        editor::FillBusinessEntityList(*eng, {1, c.documentTypeID, c.windowID, c.filter}, combo, c.party);
        EXPECT_EQ(combo.keys(), c.keys);
        EXPECT_EQ(combo.selectedData(), c.selected);
        if (c.selected == 0) {
            EXPECT_EQ(combo.text(), "");
        }
    }
    // The combo still holds the list of the last case here, the one read from the delivery view.
    EXPECT_EQ(combo.entries.front().first, "BETA");
    combo.clear();
    editor::FillBusinessEntityList(*eng, {1, 1, 0, ""}, combo, 0);
    EXPECT_EQ(combo.entries.front().first, "ALFA") << "names are listed trimmed";
}

TEST_F(PartyRecordsTest, ContactAndEmployeeKindsLeaveTheListAlone) {
    for (std::int32_t kind : {6, 7}) {
        // An entry put in beforehand shows that the list is neither emptied nor refilled, and that
        // party 10 is not appended for these kinds.
        combo.entries = {{"Ana", 3}};
        editor::FillBusinessEntityList(*eng, {kind, 1, 0, ""}, combo, 10);
        EXPECT_EQ(combo.keys(), std::vector<std::int32_t>{3});
    }
}

TEST_F(PartyRecordsTest, AFailingFilterLeavesTheListEmptyAndStillAppendsTheParty) {
    // The filter goes into the query as it is, and a column that does not exist makes the query
    // fail. The failure must not reach the caller, and party 11 is still added by its id.
    editor::FillBusinessEntityList(*eng, {1, 1, 0, "NoSuchColumn = 1"}, combo, 11);
    EXPECT_EQ(combo.keys(), std::vector<std::int32_t>{11});
    EXPECT_EQ(combo.selectedData(), 11);
}

TEST_F(PartyRecordsTest, FortyThousandPartiesListTheFirst31999AndAppendOneFoundBeyond) {
    raw("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) SELECT 100000 + i, printf('Z%05d', i) FROM n");
    // The fixture's parties go, because names such as ALFA sort before Z00001 and would take up
    // places among the first 31999.
    exec("DELETE FROM orgBusinessEntity WHERE BusinessEntityID < 100000");
    editor::FillBusinessEntityList(*eng, {1, 1, 0, ""}, combo, 0);
    ASSERT_EQ(combo.entries.size(), 31999u);
    EXPECT_EQ(combo.entries.front().first, "Z00001");
    EXPECT_EQ(combo.entries.back().first, "Z31999");
    EXPECT_FALSE(combo.selected());

    // Party 139000 is Z39000, beyond the last listed name Z31999. Selecting it therefore needs an
    // entry of its own, which makes 31999 + 1 = 32000.
    screens->addFind("Orvast.clsmain", 100000 + 39000);
    combo.setText("Z39000");
    editor::PartyRecords(editorWith({1, 1, 0, ""})).FindOrCreateBusinessEntity();
    ASSERT_EQ(combo.entries.size(), 32000u);
    EXPECT_EQ(combo.entries.back().first, "Z39000");
    EXPECT_EQ(combo.selectedData(), 139000);
    EXPECT_EQ(ids.BusinessEntityID, 139000);
}

// A typed name searched in the business-entity module: found, closed without a choice, not
// found and declined, not found and created.
TEST_F(PartyRecordsTest, ATypedNameIsFoundOrCreated) {
    // Four ids are left over from an earlier party, so the zeros checked further down prove a
    // reset and not a starting value.
    ids = {5, 6, 7, 8, 0, 0, 0};
    combo.setText("NUEVA");
    // -1 is a search closed without a choice: the typed text stays, the list is not filled and no
    // question is asked.
    screens->addFind("Orvast.clsmain", -1);
    editor::PartyRecords(editorWith({1, 1, 0, ""})).FindOrCreateBusinessEntity();
    EXPECT_EQ(combo.text(), "NUEVA");
    EXPECT_TRUE(combo.entries.empty());
    EXPECT_TRUE(asked.empty());

    // 0 is a search without a match, which leads to the question. Answering No empties the text
    // and sets all four ids to 0.
    screens->addFind("Orvast.clsmain", 0);
    answer = false;
    editor::PartyRecords(editorWith({1, 1, 0, ""})).FindOrCreateBusinessEntity();
    EXPECT_EQ(combo.text(), "");
    EXPECT_EQ(ids.BusinessEntityID, 0);
    EXPECT_EQ(ids.CustomerID, 0);
    EXPECT_EQ(ids.SupplierID, 0);
    EXPECT_EQ(ids.EmployeeID, 0);
    EXPECT_EQ(asked, std::vector<std::string>{"Documento: Esta empresa no existe. ¿Desea crearla?"});

    // Yes: the module writes the party (here as its window would) and hands back its id.
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (30, 'NUEVA')");
    combo.setText("NUEVA");
    // Two answers are queued for one call: the search finds nothing, and after Yes the creation
    // window returns party 30.
    screens->addFind("Orvast.clsmain", 0);
    screens->addCreate("Orvast.clsmain", 30);
    answer = true;
    // Drops the calls of the two searches above, so the log can be compared whole with this run.
    modules::clearSiblingCalls();
    editor::PartyRecords(editorWith({1, 1, 0, ""})).FindOrCreateBusinessEntity();
    EXPECT_EQ(ids.BusinessEntityID, 30);
    EXPECT_EQ(ids.WindowBusinessEntityID, 30);
    EXPECT_EQ(combo.selectedData(), 30);
    EXPECT_EQ(combo.text(), "NUEVA");
    // The module is prepared twice, once to search and once to create, and each time the library
    // and module id are set before anything else. The name has to arrive before OpenForm, since
    // the window starts the new party from it.
    const std::vector<std::string> calls{
        "Orvast.clsmain: Set BaltrumLib",
        "Orvast.clsmain: ModuleID = 70",
        "Orvast.clsmain: FindBusinessEntity(NUEVA) -> 0",
        "Orvast.clsmain: Set BaltrumLib",
        "Orvast.clsmain: ModuleID = 70",
        "Orvast.clsmain: BusinessEntityName = NUEVA",
        "Orvast.clsmain: OpenFromExternalModule = True",
        "Orvast.clsmain: OpenForm(0, , True) -> BusinessEntityID 30",
    };
    EXPECT_EQ(modules::siblingCalls(), calls);

    // Yes, but the module's window was closed without saving: the text is emptied.
    combo.setText("OTRA");
    // No creation is queued, which plays the part of a window closed unsaved. The answer is still
    // Yes from above, and the id has to fall from 30 to 0.
    screens->addFind("Orvast.clsmain", 0);
    editor::PartyRecords(editorWith({1, 1, 0, ""})).FindOrCreateBusinessEntity();
    EXPECT_EQ(combo.text(), "");
    EXPECT_EQ(ids.BusinessEntityID, 0);
}

TEST_F(PartyRecordsTest, TheFindButtonSearchesAndTellsWhenNothingMatched) {
    // Texts with an apostrophe, "%" or "_" reach the module as typed.
    for (const char* text : {"O'NEIL", "100%", "A_B"}) {
        combo.setText(text);
        told.clear();
        // One search result is queued for each pass, because every click starts a new search.
        screens->addFind("Orvast.clsmain", 0);
        editor::PartyRecords(editorWith({1, 1, 0, ""})).cmdFindBusinessEntity_Click();
        EXPECT_EQ(told, std::vector<std::string>{": No se encontraron empresas con el criterio de filtro '" +
                                                 std::string(text) + "'"});
        // Unlike a declined creation, a search by the button that finds nothing keeps the typed
        // text, so the user can correct it.
        EXPECT_EQ(combo.text(), text);
    }
    // The log is not cleared within the loop, so index 2 is the search of the first pass, after
    // the library and the module id.
    EXPECT_EQ(modules::siblingCalls()[2], "Orvast.clsmain: FindBusinessEntity(O'NEIL) -> 0");
    screens->addFind("Orvast.clsmain", 22);
    editor::PartyRecords(editorWith({1, 1, 0, ""})).cmdFindBusinessEntity_Click();
    EXPECT_EQ(ids.WindowBusinessEntityID, 22);
    EXPECT_EQ(combo.selectedData(), 22);
    // While the combo is being left, the button does nothing.
    auto e = editorWith({1, 1, 0, ""});
    // With the flag set the click must return before it touches the module, so even the preparing
    // calls are absent from the log.
    e.LeavingPartyCombo = true;
    modules::clearSiblingCalls();
    editor::PartyRecords(e).cmdFindBusinessEntity_Click();
    EXPECT_TRUE(modules::siblingCalls().empty());
}

TEST_F(PartyRecordsTest, TheFindButtonOfAContactDocumentRunsTheContactSearch) {
    int contactSearches = 0;
    auto e = editorWith({6, 1, 0, ""});
    e.findContactForCombo = [&](editor::EntryCombo& c) {
        // Addresses are compared: the contact search has to work on the editor's own combo, not on
        // a copy.
        EXPECT_EQ(&c, &combo);
        ++contactSearches;
    };
    editor::PartyRecords(e).cmdFindBusinessEntity_Click();
    EXPECT_EQ(contactSearches, 1);
    EXPECT_TRUE(modules::siblingCalls().empty());
}

// Each open member: its precondition, its module, the id passed and the after-step.
TEST_F(PartyRecordsTest, PartyRecordsOpenInTheirModules) {
    // All ids differ, so the number in each OpenForm call shows which field was passed: 45 for the
    // business entity, 46 for the contact, 41, 42 and 43 for customer, supplier and employee. No
    // member called here opens 44.
    ids = {0, 41, 42, 43, 44, 45, 46};
    // Counts the after-steps over all five opens together. Each must end at 1, so a step that ran
    // after every open would be noticed.
    int addenda = 0, moduleType = 0, term = 0;
    auto e = editorWith({1, 1, 7, ""});
    e.SetShowAddenda = [&] { ++addenda; };
    e.SetShowAddendaByModuleType = [&] { ++moduleType; };
    e.SetDefaultPaymentTerm = [&] { ++term; };
    editor::PartyRecords records(e);
    records.OpenBusinessEntity();
    records.OpenContact();
    records.OpenCustomer();
    records.OpenSupplier();
    records.OpenEmployee();
    const std::vector<std::string> calls = modules::siblingCalls();
    std::vector<std::string> opened;
    // Keeps the opening and the view of each record and leaves out the preparing calls, which are
    // checked in full for the customer below.
    for (const std::string& c : calls)
        if (c.find("OpenForm") != std::string::npos || c.find("view of") != std::string::npos) opened.push_back(c);
    const std::vector<std::string> expected{
        "Orvast.clsmain: OpenForm(45, 1, True)",   "Orvast.clsmain: view of 45",
        "Contact.clsmain: OpenForm(46, 1, True)",  "Contact.clsmain: view of 46",
        "Customer.clsmain: OpenForm(41, 1, True)", "Customer.clsmain: view of 41",
        "Supplier.clsmain: OpenForm(42, 1, True)", "Supplier.clsmain: view of 42",
        "Employee.clsmain: OpenForm(43, 1, True)", "Employee.clsmain: view of 43",
    };
    EXPECT_EQ(opened, expected);
    // Each open logs five calls. The business entity and the contact fill positions 0 to 9, so the
    // customer's calls are 10 to 14.
    const std::vector<std::string> customerMembers(calls.begin() + 10, calls.begin() + 15);
    const std::string customerModule = std::to_string(eng->GetModuleID("Customer"));
    EXPECT_EQ(customerMembers, (std::vector<std::string>{
                                   "Customer.clsmain: Set BaltrumLib", "Customer.clsmain: ModuleID = " + customerModule,
                                   "Customer.clsmain: OpenFromExternalModule = True",
                                   "Customer.clsmain: OpenForm(41, 1, True)", "Customer.clsmain: view of 41"}));
    EXPECT_EQ(addenda, 1);
    EXPECT_EQ(moduleType, 1);
    EXPECT_EQ(term, 1);
}

// With all ids at 0 these four members return without touching a module. OpenCustomer is left out
// because without a customer it opens the window of a new one.
TEST_F(PartyRecordsTest, OpenMembersWithoutTheirRecordOpenNothing) {
    ids = {};
    editor::PartyRecords records(editorWith({1, 1, 7, ""}));
    records.OpenBusinessEntity();
    records.OpenContact();
    records.OpenSupplier();
    records.OpenEmployee();
    EXPECT_TRUE(modules::siblingCalls().empty());
}

// A customer document whose party has no customer record yet: the customer module's window makes
// the new record from the party's name as the combo shows it.
TEST_F(PartyRecordsTest, ANewCustomerStartsFromThePartysName) {
    ids = {};
    // The blanks around the name must be gone when it reaches the module, as the expected call
    // below shows.
    combo.setText(" CONSTRUCCIONES DEL NORTE ");
    editor::PartyRecords(editorWith({1, 1, 7, ""})).OpenCustomer();
    const std::vector<std::string> calls = modules::siblingCalls();
    const auto preset =
        std::find(calls.begin(), calls.end(), "Customer.clsmain: BusinessEntityName = CONSTRUCCIONES DEL NORTE");
    const auto open = std::find(calls.begin(), calls.end(), "Customer.clsmain: OpenForm(0, 1, True) -> CustomerID 0");
    ASSERT_NE(preset, calls.end()) << ::testing::PrintToString(calls);
    ASSERT_NE(open, calls.end()) << ::testing::PrintToString(calls);
    // The name has to be set before the window opens; set later, it could no longer fill the new
    // record.
    EXPECT_LT(preset, open);
}

TEST_F(PartyRecordsTest, TheEmployeeIsLookedUpByTheContactOfTheCompany) {
    // Contact 9 is an employee of two companies. The session's company is 1, so 61 is the match,
    // although 60 has the lower id.
    exec("INSERT INTO orgEmployee (EmployeeID, ContactID, BusinessEntityID) VALUES (60, 9, 2), (61, 9, 1)");
    ids.ContactID = 9;
    editor::PartyRecords(editorWith({7, 1, 7, ""})).OpenEmployee();
    // The employee found by contact is written back to the ids before its window opens.
    EXPECT_EQ(ids.EmployeeID, 61);
    EXPECT_EQ(modules::siblingCalls().back(), "Employee.clsmain: view of 61");
}

// The customer rights: group 1 unrestricted; AllowAdd false refuses; no rights row lets through.
TEST_F(PartyRecordsTest, OpenCustomerFollowsTheGroupsRights) {
    struct RightsCase {
        const char* name;
        std::int32_t group;
        const char* allowAdd;  // nullptr: no row
        bool opens;
    };
    const RightsCase cases[] = {
        {"group 1", 1, "0", true},
        {"AllowAdd false", 5, "0", false},
        {"AllowAdd true", 5, "1", true},
        {"no rights row", 5, nullptr, true},
    };
    for (const RightsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row of the case before has to go, otherwise the last case would still find rights
        // for group 5.
        exec("DELETE FROM engSecurityModule");
        if (c.allowAdd)
            exec(
                std::string(
                    "INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (1, 5, ?, ") +
                    c.allowAdd + ")",
                {rt::Variant(eng->GetModuleID("Customer"))});
        // The session is read, changed and stored again, so the company set by the fixture stays
        // as it is.
        engine::Session s = eng->session();
        s.GroupID = c.group;
        eng->setSession(s);
        modules::clearSiblingCalls();
        told.clear();
        // Set again for each case, because OpenCustomer can write this id.
        ids.CustomerID = 41;
        editor::PartyRecords(editorWith({1, 1, 7, ""})).OpenCustomer();
        // Any logged call counts as opened, so a refusal must come before the module object is
        // even prepared.
        const bool opened = !modules::siblingCalls().empty();
        EXPECT_EQ(opened, c.opens);
        const std::vector<std::string> refusal{"Documento: No tiene permisos para abrir la pestaña de clientes."};
        EXPECT_EQ(told, c.opens ? std::vector<std::string>{} : refusal);
    }
}

TEST_F(PartyRecordsTest, TheRecipientFilterOfZeroIsNoFilter) {
    // The result is meant to be joined to an existing condition, hence the leading " AND ". An
    // empty filter and "0" add nothing; a bare "0" would turn the whole condition false.
    EXPECT_EQ(editor::recipientFilterPart(""), "");
    EXPECT_EQ(editor::recipientFilterPart("0"), "");
    EXPECT_EQ(editor::recipientFilterPart("CountryID=412"), " AND CountryID=412");
}

TEST_F(PartyRecordsTest, ASalesRepsBusinessEntityIsFoundByItsContact) {
    // Contact 9 now belongs to party 11. Contact 8 belongs to no party, and the lookup then gives
    // 0.
    exec("UPDATE orgBusinessEntity SET ContactID = 9 WHERE BusinessEntityID = 11");
    EXPECT_EQ(editor::salesRepBusinessEntityID(*eng, 9), 11);
    EXPECT_EQ(editor::salesRepBusinessEntityID(*eng, 8), 0);
}

}  // namespace

namespace {

// Without a customer the module's window of a new one opens; the customer saved there comes back
// through the id passed by reference, and one closed unsaved leaves the editor without a customer.
TEST_F(PartyRecordsTest, ANewCustomerComesBackByReference) {
    ids.CustomerID = 0;
    // One saved customer is queued and used up by the first open. The second open finds nothing
    // queued, which stands for a window closed unsaved, and the id stays 0.
    screens->addCreate("Customer.clsmain", 77);
    editor::PartyRecords(editorWith({1, 1, 7, ""})).OpenCustomer();
    EXPECT_EQ(ids.CustomerID, 77);
    ids.CustomerID = 0;
    editor::PartyRecords(editorWith({1, 1, 7, ""})).OpenCustomer();
    EXPECT_EQ(ids.CustomerID, 0);
}

}  // namespace
