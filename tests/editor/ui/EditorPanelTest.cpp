// The editor panel in a document window of the demo invoice module: the module's parameter rows
// shape its real widgets on every load (shown, captioned, taken out of the binding), set the
// window's command flags that the ribbon reads, and the window's commands reach the editor.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <sstream>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/CfdiHeaderController.h"
#include "editor/ui/ucGeneral.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/TagBinding.h"
#include "runtime/DateTime.h"
#include "support/ServiceStandIns.h"

namespace {

using windowtest::kInvoices;

// Opens the demo invoice window under chosen database rows and checks what the editor panel made
// of them: visibility, captions, binding tags, enabled state and geometry. A test that changes
// parameter rows, permissions or the group does so before open, because the panel takes them in
// while it loads; trying a second setup means closing the window and opening it again. The fixture
// adds row writing and small readers to the inherited window fixture, whose current() gives the
// open window and whose messages record what the user was told. Later tests drive the window's
// commands through ExecuteFunction and check the database, the ribbon state or the output of a
// scripted user.
struct Row {
    std::string key;
    rt::Variant value;
    bool userEditable = false;
};

class EditorPanel : public editortest::EditorWindow {
protected:
    // The module's rows of these keys, put back in this order.
    void rows(const std::vector<Row>& list) {
        // Every key is deleted in a pass of its own before anything is inserted. With both
        // statements in one loop, a key listed twice would lose its first row to the second
        // delete. Deleting and inserting, rather than updating, is also what lets the list set the
        // order of the rows.
        for (const Row& r : list)
            exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
                 {rt::Variant(kInvoices), rt::Variant(r.key)});
        // A row that gives only key and value is written as not user-editable, so the group's
        // permissions play no part in it. Tests about permissions have to pass true explicitly.
        for (const Row& r : list)
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value, UserEditable) VALUES (?, ?, ?, ?)",
                 {rt::Variant(kInvoices), rt::Variant(r.key), r.value, rt::Variant(r.userEditable)});
    }
    // Leaves the module with no row at all for the key, which is a different setup from a row
    // whose value is "0". Use rows() for the latter.
    void removeRows(std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
                 {rt::Variant(kInvoices), rt::Variant(key)});
    }

    // The tag is what ties a control to its stored field, as "Custom2@" does for Custom2. An empty
    // tag means that filling and saving pass the control by, whether or not it is visible.
    static std::string tag(editor::ucGeneral& p, const char* name) { return ui::controlTag(p.control(name)); }
    // Layout figures are in twips, 15 to the pixel (1440 to the inch at 96 dpi), while Qt reports
    // pixels. An expected figure must be a multiple of 15 to compare equal: 16 pixels give 240, 30
    // give 450.
    static std::int32_t twips(int pixels) { return pixels * 15; }

    // Counts by exact title over everything recorded since the last messages.clear(), so clear
    // first when only one action is to be measured.
    std::size_t told(const std::string& title) const {
        std::size_t n = 0;
        for (const auto& e : messages.entries()) n += e.title == title;
        return n;
    }
};

}  // namespace

