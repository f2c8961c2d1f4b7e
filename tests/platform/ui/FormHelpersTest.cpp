// Combo helpers, module permissions and captions in the user's language, through the engine.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/PanelBase.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "support/SchemaCopy.h"

using rt::Variant;

namespace {

// Runs the engine's form helpers against real widgets and an in-memory database. SetUp applies the
// schema, then creates the engine with a session for user 1, group 2 and business entity 1, and
// installs the form services that answer the calls. The tests call those helpers by name and check
// the result in the widgets, the window object, the recorded messages or the tables. Tests that
// need another group or language change the session and set it again.
struct Helpers : ::testing::Test {
    std::shared_ptr<engine::DataLayer> db = engine::DataLayer::open(":memory:");
    std::shared_ptr<engine::Engine> eng;
    // Must be declared before scoped, which refers to it: members are destroyed in reverse order,
    // so the recorder outlives the scope that uses it.
    ui::MessageRecorder recorder;
    ui::ScopedMessageService scoped{recorder};

    void SetUp() override {
        testsupport::applySchema(*db);
        engine::Session s;
        s.UserID = 1;
        s.GroupID = 2;
        s.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, s);
        ui::installFormServices(*eng);
    }
    Variant engine() const { return Variant(rt::ObjectRef(eng)); }
};

TEST_F(Helpers, CombosSelectByKeyOrTextAndFillFromTheDatabase) {
    QWidget form;
    auto* combo = new ui::ItemDataCombo(&form, ui::ItemDataCombo::Editable);
    Variant c(ui::widgetObject(combo));
    // The first column of the query becomes the item data and the second the text, which is why
    // selecting key 3 below shows "Peso".
    rt::callMethod(engine(), "LoadCboValues",
                   {c, Variant("SELECT CurrencyID, Currency FROM engRefCurrency ORDER BY CurrencyID")});
    ASSERT_EQ(combo->ListCount(), 3);
    rt::callMethod(engine(), "SetCboListIndexBasedOnItemData", {c, Variant(3)});
    EXPECT_EQ(combo->Text(), "Peso");
    rt::callMethod(engine(), "SetCboListindex", {c, Variant(42)});  // absent id: no selection
    EXPECT_EQ(combo->ListIndex(), -1);

    // Typed text is not yet a selection; the call looks it up in the list and selects the matching
    // entry, here the one with key 2.
    combo->setEditText("euro");
    rt::callMethod(engine(), "SetComboItemValueBasedOnText", {c});
    EXPECT_EQ(combo->ItemData(combo->ListIndex()), 2);
    combo->setEditText("yen");
    // Text without a matching entry is cleared together with the selection, so the combo cannot
    // keep a value that has no key.
    rt::callMethod(engine(), "CheckCboNotInListElement", {c});
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(combo->Text(), "");

    // The last argument is a condition that drops currency 2. A count of 2 also shows that the old
    // three entries were replaced, not added to.
    rt::callMethod(engine(), "FillComboFromTable",
                   {c, Variant("engRefCurrency"), Variant("IntlSymbol"), Variant("CurrencyID"), Variant("IntlSymbol"),
                    Variant("CurrencyID <> 2")});
    ASSERT_EQ(combo->ListCount(), 2);
    EXPECT_EQ(combo->List(0), "MXN");
    // Names reach the statement only when they are plain names.
    EXPECT_THROW(rt::callMethod(engine(), "FillComboFromTable",
                                {c, Variant("engRefCurrency; DROP TABLE engUser"), Variant("IntlSymbol"),
                                 Variant("CurrencyID"), Variant("IntlSymbol")}),
                 rt::Error);
    // The count can only be read while engUser still exists, so the second statement in the table
    // name never ran.
    EXPECT_FALSE(db->ExecuteScalar("SELECT Count(*) FROM engUser").isNull());

    EXPECT_FALSE(rt::CBool(
        rt::callMethod(engine(), "CheckValidationObject", {c, Variant("Seleccione la moneda"), Variant("Documento")})));
    // Exactly one message also proves that none of the earlier combo calls showed one.
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "Seleccione la moneda");
    EXPECT_EQ(recorder.last().icon, ui::MsgIcon::Information);
}

// Plays the window that the engine knows as Frm, answering property reads and writes by name. Its
// module, 21, is the one used in the rows inserted by the permission test.
class PermissionWindow : public rt::Object {
public:
    bool AllowAdd = false, AllowEdit = false, AllowDelete = false;
    std::string className() const override { return "frmMain"; }
    Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (name == "ModuleID") return Variant(21);
        // Any name other than AllowAdd and AllowEdit ends at AllowDelete, so a further property
        // needs its own branch before this line.
        bool* target = name == "AllowAdd" ? &AllowAdd : name == "AllowEdit" ? &AllowEdit : &AllowDelete;
        if (kind == rt::CallKind::Let) *target = rt::CBool(args.at(0));
        return Variant(*target);
    }
};

