// The engine's addenda window over a document's addenda values, filled by a scripted user under
// the offscreen platform: it edits the list it is given and writes nothing itself.
#include <gtest/gtest.h>

#include <sstream>

#include "model/EngineAccess.h"
#include "model/clsAddendaValores.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ScriptedUser.h"
#include "support/SchemaCopy.h"

namespace {

using rt::Variant;
using Step = ui::ScriptedUser::DialogStep;

// Opens the engine's addenda window on an in-memory database and checks what a scripted user's
// steps do to the list of values passed in. SetUp stores the definitions, customers and one value,
// then loads that value into the list. Each test passes a customer and a series of steps to the
// show helper, which returns the text the scripted user recorded. The tests then compare the list,
// and where it matters the table, to tell a change in memory from a stored one.
class AddendaWindow : public ::testing::Test {
protected:
    void SetUp() override {
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
        eng = engine::Engine::create(db, engine::Session{});
        ui::installFormServices(*eng);
        // Customer 30 requires addenda 1: two header fields (one mandatory) and a line field.
        // Customer 31 requires an addenda that is switched off.
        db->ExecuteNonQuery("INSERT INTO engAddendaDefinicion (AddendaDefinicionID, Activado) VALUES (1, -1), (2, 0)");
        // Item 13 has module type 4 while the helper opens the window for type 2, so it takes no
        // part in the two-field script. Item 21 is there so that customer 31's switched-off
        // addenda has a field that could wrongly appear.
        db->ExecuteNonQuery(
            "INSERT INTO engAddendaDefinicionItem (AddendaDefinicionItemID, AddendaDefinicionID, ModuleTypeID, "
            "NombreCampo, CampoObligatorio) VALUES (11, 1, 2, 'Orden de compra', -1), (12, 1, 2, 'Proveedor', 0), "
            "(13, 1, 4, 'EAN', 0), (21, 2, 2, 'Apagado', 0)");
        db->ExecuteNonQuery("INSERT INTO orgCustomer (BusinessEntityID, AddendaDefinicionID) VALUES (30, 1), (31, 2)");
        // Only item 11 has a stored value, so confirming the window must change one entry and add
        // another for item 12.
        db->ExecuteNonQuery(
            "INSERT INTO orgAddendaValor (ModuleTypeID, ID, AddendaDefinicionItemID, Valor) VALUES "
            "(2, 9, 11, 'PO-1')");
        values = std::make_shared<model::clsAddendaValores>();
        // The list gets its engine before Load, which fetches the values of module type 2,
        // document 9.
        values->Baltrum = Variant(rt::ObjectRef(eng));
        values->Load(2, 9);
    }

    // Runs ShowAddendaForm for customer `party` and document 9 with the script's steps.
    std::string show(std::int32_t party, std::vector<Step> steps) {
        std::ostringstream out;
        // Declared before the scope object below, so it is destroyed after it and stays valid for
        // as long as it is installed.
        ui::ScriptedUser user(out);
        for (auto& s : steps) user.addDialogStep(std::move(s));
        ui::ScopedScriptedUser scoped(user);
        rt::callMethod(Variant(rt::ObjectRef(eng)), "ShowAddendaForm",
                       {Variant(party), Variant(std::int16_t{2}), Variant(std::int32_t{9}),
                        Variant(rt::ObjectRef(values)), Variant(std::int16_t{5}), Variant(std::int16_t{1})});
        // A script problem is reported through failure() and would otherwise only show up as
        // puzzling output, so it is checked for every run.
        EXPECT_TRUE(user.failure().empty()) << user.failure();
        return out.str();
    }
    static Step set(const char* name, const char* value) {
        // The parsed name is dereferenced without a check, so callers must pass a well-formed
        // form.control or form.control(index) name.
        return Step{Step::Kind::Set, *ui::parseControlName(name), value};
    }
    static Step press(const char* name) { return Step{Step::Kind::Press, *ui::parseControlName(name), {}}; }
    static Step print(const char* name) { return Step{Step::Kind::Print, *ui::parseControlName(name), {}}; }
    // Writes each entry as key:document:item=value followed by a space, for example
    // "ID11:9:11=PO-1 ", in list order, so one comparison covers content and order.
    std::string listed() {
        std::string out;
        for (const auto& v : *values)
            out += v->Key + ":" + std::to_string(v->ID) + ":" + std::to_string(v->AddendaDefinicionItemID) + "=" +
                   v->Valor + " ";
        return out;
    }
    std::int32_t storedRows() { return db->ExecuteScalar("SELECT COUNT(*) FROM orgAddendaValor").toLong(); }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<model::clsAddendaValores> values;
};

TEST_F(AddendaWindow, ConfirmedFieldsGoIntoTheListAndNothingIsStored) {
    // The print steps come before the set steps, so the output shows the loaded value PO-1 and the
    // asterisk that marks the mandatory field.
    const std::string out = show(
        30, {print("frmAddenda.lblCampo(1)"), print("frmAddenda.txtValor(1)"), set("frmAddenda.txtValor(1)", "PO-2"),
             set("frmAddenda.txtValor(2)", "ACME"), press("frmAddenda.cmdOK")});
    EXPECT_EQ(out,
              "[frmAddenda] opened\nfrmAddenda.lblCampo(1)=Orden de compra *\nfrmAddenda.txtValor(1)=PO-1\n"
              "[frmAddenda] closed: pressed cmdOK\n");
    EXPECT_EQ(listed(), "ID11:9:11=PO-2 ID12:9:12=ACME ");
    // Still only the row inserted in SetUp, although the list now has two entries.
    EXPECT_EQ(storedRows(), 1);
    // Storing is a separate step for the caller; only after it can item 12 be found in the table.
    values->Save(9);
    EXPECT_EQ(db->ExecuteScalar("SELECT Valor FROM orgAddendaValor WHERE AddendaDefinicionItemID = 12").toString(),
              "ACME");
}

TEST_F(AddendaWindow, CancelLeavesTheListAsItWas) {
    // The script ends without pressing a button, and the window is then closed as cancelled,
    // dropping both typed values.
    const std::string out = show(30, {set("frmAddenda.txtValor(1)", "PO-2"), set("frmAddenda.txtValor(2)", "ACME")});
    EXPECT_EQ(out, "[frmAddenda] opened\n[frmAddenda] closed: cancelled\n");
    EXPECT_EQ(listed(), "ID11:9:11=PO-1 ");
}

TEST_F(AddendaWindow, APartyWithoutActiveAddendaShowsNoField) {
    // Customer 31 has an addenda that is switched off and 99 has no customer row; both must lead
    // to the same message.
    for (std::int32_t party : {31, 99}) {
        const std::string out = show(party, {print("frmAddenda.lblEmpty"), press("frmAddenda.cmdOK")});
        EXPECT_EQ(out,
                  "[frmAddenda] opened\nfrmAddenda.lblEmpty=El cliente no tiene una addenda definida.\n"
                  "[frmAddenda] closed: pressed cmdOK\n");
        // Confirming a window without fields must not empty the list.
        EXPECT_EQ(listed(), "ID11:9:11=PO-1 ");
    }
}

}  // namespace