// Each case writes its rows, loads document 6 afresh and checks the result. The loop does not put
// rows back between cases, so a case must list every key its checks depend on; the second one, for
// example, overwrites both keys the first one left behind.
TEST_F(EditorPanel, ParameterRowsShapeTheLoadedWidgets) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::function<void(editor::ucGeneral&)> check;
    };
    const std::vector<Case> cases = {
        {"ShowFolio off, then ShowSerie on",
         {{"ShowFolio", rt::Variant("0")}, {"ShowSerie", rt::Variant("1")}},
         [](editor::ucGeneral& p) {
             EXPECT_FALSE(shown(p, "lblFolio"));
             EXPECT_FALSE(shown(p, "txtFolio"));
             EXPECT_EQ(tag(p, "txtFolio"), "");
             // ShowSerie governs the prefix combo independently of ShowFolio, so one can be on
             // while the other is off. The combo's tag is empty in this case and in the next,
             // unlike that of txtFolio, which follows its row.
             EXPECT_TRUE(shown(p, "cboFolioPrefix"));
             EXPECT_EQ(tag(p, "cboFolioPrefix"), "");  // visible, but out of the binding
         }},
        {"ShowFolio on, then ShowSerie off",
         {{"ShowFolio", rt::Variant("1")}, {"ShowSerie", rt::Variant("0")}},
         [](editor::ucGeneral& p) {
             EXPECT_TRUE(shown(p, "txtFolio"));
             EXPECT_EQ(tag(p, "txtFolio"), "Folio@");
             EXPECT_FALSE(shown(p, "cboFolioPrefix"));
             EXPECT_EQ(tag(p, "cboFolioPrefix"), "");
             EXPECT_EQ(text(p, "lblFolio"), "Folio");
         }},
        {"Custom2Caption set",
         {{"Custom2Caption", rt::Variant("Obra")}},
         [](editor::ucGeneral& p) {
             // The caption doubles as the switch: a non-empty text shows the field, labels it and
             // keeps it bound, while the empty text of the next case hides it and takes it out of
             // the binding.
             EXPECT_TRUE(shown(p, "lblCustom2"));
             EXPECT_TRUE(shown(p, "txtCustom2"));
             EXPECT_EQ(text(p, "lblCustom2"), "Obra");
             EXPECT_EQ(tag(p, "txtCustom2"), "Custom2@");
         }},
        {"Custom2Caption empty",
         {{"Custom2Caption", rt::Variant("")}},
         [](editor::ucGeneral& p) {
             EXPECT_FALSE(shown(p, "lblCustom2"));
             EXPECT_FALSE(shown(p, "txtCustom2"));
             EXPECT_EQ(tag(p, "txtCustom2"), "");
         }},
        {"ShowAddressDelivery off",
         {{"ShowAddressDelivery", rt::Variant("0")}},
         [](editor::ucGeneral& p) {
             EXPECT_FALSE(shown(p, "cmdAddressDelivery"));
             // The combo gives up another 330 twips when the address button is shown: 5700 - 330 =
             // 5370 (358 pixels) here, against 5040 (336 pixels) in the next case.
             EXPECT_EQ(twips(p.control("cboBusinessEntity")->width()), 5700 - 330);
         }},
        {"ShowAddressDelivery on",
         {{"ShowAddressDelivery", rt::Variant("1")}},
         [](editor::ucGeneral& p) {
             EXPECT_TRUE(shown(p, "cmdAddressDelivery"));
             EXPECT_EQ(twips(p.control("cboBusinessEntity")->width()), 5700 - 330 - 330);
         }},
        {"ExpressDelivery on without a date",
         {{"DateDelivery", rt::Variant("1")}, {"ExpressDelivery", rt::Variant("1")}},
         [](editor::ucGeneral& p) {
             EXPECT_TRUE(shown(p, "chkExpressDelivery"));
             // Visible and enabled are decided separately: the row shows the box, but without a
             // delivery date it cannot be ticked.
             EXPECT_FALSE(p.control("chkExpressDelivery")->isEnabled());
             EXPECT_TRUE(p.control("dtpDateDelivery")->isEnabled());  // group 1 may change it
         }},
        {"Payment off",
         {{"Payment", rt::Variant("0")}},
         [](editor::ucGeneral& p) { EXPECT_FALSE(shown(p, "picBalance")); }},
        {"Payment on",
         {{"Payment", rt::Variant("1")}},
         [](editor::ucGeneral& p) { EXPECT_TRUE(shown(p, "picBalance")); }},
        {"Title off, Totals on",
         {{"Title", rt::Variant("0")}, {"Totals", rt::Variant("1")}},
         [](editor::ucGeneral& p) {
             EXPECT_FALSE(shown(p, "txtTitle"));
             EXPECT_FALSE(shown(p, "lblTitle"));
             EXPECT_EQ(tag(p, "txtTitle"), "");
             EXPECT_TRUE(shown(p, "picTotals"));
         }},
        {"the two ShowDateDocDelivery keys: the later row decides",
         {{"ShowDateDocDelivery", rt::Variant("1")}, {"ShowDateDocDelivery ", rt::Variant("0")}},
         [](editor::ucGeneral& p) {
             // The two keys differ only by a trailing space and act on the same control. They are
             // inserted as 1 and then 0, so the control ends up hidden; this case therefore rests
             // on rows() keeping the list's order.
             EXPECT_FALSE(shown(p, "dtpDateDocDelivery"));
             EXPECT_EQ(tag(p, "dtpDateDocDelivery"), "");
         }},
        {"MultipleCurrency off",
         {{"MultipleCurrency", rt::Variant("0")}},
         [](editor::ucGeneral& p) {
             for (const char* n : {"lblCurrency", "cboCurrency", "txtCurrencyRate", "cmdCurrencyRate"})
                 EXPECT_FALSE(shown(p, n)) << n;
             EXPECT_EQ(tag(p, "cboCurrency"), "");
             EXPECT_EQ(tag(p, "txtCurrencyRate"), "Rate@");  // hidden, its rate still stored
         }},
    };
    // The rows must be in place before open, and the window must be closed before the next turn so
    // that the next case loads a new panel. The panel reference is used only until closeWindow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rows(c.rows);
        editor::ucGeneral& panel = open(6);
        c.check(panel);
        closeWindow(*current());
    }
}