TEST_F(Helpers, ModulePermissionsComeFromTheGroupsRowOrAllowEverything) {
    auto frm = std::make_shared<PermissionWindow>();
    rt::setProperty(engine(), "Frm", Variant(rt::ObjectRef(frm)));
    rt::callMethod(engine(), "SetModulePermissions");
    EXPECT_TRUE(frm->AllowAdd && frm->AllowEdit && frm->AllowDelete);  // no row: everything

    // The key matches the session's entity 1 and group 2 and the window's module 21. Only AllowAdd
    // is given; the permissions left out must still count as allowed.
    db->ExecuteNonQuery(
        "INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (1, 2, 21, 0)");
    rt::callMethod(engine(), "SetModulePermissions");
    EXPECT_FALSE(frm->AllowAdd);
    EXPECT_TRUE(frm->AllowEdit);

    // This is a copy, so a change takes effect only once setSession hands it back.
    engine::Session s = eng->session();
    s.GroupID = 1;  // never restricted
    eng->setSession(s);
    rt::callMethod(engine(), "SetModulePermissions");
    // AllowAdd was False from the previous call, so the helper must also write True, not just take
    // permissions away.
    EXPECT_TRUE(frm->AllowAdd);
    // Without a module the functionality is asked of Frm's module.
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'BlockUnitPrice', '0')");
    // Back to the restricted group, since group 1 would not show the effect of the parameter. The
    // stored '0' then reads as False.
    s.GroupID = 2;
    eng->setSession(s);
    EXPECT_FALSE(rt::CBool(rt::callMethod(engine(), "GetSecurityFunctionality", {Variant("BlockUnitPrice")})));
}

TEST_F(Helpers, CaptionsInTheUsersLanguageAndTheLabelEditor) {
    db->ExecuteNonQuery(
        "INSERT INTO engRefMultilingual ([Section], ControlRef, Language1, Language2) VALUES "
        "('ucPayment', 'lblBalance', 'Saldo', 'Balance'), ('ucPayment', 'cmdApply', 'Aplicar', 'Apply')");
    // The panel's name is the Section of the rows above and each object name is a ControlRef; the
    // captions are found by this pair.
    ui::PanelBase panel("ucPayment", "2");
    auto* label = new QLabel("Saldo", &panel);
    label->setObjectName("lblBalance");
    auto* button = new QPushButton("Aplicar", &panel);
    button->setObjectName("cmdApply");
    auto* other = new QLabel("Total", &panel);
    other->setObjectName("lblTotal");
    Variant controls(ui::widgetObject(&panel));

    rt::callMethod(engine(), "LoadMultilingual",
                   {Variant(panel.object()), Variant("Quorlin.dll"), Variant("ucPayment"), controls});
    EXPECT_EQ(label->text(), "Saldo");  // language 1: nothing to do

    engine::Session s = eng->session();
    s.UserLanguageID = 2;
    eng->setSession(s);
    rt::callMethod(engine(), "LoadMultilingual",
                   {Variant(panel.object()), Variant("Quorlin.dll"), Variant("ucPayment"), controls});
    EXPECT_EQ(label->text(), "Balance");
    EXPECT_EQ(button->text(), "Apply");
    // There is no row for lblTotal, so its caption stays as it was built.
    EXPECT_EQ(other->text(), "Total");

    // Lays an editor over the panel's labels; labelOverlay finds it by the label's object name.
    rt::callMethod(engine(), "MultilingualLoadLabelControls", {Variant("Documentos"), Variant(panel.object())});
    auto* edit = qobject_cast<QLineEdit*>(ui::labelOverlay(&panel, "lblTotal"));
    ASSERT_NE(edit, nullptr);
    edit->setText("Grand total");
    // Saving comes before hiding, because hiding removes the editors that hold the new text.
    rt::callMethod(engine(), "MultilingualSaveLabelControls", {Variant("Documentos"), Variant(panel.object())});
    rt::callMethod(engine(), "MultilingualHideLabelControls", {Variant(panel.object())});
    EXPECT_EQ(ui::labelOverlay(&panel, "lblTotal"), nullptr);
    EXPECT_EQ(other->text(), "Grand total");
    // lblTotal had no row before, so saving has to create one, with the text in the column of the
    // session's language, 2.
    EXPECT_EQ(
        db->DLookup("Language2", "engRefMultilingual", "[Section]='ucPayment' AND ControlRef='lblTotal'").toString(),
        "Grand total");
    // A label whose editor was not changed keeps its stored text.
    EXPECT_EQ(
        db->DLookup("Language2", "engRefMultilingual", "[Section]='ucPayment' AND ControlRef='lblBalance'").toString(),
        "Balance");
}

}  // namespace
