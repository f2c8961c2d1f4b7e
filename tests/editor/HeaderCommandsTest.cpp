// The header's small commands: the global discount typed in percent, the customs entries a save
// spreads again, and the contact and financial-entity combos found or added in their modules.
#include <gtest/gtest.h>

#include <memory>

#include "MemoryCombo.h"
#include "PartyFixture.h"
#include "editor/HeaderCommands.h"
#include "editor/ReferenceCombos.h"
#include "platform/modules/SiblingModule.h"

namespace {

// The discount is held as a fraction and typed in percent: 0.125 is shown as 12.5, and a typed 15
// becomes 0.15.
TEST(GlobalDiscount, TheBoxShowsPercentAndTakesNumbersUpTo100) {
    EXPECT_EQ(editor::globalDiscountDefault(0.1), "10");
    EXPECT_EQ(editor::globalDiscountDefault(0), "0");
    EXPECT_EQ(editor::globalDiscountDefault(0.125), "12.5");
    // When changes is false the result carries no fraction. An empty refusal means that there is
    // nothing to tell the user.
    struct Case {
        const char* typed;
        bool changes;
        double fraction;
        const char* refusal;
    };
    // Empty text leaves the discount alone without a refusal, whereas 0 sets it to zero. The limit
    // of 100 is itself accepted, negative numbers pass, and a percent sign makes the text not a
    // number.
    const Case cases[] = {
        {"15", true, 0.15, ""},
        {"0", true, 0, ""},
        {"100", true, 1, ""},
        {"-5", true, -0.05, ""},
        {"", false, 0, ""},
        {"150", false, 0, "El descuento global no puede ser mayor que 100%."},
        {"abc", false, 0, "El descuento global tiene que ser un número: 'abc'."},
        {"10%", false, 0, "El descuento global tiene que ser un número: '10%'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const editor::GlobalDiscountInput in = editor::readGlobalDiscount(c.typed);
        EXPECT_EQ(in.fraction.has_value(), c.changes);
        if (c.changes) {
            EXPECT_DOUBLE_EQ(*in.fraction, c.fraction);
        }
        EXPECT_EQ(in.refusal, c.refusal);
    }
}

// The result holds the entries that are not 0, the held one before the chosen one, and an entry
// that was kept appears once: 7 and 7 give just 7. Type 3 gives an empty list whatever the entries
// are.
TEST(PedimentoSpread, TheHeldEntryThenTheChosenOneDeliveriesNever) {
    struct Case {
        const char* name;
        std::int32_t type, held, chosen;
        std::vector<std::int32_t> spread;
    };
    const Case cases[] = {
        {"A to B", 2, 7, 8, {7, 8}}, {"A kept", 2, 7, 7, {7}},  {"none to B", 2, 0, 8, {8}},
        {"A to none", 2, 7, 0, {7}}, {"delivery", 3, 7, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor::pedimentosToSpread(c.type, c.held, c.chosen), c.spread);
    }
}

// Outer blanks are dropped first. What follows the second blank stays together as the mother's
// name, so \"A B C D\" gives A, B and \"C D\", and parts that were not typed stay empty.
TEST(ContactName, TheTypedNameIsSplitAtItsFirstTwoBlanks) {
    struct Case {
        const char* typed;
        const char* name;
        const char* father;
        const char* mother;
    };
    const Case cases[] = {
        {"A", "A", "", ""},
        {"A B C", "A", "B", "C"},
        {"A B C D", "A", "B", "C D"},
        {"  A B  ", "A", "B", ""},
    };
    for (const Case& c : cases) {
        const editor::ContactNameParts p = editor::splitContactName(c.typed);
        EXPECT_EQ(p.ContactName, c.name) << c.typed;
        EXPECT_EQ(p.LastNameFather, c.father) << c.typed;
        EXPECT_EQ(p.LastNameMother, c.mother) << c.typed;
    }
}

// The query is the part of the tag before the bar; a tag without a bar has no query and gives an
// empty text.
TEST(ComboTag, TheRefillQueryIsTheTagsQuery) {
    EXPECT_EQ(editor::comboTagSql("SELECT ContactID, ContactName FROM vwQTVContactList WHERE Deleted=0|2ContactID@"),
              "SELECT ContactID, ContactName FROM vwQTVContactList WHERE Deleted=0");
    EXPECT_EQ(editor::comboTagSql("ContactID@"), "");
}

// Runs the combo searches against scripted module screens. addFind sets what a lookup returns: a
// key when found, 0 when nothing matches, -1 when the user cancels. addCreate sets the key that
// adding a record returns. The calls made to the screens are logged as text, and the tests compare
// that log.
class ReferenceCombosTest : public PartyDb {
protected:
    std::shared_ptr<modules::ScriptedSiblingScreens> screens = std::make_shared<modules::ScriptedSiblingScreens>();
    // The screens in place before the test, put back by TearDown because the setting outlives the
    // fixture.
    std::shared_ptr<modules::SiblingScreens> previous;
    MemoryCombo combo;
    // Questions put to the user, as \"title: question\"; answer is the reply they get.
    std::vector<std::string> asked;
    bool answer = false;
    int refills = 0;

    void SetUp() override {
        PartyDb::SetUp();
        modules::registerSiblingModules();
        previous = modules::setSiblingScreens(screens);
        // The log of calls is shared between tests, so it has to start empty here for the
        // positions used below to be right.
        modules::clearSiblingCalls();
        exec(
            "INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (80, 'Acreedores', 'Drelmo'), (81, 'Deudores', "
            "'Drelmo'), (82, 'Deudores viejos', 'Drelmo')");
        // Module 82 has the same entity type 7 as module 81, so a lookup that did not skip deleted
        // modules could return the wrong one.
        exec("UPDATE engModule SET DeletedOn = '2024-01-01' WHERE ModuleID = 82");
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (80, 'FinancialEntityTypeID', '6'), "
            "(81, 'FinancialEntityTypeID', '7'), (82, 'FinancialEntityTypeID', '7')");
    }
    void TearDown() override {
        modules::setSiblingScreens(previous);
        PartyDb::TearDown();
    }
    // Builds a new editor for the given kind of recipient. Its callbacks capture the fixture, so
    // questions and refills are counted across the editors of one test.
    editor::ReferenceComboEditor editorFor(std::int32_t docRecipient) {
        editor::ReferenceComboEditor e;
        e.eng = eng.get();
        e.engineObject = rt::Variant(rt::ObjectRef(eng));
        e.DocRecipient = docRecipient;
        e.ask = [this](const std::string& q, const std::string& title) {
            asked.push_back(title + ": " + q);
            return answer;
        };
        // The combo's first list: the contacts 3 and 9.
        e.refill = [this](editor::EntryCombo& c) {
            ++refills;
            // The typed text is taken before the list is cleared and set again afterwards, so a
            // refill does not lose it.
            const std::string text = c.text();
            c.clear();
            c.add("Ana", 3);
            c.add("Luis", 9);
            c.setText(text);
        };
        return e;
    }
};

// Walks through the outcomes of a lookup in turn on the same combo, so the refill count and the
// recorded questions carry over from one step to the next.
TEST_F(ReferenceCombosTest, AContactIsFoundCancelledDeclinedOrAdded) {
    combo.setText("Luis");
    screens->addFind("Contact.clsmain", 9);
    editor::FindContactForCombo(editorFor(6), combo);
    // A found key is selected after one refill of the list.
    EXPECT_EQ(combo.selectedData(), 9);
    EXPECT_EQ(refills, 1);

    combo.setText("Nadie");
    screens->addFind("Contact.clsmain", -1);
    editor::FindContactForCombo(editorFor(6), combo);
    // Cancelling leaves the text and the list alone and asks nothing.
    EXPECT_EQ(combo.text(), "Nadie");
    EXPECT_EQ(refills, 1);
    EXPECT_TRUE(asked.empty());

    // Declined: only this combo is cleared.
    screens->addFind("Contact.clsmain", 0);
    editor::FindContactForCombo(editorFor(6), combo);
    EXPECT_EQ(combo.text(), "");
    EXPECT_TRUE(combo.entries.empty());
    EXPECT_EQ(asked,
              std::vector<std::string>{"Contacto: Este contacto no se encuentra en la lista. ¿Desea agregarlo?"});

    combo.setText("Ana María López Ruiz");
    screens->addFind("Contact.clsmain", 0);
    screens->addCreate("Contact.clsmain", 3);
    answer = true;
    // Drops the calls of the earlier steps, so that the log begins with the lookup that follows.
    modules::clearSiblingCalls();
    editor::FindContactForCombo(editorFor(6), combo);
    EXPECT_EQ(combo.selectedData(), 3);
    const std::vector<std::string> calls = modules::siblingCalls();
    // The first three calls belong to the lookup; the rest are those that add the contact. The log
    // must hold at least three entries for this range to be valid.
    const std::vector<std::string> added(calls.begin() + 3, calls.end());
    // The properties must be set before OpenForm, which shows the form and returns the new key.
    // The typed name arrives split: Ana, María, and \"López Ruiz\" as the rest.
    EXPECT_EQ(added, (std::vector<std::string>{
                         "Contact.clsmain: Set BaltrumLib",
                         "Contact.clsmain: ModuleID = " + std::to_string(eng->GetModuleID("Contact")),
                         "Contact.clsmain: OpenFromExternalModule = True",
                         "Contact.clsmain: ContactName = Ana",
                         "Contact.clsmain: LastNameFather = María",
                         "Contact.clsmain: LastNameMother = López Ruiz",
                         "Contact.clsmain: OpenForm(0, 1, True) -> ContactID 3",
                     }));
}

TEST_F(ReferenceCombosTest, ADebtorIsCreatedInTheModuleOfItsType) {
    EXPECT_EQ(editor::financialEntityModuleID(*eng, 6), 80);
    // Both 81 and 82 have type 7, but 82 is deleted.
    EXPECT_EQ(editor::financialEntityModuleID(*eng, 7), 81);
    // A type without a module gives 0 and not an error.
    EXPECT_EQ(editor::financialEntityModuleID(*eng, 1), 0);
    // The blanks around the name must be gone when it reaches the form as \"Deudor Nuevo\".
    combo.setText("  Deudor Nuevo ");
    screens->addFind("Drelmo.clsMain", 0);
    // The refill adds an entry with key 9, so the created record can be selected afterwards.
    screens->addCreate("Drelmo.clsMain", 9);
    answer = true;
    // Recipient 10 stands for a debtor: the question names it so, and the form gets type 7 and
    // with it module 81.
    editor::FindFinancialEntityForCombo(editorFor(10), combo);
    EXPECT_EQ(asked, std::vector<std::string>{
                         "Entidad Financiera: Este deudor no se encuentra en la lista. ¿Desea agregarlo?"});
    const std::vector<std::string> calls = modules::siblingCalls();
    const std::vector<std::string> added(calls.begin() + 3, calls.end());
    EXPECT_EQ(added, (std::vector<std::string>{
                         "Drelmo.clsMain: Set BaltrumLib",
                         "Drelmo.clsMain: ModuleID = 81",
                         "Drelmo.clsMain: OpenFromExternalModule = True",
                         "Drelmo.clsMain: FinancialEntityName = Deudor Nuevo",
                         "Drelmo.clsMain: FinancialEntityTypeID = 7",
                         "Drelmo.clsMain: OpenForm(0, 1, True) -> FinancialEntityID 9",
                     }));
    EXPECT_EQ(refills, 1) << "refilled with the combo's first list";
    EXPECT_EQ(combo.selectedData(), 9);
}

// Unlike a declined contact, a declined financial entity leaves the typed text in the combo.
TEST_F(ReferenceCombosTest, ADeclinedFinancialEntityKeepsItsTextAndAMissingModulePassesZero) {
    struct Case {
        std::int32_t recipient;
        const char* question;
    };
    const Case cases[] = {
        {5, "Esta cuenta bancaria no se encuentra en la lista. ¿Desea agregarla?"},
        {9, "Este acreedor no se encuentra en la lista. ¿Desea agregarlo?"},
        {1, "Esta entidad no se encuentra en la lista. ¿Desea agregarla?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::financialEntityKind(c.recipient).question, c.question);
        // The questions are emptied for each case, so the size of 1 below counts the question of
        // that case alone.
        asked.clear();
        combo.setText("Banco");
        screens->addFind("Drelmo.clsMain", 0);
        editor::FindFinancialEntityForCombo(editorFor(c.recipient), combo);
        EXPECT_EQ(combo.text(), "Banco");
        ASSERT_EQ(asked.size(), 1u);
    }
    answer = true;
    modules::clearSiblingCalls();
    editor::AddFinancialEntityForCombo(editorFor(5), combo);
    // The call after \"Set BaltrumLib\" carries the module. With no module for the type, 0 is
    // passed on and the form is still addressed.
    EXPECT_EQ(modules::siblingCalls()[1], "Drelmo.clsMain: ModuleID = 0");
}

// Customs entries and tenders: the rows of their lists, found, declined or added in their modules.
class ProductImportAndTenderTest : public ReferenceCombosTest {
protected:
    void SetUp() override {
        ReferenceCombosTest::SetUp();
        // The blanks around 120 show whether the list trims its numbers, and the deleted entry 2
        // must stay out of the list.
        exec(
            "INSERT INTO docProductImport (ProductImportID, ProductImportNumber, DeletedOn) VALUES (1, ' 120 ', NULL), "
            "(2, '999', '2024-01-01'), (3, '125', NULL)");
        exec(
            "INSERT INTO orgTender (TenderID, TenderName, TenderNumber) VALUES (1, 'Licitación A', 'L-1'), (2, "
            "'Licitación B', 'L-2')");
    }
    std::vector<std::int32_t> keys() const { return combo.keys(); }
};

TEST_F(ProductImportAndTenderTest, ASelectedTenderIsLookedUpAgainByItsText) {
    // Filling with key 2 also selects that tender, which puts its name into the text.
    editor::FillTenderCombo(editorFor(1), combo, 2);
    ASSERT_EQ(combo.text(), "Licitación B");
    screens->addFind("Tender.clsmain", 2);
    auto e = editorFor(1);
    // The party's key reaches the lookup as BusinessEntityID, as the logged calls below show.
    e.PartyKey = 10;
    editor::FindTenderForCombo(e, combo);
    // The selection does not cut the lookup short: the name is searched again, and the list still
    // holds both tenders afterwards.
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(combo.selectedData(), 2);
    const std::vector<std::string> calls = modules::siblingCalls();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Tender.clsmain: Set BaltrumLib", "Tender.clsmain: BusinessEntityID = 10",
                                        "Tender.clsmain: FindTender(Licitación B) -> 2"}));
    // While the editor loads, the list is not refilled.
    auto loading = editorFor(1);
    loading.IsLoading = true;
    combo.clear();
    editor::FillTenderCombo(loading, combo, 1);
    EXPECT_TRUE(combo.entries.empty());
}