TEST_F(EditorPanel, WithoutDiscountRowsTheLineDiscountRowIsHidden) {
    editor::ucGeneral& with = open(6);
    // Opening once with the demo rows shows that the discount row starts out visible, so the
    // hidden state checked further down can only come from the removed rows.
    EXPECT_TRUE(shown(with, "lblDiscountLineLabel"));  // the demo module's "Discount" is on
    closeWindow(*current());

    removeRows({"Discount", "ItemDiscountPerc"});
    editor::ucGeneral& without = open(6);
    for (const char* n : {"lblDiscountLineLabel", "lblDiscountLine", "imgDiscountLine", "lblLabelSubtotalConDescuento"})
        EXPECT_FALSE(shown(without, n)) << n;
    // The row is closed up, not merely blanked: the tax label sits at 240 twips (16 pixels) and
    // the total at 450 (30 pixels).
    EXPECT_EQ(twips(without.control("lblLabelTax")->y()), 240);
    EXPECT_EQ(twips(without.control("lblLabelTotal")->y()), 450);
}

TEST_F(EditorPanel, CfdiFieldsAndTheLegendFollowTheDocumentsVersion) {
    // Both rows say the opposite of what is expected below: payment condition off yet shown,
    // legend on yet hidden. That proves the document's version overrides the parameter rows.
    rows({{"ShowPaymentCondition", rt::Variant("0")}, {"Legend", rt::Variant("1")}});
    editor::ucGeneral& panel = open(6);
    auto w = current();
    w->CFDIAnexo20 = "3.3";
    w->DocumentTypeID = 5;
    w->DocRecipient = 1;
    // The window's fields were changed after the panel had loaded, so the load is run again for
    // them to take effect. Setting them after this call would leave the checks looking at the
    // first load.
    panel.LoadData();
    EXPECT_TRUE(panel.cfdi().paymentFields());
    EXPECT_TRUE(shown(panel, "cboPaymentCondition"));
    EXPECT_TRUE(shown(panel, "lblPaymentCondition"));
    EXPECT_TRUE(shown(panel, "cboFormaDePago"));
    EXPECT_TRUE(shown(panel, "lblFormaDePago"));
    // Shown here does not mean bound: both payment combos are visible with an empty tag, so the
    // tag-driven save does not write them.
    EXPECT_EQ(tag(panel, "cboPaymentCondition"), "");
    EXPECT_EQ(tag(panel, "cboFormaDePago"), "");
    EXPECT_FALSE(shown(panel, "lblAdvertenciaComplementoDePago"));
    EXPECT_FALSE(shown(panel, "txtLegend"));
    EXPECT_FALSE(shown(panel, "lblLegend"));
    EXPECT_EQ(tag(panel, "txtLegend"), "Legend@");  // hidden by the version, still bound
}

TEST_F(EditorPanel, UserEditableParametersNeedTheGroupsPermissionRow) {
    // All three values are "1", so any difference in the result comes from the user-editable mark
    // and the permission rows, not from the module's own setting.
    rows(
        {{"Title", rt::Variant("1"), true}, {"Totals", rt::Variant("1"), true}, {"SalesRep", rt::Variant("1"), false}});
    // Permission rows refer to a parameter by its ModuleParameterID, stored as FunctionalityID.
    // The ID is read only after rows() has run, because that call deletes and reinserts the
    // parameter.
    const std::string totalsID =
        value("SELECT ModuleParameterID FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'Totals'");
    exec(
        "INSERT INTO engSecurityFunctionality (BusinessEntityID, FunctionalityID, GroupID, Permission) VALUES (1, ?, "
        "4, -1)",
        {rt::Variant(std::stoi(totalsID))});
    // Permission 0 is an explicit refusal, where -1 above grants. Taking the ID from a SELECT
    // means nothing is inserted if the module has no such parameter.
    exec(
        "INSERT INTO engSecurityFunctionality (BusinessEntityID, FunctionalityID, GroupID, Permission) SELECT 1, "
        "ModuleParameterID, 4, 0 FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = "
        "'AllowChangeDateDelivery'");
    // The group belongs to the session and has to change before open, since the panel weighs
    // permissions while loading. SetUp left it at 1.
    setGroup(4);
    editor::ucGeneral& panel = open(6);
    EXPECT_FALSE(shown(panel, "txtTitle"));    // no permission row: off
    EXPECT_TRUE(shown(panel, "picTotals"));    // a true permission row
    EXPECT_TRUE(shown(panel, "cboSalesRep"));  // not user-editable
    // "DateDelivery" is off in the module and still decides whether the hidden date may be edited:
    // the group's permission row for "AllowChangeDateDelivery" says no.
    EXPECT_FALSE(shown(panel, "dtpDateDelivery"));
    EXPECT_FALSE(panel.control("dtpDateDelivery")->isEnabled());
    closeWindow(*current());

    // The same rows are loaded again for group 1. This test adds no permission rows for that
    // group, yet the title appears and the date can be edited, both of which group 4 was denied.
    setGroup(1);
    editor::ucGeneral& admin = open(6);
    EXPECT_TRUE(shown(admin, "txtTitle"));
    EXPECT_TRUE(admin.control("dtpDateDelivery")->isEnabled());
}

TEST_F(EditorPanel, UnreadableRowsAreReportedOnceAndTheClosingStepsStillRun) {
    // Renaming the table makes the permission query fail while the rest of the database still
    // answers, so the window opens and only the reading of the rows breaks.
    exec("ALTER TABLE engSecurityFunctionality RENAME TO engSecurityFunctionalityGone");
    messages.clear();
    editor::ucGeneral& panel = open(6);
    // Exactly one message is expected, not one for each parameter. This is an ASSERT because the
    // next line reads the last entry, which must exist.
    ASSERT_EQ(told("Documento"), 1u);
    EXPECT_NE(messages.last().text.find("engSecurityFunctionality"), std::string::npos) << messages.last().text;
    // No row rule ran ("Title" is on in the module) and the line-discount row was closed.
    EXPECT_FALSE(shown(panel, "lblDiscountLineLabel"));
    // 450 is the position the total takes when the discount rows are absent. Finding it here, with
    // "Discount" still on in the module, shows that the closing layout ran after the error.
    EXPECT_EQ(twips(panel.control("lblLabelTotal")->y()), 450);
}

TEST_F(EditorPanel, FieldsOutOfTheBindingKeepTheirStoredValuesOnSave) {
    exec(
        "UPDATE docDocument SET Title = 'Obra Cumbres', Custom2 = 'Lote 4', CustomerReference = 'R-1' WHERE DocumentID "
        "= 6");
    // Title and Custom2 leave the binding while CustomerReference stays in it and serves as the
    // control: it has to be filled and saved for the other two checks to mean anything.
    rows({{"Title", rt::Variant("0")}, {"Custom2Caption", rt::Variant("")}});
    editor::ucGeneral& panel = open(6);
    qobject_cast<QLineEdit*>(panel.control("txtTitle"))->clear();  // the load's first filling showed it
    engine::RecordsetRef rs = db->GetRecordset("SELECT * FROM docDocument WHERE DocumentID = 6", false, false);
    ui::FillDataForm(&panel, ui::RowAccess(*rs), nullptr);
    EXPECT_EQ(text(panel, "txtTitle"), "");  // not filled
    EXPECT_EQ(text(panel, "txtCustomerReference"), "R-1");
    // Text is typed into the unbound fields as well. If the save went by a control's content
    // rather than its tag, "Cambiado" would reach the table.
    qobject_cast<QLineEdit*>(panel.control("txtTitle"))->setText("Cambiado");
    qobject_cast<QLineEdit*>(panel.control("txtCustom2"))->setText("Cambiado");
    qobject_cast<QLineEdit*>(panel.control("txtCustomerReference"))->setText("R-2");
    // SaveDataUC copies the bound controls into the recordset's row, and Update then writes that
    // row to the database. Both steps are needed before the SELECT below can see "R-2".
    ui::SaveDataUC(&panel, ui::RowAccess(*rs));
    rs->Update();
    EXPECT_EQ(value("SELECT Title || '/' || Custom2 || '/' || CustomerReference FROM docDocument WHERE DocumentID = 6"),
              "Obra Cumbres/Lote 4/R-2");
}