TEST_F(ProductImportAndTenderTest, TheTenderButtonWithAnEmptyTextAndACancelledFindSelectsNone) {
    screens->addFind("Tender.clsmain", -1);
    editor::cmdOpenTender_Click(editorFor(1), combo);
    // Even after a cancelled lookup the button leaves the full list in the combo, with nothing
    // selected.
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_FALSE(combo.selected());
    EXPECT_TRUE(asked.empty());
}

TEST_F(ProductImportAndTenderTest, ATenderAddedOrItsModuleMissing) {
    // Removes the module by DLL or by name, so that no live tender module is left to add with.
    exec("UPDATE engModule SET DeletedOn = '2024-01-01' WHERE DLL = 'Tender' OR ModuleName = 'Tender'");
    combo.setText("L-3");
    screens->addFind("Tender.clsmain", 0);
    answer = true;
    std::vector<std::string> told;
    auto e = editorFor(1);
    e.inform = [&](const std::string& t, const std::string& title) { told.push_back(title + ": " + t); };
    editor::cmdOpenTender_Click(e, combo);
    EXPECT_EQ(told, std::vector<std::string>{"Documento: No se encontro el módulo Licitaciones"});
    // The text is cleared when the module is missing, which is why L-3 is typed again below.
    EXPECT_EQ(combo.text(), "");

    exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (90, 'Licitaciones', 'Tender')");
    // The scripted form returns a key but saves nothing, so the row it would have created is
    // inserted here for the refilled list to contain it.
    exec("INSERT INTO orgTender (TenderID, TenderName, TenderNumber) VALUES (3, 'Licitación C', 'L-3')");
    combo.setText("L-3");
    screens->addFind("Tender.clsmain", 0);
    screens->addCreate("Tender.clsmain", 3);
    // Removes the calls of the first attempt, so that skipping three entries below skips just the
    // second lookup.
    modules::clearSiblingCalls();
    editor::cmdOpenTender_Click(e, combo);
    EXPECT_EQ(combo.selectedData(), 3);
    const std::vector<std::string> calls = modules::siblingCalls();
    const std::vector<std::string> added(calls.begin() + 3, calls.end());
    // The typed text is passed as the tender's number, not its name, and AddFromExternalModule is
    // set before the form opens.
    EXPECT_EQ(added, (std::vector<std::string>{"Tender.clsmain: Set BaltrumLib", "Tender.clsmain: ModuleID = 90",
                                               "Tender.clsmain: OpenFromExternalModule = True",
                                               "Tender.clsmain: TenderNumber = L-3",
                                               "Tender.clsmain: AddFromExternalModule = True",
                                               "Tender.clsmain: OpenForm(0, 1, True) -> TenderID 3"}));
}