TEST_F(EditorPanel, CommandRowsReachTheRibbonRules) {
    // The rule's answer, whatever the control showed before.
    const auto agendaVisible = [](document::frmMain& w) {
        // The answers are indexed by the starting value, false as 0 and true as 1. A rule that
        // left Visible alone would give false and true, and the comparison after the loop would
        // fail; equal answers mean the rule set the value itself.
        bool answers[2];
        for (bool before : {false, true}) {
            document::RibbonControlState s;
            s.Visible = before;
            w.CommandBars_Update(1, "", "OpenDeliveryAgenda", s);
            answers[before] = s.Visible;
        }
        EXPECT_EQ(answers[0], answers[1]);
        return answers[0];
    };
    rows({{"GenerateDelivery", rt::Variant("1")}, {"ShowPrintBarcode", rt::Variant("1")}});
    open(6);
    EXPECT_TRUE(current()->GenerateDelivery);
    EXPECT_TRUE(current()->ShowPrintBarcode);
    EXPECT_FALSE(current()->CopyToSale);
    EXPECT_TRUE(agendaVisible(*current()));
    closeWindow(*current());

    // The flag is set on the window while it loads, so removing the row shows only in a window
    // opened afterwards, and current() is asked again for that new window.
    removeRows({"GenerateDelivery"});
    open(6);
    EXPECT_FALSE(current()->GenerateDelivery);
    EXPECT_FALSE(agendaVisible(*current()));
}

TEST_F(EditorPanel, MailAndReactivationRunFromAWindowCarryingTheEditor) {
    exec("DELETE FROM docDocumentCFD");
    exec("UPDATE docDocument SET CancelledOn = '2024-03-01 10:00:00', CancelledBy = 1 WHERE DocumentID = 6");
    hideCfdiReceiverFields(open(6));
    auto w = current();
    w->Cancelled = true;
    // The answer is queued before the command runs, because the confirmation is asked inside
    // ExecuteFunction.
    messages.queueAnswer(ui::MsgResult::Yes);
    std::int32_t module = kInvoices;
    // On a document already cancelled this command reactivates it: CancelledOn is emptied, which
    // value() gives back as the text "NULL".
    document::ExecuteFunction(w, "CancelDocument", module);
    EXPECT_EQ(value("SELECT CancelledOn FROM docDocument WHERE DocumentID = 6"), "NULL");
    for (const auto& e : messages.entries()) EXPECT_EQ(e.text.find("todavía no está disponible"), std::string::npos);

    std::ostringstream out;
    ui::ScriptedUser user(out);
    {
        // The scripted user stands in only within this block, so the mail dialog is handled by it
        // and its output can be read once the block has ended.
        ui::ScopedScriptedUser scoped(user);
        document::ExecuteFunction(current(), "SendModuleByMail", module);
    }
    EXPECT_NE(out.str().find("[frmMail] opened"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("todavía no está disponible"), std::string::npos) << out.str();
}

TEST_F(EditorPanel, TheWindowReachesTheEditorsPublicLayoutMembersByName) {
    editor::ucGeneral& panel = open(6);
    const rt::ObjectRef editorObject = current()->panelNamed("ucGeneral");
    // offersMember only asks whether the name can be called. Of these members, just
    // RearrangeControlsFooter is really invoked by name below.
    for (const char* member : {"UserControl_Resize", "RearrangeControlsFooter", "ResizeFooterHeight", "ValidData",
                               "ResetPicTitle", "SetBackColorControlsBasedOnCancelledStatus", "SetControlLockStatus",
                               "ShowMessageComissions", "UnlockFields", "ResetMetodoDePago"})
        EXPECT_TRUE(document::offersMember(editorObject, member)) << member;
    rt::callMethod(rt::Variant(editorObject), "RearrangeControlsFooter");
    // The layout record keeps its height in twips and the widget in pixels; after the
    // rearrangement the two must agree.
    EXPECT_EQ(twips(panel.control("picFooter")->height()), panel.controls().at("picFooter").Height);
}

// A control reached by a name the form lacks, or as a kind it is not, stops with a Spanish error
// naming it instead of handing out a miscast widget.
TEST_F(EditorPanel, AWrongControlNameOrKindRaisesAnErrorNamingTheControl) {
    editor::ucGeneral& panel = open(6);
    EXPECT_EQ(&panel.ctl<ui::ItemDataCombo>("cboDepot"), panel.control("cboDepot"));
    // Turns a lookup into its error text. A lookup that succeeds yields "no error", so a missing
    // raise shows up as a readable mismatch; exceptions other than rt::Error are left to fail the
    // test.
    const auto failure = [&](const std::function<void()>& lookup) -> std::string {
        try {
            lookup();
        } catch (const rt::Error& e) {
            return e.description();
        }
        return "no error";
    };
    EXPECT_EQ(failure([&] { panel.ctl<ui::ItemDataCombo>("cboDepotX"); }),
              "El control «cboDepotX» no existe en el panel.");
    EXPECT_EQ(failure([&] { panel.ctl<QLabel>("cboDepot"); }), "El control «cboDepot» no es de tipo QLabel.");
}

// A plain lookup by name raises as the typed one does: no caller gets a null widget for a
// misspelt name and skips its work in silence. Asking whether a control exists is its own call.
TEST_F(EditorPanel, APlainLookupOfAMissingNameRaisesAndOnlyHasControlAsks) {
    editor::ucGeneral& panel = open(6);
    // Near misses on purpose: an extra letter, a trailing space, different case and an empty name.
    // A lookup that trimmed or ignored case would find txtFolio or jgdItems and break the test.
    for (const char* name : {"cboDepotX", "txtFolio ", "jgditems", ""}) {
        SCOPED_TRACE(name);
        std::string error = "no error";
        try {
            panel.control(name);
        } catch (const rt::Error& e) {
            error = e.description();
        }
        EXPECT_EQ(error, std::string("El control «") + name + "» no existe en el panel.");
        EXPECT_FALSE(panel.hasControl(name));
    }
    for (const char* name : {"cboDepot", "txtFolio", "jgdItems", "lstFormOfPayment", "txtSearch"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(panel.hasControl(name));
        EXPECT_EQ(panel.control(name)->objectName().toStdString(), name);
    }
}

TEST_F(EditorPanel, OpeningADocumentWithTheEditorTellsTheUserNothing) {
    // Drops anything recorded during the setup, so that only messages from the opening count. Each
    // one found is reported with its title and text instead of a bare number.
    messages.clear();
    open(6);
    for (const auto& e : messages.entries()) ADD_FAILURE() << e.title << ": " << e.text;
}

// The cancellation-reason command and the confirmation-key step reach the CFDi dialogs through the
// CFDi area's services; here they are stand-ins that answer and record.
TEST_F(EditorPanel, TheCancellationReasonAndTheConfirmationKeyGoThroughTheEditor) {
    std::vector<std::int32_t> asked;
    std::vector<std::int32_t> presets;
    // Has to be in place before open, because opening the window already asks this service for
    // document 6.
    auto captcha = testsupport::scoped<cfdi::CaptchaService, testsupport::CaptchaFn>(
        [&](std::int32_t id) { asked.push_back(id); });
    auto reasons = testsupport::scoped<cfdi::CancellationReasonService, testsupport::CancellationReasonFn>(
        [&](std::int32_t& reason, std::string& name, double& date) {
            // The reason is both input and output: the preset is recorded before it is
            // overwritten. With the window's value at 2, presets receives 2 and the window ends up
            // with 3.
            presets.push_back(reason);
            reason = 3;
            name = "Sustitución por otro documento";
            date = rt::DateSerial(2024, 3, 5);
            return true;
        });
    editor::ucGeneral& panel = open(6);
    EXPECT_EQ(asked, std::vector<std::int32_t>{6});  // the window's opening asks for a waiting key
    auto w = current();
    w->CancellationReasonID = 2;
    std::int32_t module = kInvoices;
    document::ExecuteFunction(w, "ShowCancellationReason", module);
    EXPECT_EQ(presets, std::vector<std::int32_t>{2});
    EXPECT_EQ(w->CancellationReasonID, 3);
    EXPECT_EQ(rt::CStr(w->CancelledOn), rt::CStr(rt::Variant::date(rt::DateSerial(2024, 3, 5))));
    // The name given back by the dialog lands in the legend box of the open panel, not only in the
    // window's fields.
    EXPECT_EQ(text(panel, "txtLegend"), "Sustitución por otro documento");
}