// The button and leaving the combo treat a refusal differently: the button quotes the typed text
// in its question and keeps it, while leaving asks about the list and clears the text.
TEST_F(ProductImportAndTenderTest, APedimentoThatMatchesNothingAsksAndNoKeepsTheText) {
    combo.setText("123");
    screens->addFind("Lumetra.clsmain", 0);
    editor::cmdOpenProductImport_Click(editorFor(1), combo);
    EXPECT_EQ(asked,
              std::vector<std::string>{"Documento: No se encontraron pedimentos con el criterio de filtro '123'. "
                                       "¿Desea agregar un nuevo pedimento?"});
    EXPECT_EQ(combo.text(), "123");
    // Found: the live entries, trimmed, and the found one selected.
    screens->addFind("Lumetra.clsmain", 3);
    editor::cmdOpenProductImport_Click(editorFor(1), combo);
    // Entry 2 is deleted, so just 1 and 3 are listed.
    EXPECT_EQ(keys(), (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(combo.text(), "125");
    // Stored as ' 120 ' and listed without its blanks.
    EXPECT_EQ(combo.entries.front().first, "120");
    // Leaving with an unknown text, declined: cleared; the module missing: told and cleared.
    combo.setText("777");
    asked.clear();
    screens->addFind("Lumetra.clsmain", 0);
    // The same unsuccessful lookup, now through the call made on leaving the combo, with the
    // answer still no.
    editor::FindProductImportForCombo(editorFor(1), combo);
    EXPECT_EQ(asked,
              std::vector<std::string>{"Documento: Este pedimento no se encuentra en la lista. ¿Desea agregarlo?"});
    EXPECT_EQ(combo.text(), "");
}

}  // namespace
