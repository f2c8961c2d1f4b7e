// The editor's lists, tabs, lock state and marking on its real widgets in a document window of
// the demo invoice module: what a load gives each list (once, however often it loads), which
// tabs a document shows, which fields a locked document keeps editable, how cancelled and deleted
// documents are marked and unmarked, the focus on show and the lists released at close.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <sstream>

#include "WindowTestSupport.h"
#include "editor/EditorMarking.h"
#include "editor/ui/ucGeneral.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/SmallControls.h"
#include "platform/ui/TagBinding.h"

namespace {

using windowtest::kInvoices;

class EditorConfiguration : public windowtest::WindowTest<> {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new editor::ucGeneral(parent); });
        engine::Session s = eng->session();
        s.GroupID = 1;
        eng->setSession(s);
    }
    // The module's parameter rows of these keys, as they are read when the window opens.
    void parameters(const std::vector<std::pair<std::string, std::string>>& list) {
        for (const auto& [key, value] : list) {
            exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
                 {rt::Variant(kInvoices), rt::Variant(key)});
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
                 {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value)});
        }
    }
    void removeParameters(std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
                 {rt::Variant(kInvoices), rt::Variant(key)});
    }
    editor::ucGeneral& open(std::int32_t id) {
        openForm(id);
        auto* panel = dynamic_cast<editor::ucGeneral*>(current()->widget()->panel("ucGeneral"));
        if (!panel) throw std::logic_error("the window carries no editor");
        return *panel;
    }
    // The engine's fill of the panel from the document row, as the load runs it after the sources.
    void fill(editor::ucGeneral& panel, std::int32_t id) {
        engine::RecordsetRef rs = db->GetRecordset(
            "SELECT * FROM docDocument LEFT JOIN docDocumentExtra ON docDocument.DocumentID = "
            "docDocumentExtra.DocumentID WHERE docDocument.DocumentID = ?",
            {rt::Variant(id)});
        ui::FillDataForm(&panel, ui::RowAccess(*rs), db.get());
        db->Dispose(rs);
    }
    void callEditor(const char* member, std::initializer_list<rt::Variant> args = {}) {
        rt::callMethod(rt::Variant(current()->panelNamed("ucGeneral")), member, args);
    }

    static QComboBox* combo(editor::ucGeneral& p, const char* name) {
        return qobject_cast<QComboBox*>(p.control(name));
    }
    static std::vector<std::string> items(editor::ucGeneral& p, const char* name) {
        std::vector<std::string> out;
        QComboBox* c = combo(p, name);
        for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
        return out;
    }
    static bool tabShown(editor::ucGeneral& p, int tab) {
        return static_cast<ui::TabControl*>(p.control("SSTab1"))->isTabVisible(tab);
    }
    static std::int32_t back(QWidget* w) { return ui::toVbColor(w->palette().color(QPalette::Window)); }
    static std::int32_t base(QWidget* w) { return ui::toVbColor(w->palette().color(QPalette::Base)); }
    static std::int32_t fore(QWidget* w) { return ui::toVbColor(w->palette().color(QPalette::WindowText)); }
    static std::string caption(editor::ucGeneral& p, const char* name) {
        return qobject_cast<QLabel*>(p.control(name))->text().toStdString();
    }
};

// The payment terms and the custom list show their rows, the custom rows and "Personalizado"
// once after any number of loads; a saved document keeps its deleted campaign, a new one does not.
TEST_F(EditorConfiguration, EachLoadShowsEveryListsRowsOnce) {
    exec("INSERT INTO orgCampaign (CampaignID, CampaignName, DeletedOn) VALUES (71, 'Vieja', '2024-01-01')");
    exec("INSERT INTO orgCampaign (CampaignID, CampaignName) VALUES (72, 'Viva')");
    exec("INSERT INTO orgCostCenter (CostCenterID, CostCenterName, DeletedOn) VALUES (81, 'Cerrado', '2024-01-01')");
    exec("UPDATE docDocument SET CampaignID = 71, CostCenterID = 81 WHERE DocumentID = 6");
    exec("INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES ('Rutas', 4, 'Norte', 1)");
    exec("INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES ('Rutas', 5, 'Sur', 2)");
    parameters({{"ShowPaymentTerms", "1"}, {"CustomCbo", "Rutas"}, {"SQLCustomCbo", ""}});
    editor::ucGeneral& panel = open(6);
    const int terms = std::stoi(value("SELECT COUNT(*) FROM engPaymentTerm WHERE Sales<>0"));
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        panel.LoadData();
        fill(panel, 6);
        const std::vector<std::string> t = items(panel, "cboPaymentTerms");
        EXPECT_EQ(std::count(t.begin(), t.end(), "Personalizado"), 1);
        EXPECT_EQ(static_cast<int>(t.size()), terms + 1);
        EXPECT_EQ(items(panel, "cboCustom"), (std::vector<std::string>{"Norte", "Sur"}));
        EXPECT_EQ(caption(panel, "lblCustomCbo"), "Rutas");
        const std::vector<std::string> c = items(panel, "cboCampaign");
        EXPECT_NE(std::find(c.begin(), c.end(), "Vieja"), c.end());
        EXPECT_EQ(combo(panel, "cboCampaign")->currentText().toStdString(), "Vieja");
        // The cost centre's binding has no closing "@" and binds all the same.
        EXPECT_EQ(combo(panel, "cboCostCenter")->currentText().toStdString(), "Cerrado");
    }
    const int personalised = combo(panel, "cboPaymentTerms")->findText("Personalizado");
    EXPECT_EQ(combo(panel, "cboPaymentTerms")->itemData(personalised).toInt(), -1);

    // A new document in the same window lists live campaigns only.
    current()->ID = 0;
    panel.LoadData();
    fill(panel, 6);
    EXPECT_EQ(items(panel, "cboCampaign"), (std::vector<std::string>{"Viva"}));
}

TEST_F(EditorConfiguration, TheTenderListIsFilledAndBoundToNothing) {
    exec("INSERT INTO orgTender (TenderID, TenderName) VALUES (3, 'Licitación 3')");
    exec("INSERT INTO orgTender (TenderID, TenderName, DeletedOn) VALUES (4, 'Cerrada', '2024-01-01')");
    parameters({{"ShowTenderList", "1"}});
    editor::ucGeneral& panel = open(6);
    current()->UseTender = true;
    panel.LoadData();
    fill(panel, 6);
    EXPECT_EQ(items(panel, "cboTender"), (std::vector<std::string>{"Licitación 3"}));
    EXPECT_EQ(ui::GetValuesForm(&panel).find("SELECT"), std::string::npos);
}

// The party of a saved document without one in the window comes from the document.
TEST_F(EditorConfiguration, ASavedDocumentHandsItsPartyToTheWindow) {
    editor::ucGeneral& panel = open(6);
    const std::int32_t party = std::stoi(value("SELECT BusinessEntityID FROM docDocument WHERE DocumentID = 6"));
    current()->BusinessEntityID = 0;
    panel.LoadData();
    EXPECT_EQ(panel.state().BusinessEntityID, party);
    EXPECT_EQ(current()->BusinessEntityID, party);
    EXPECT_EQ(caption(panel, "lblBusinessEntityType"), "Cliente");
}

TEST_F(EditorConfiguration, TheCfdiTabFollowsTheCompanyTheRecipientTheTypeAndTheVersion) {
    struct Case {
        bool issues;
        std::int32_t recipient, type;
        const char* version;
        bool shown;
    } const cases[] = {
        // CFDi 3.3 mode hides the tab again (its receiver fields take the tab's place).
        {true, 1, 5, "3.3", false},  {true, 1, 5, "3.2", true},   {true, 1, 2, "3.3", false},
        {true, 1, 2, "3.2", true},   {true, 1, 40, "3.3", false}, {true, 1, 40, "3.2", true},
        {true, 2, 5, "3.3", false},  {true, 2, 2, "3.2", false},  {false, 1, 5, "3.3", false},
        {false, 1, 2, "3.2", false},
    };
    editor::ucGeneral& panel = open(6);
    auto w = current();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recipient) + "/" + std::to_string(c.type) + "/" + c.version);
        document::moduleState().CFDIEnabled = c.issues;
        w->DocRecipient = c.recipient;
        w->DocumentTypeID = c.type;
        // The load takes the version from the installation and the stored document.
        eng->SaveDefaultValue("CFDIAnexo20", rt::Variant(c.version));
        exec("UPDATE docDocumentCFD SET Anexo20Ver = ? WHERE DocumentID = 6", {rt::Variant(c.version)});
        panel.LoadData();
        EXPECT_EQ(w->CFDIAnexo20, c.version);
        EXPECT_EQ(tabShown(panel, 1), c.shown);
        EXPECT_FALSE(tabShown(panel, 5));
    }
    w->DocumentTypeID = 63;
    panel.LoadData();
    EXPECT_TRUE(tabShown(panel, 5));
    EXPECT_TRUE(tabShown(panel, 6));
    EXPECT_TRUE(tabShown(panel, 0));
}

TEST_F(EditorConfiguration, TheOtherTabsFollowTheModulesParameters) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> rows;
        std::vector<const char*> missing;
        std::vector<bool> shown;  // tabs 2, 3, 4, 7, 8
    } const cases[] = {
        {{{"ShowTransportTab", "1"},
          {"ShowApointmentTab", "0"},
          {"ShowDeliveryTab", "1"},
          {"ShowAdditionalInfo", "0"},
          {"Custom2Caption", ""},
          {"Custom3Caption", ""},
          {"Custom4Caption", ""},
          {"OpenComments", "1"}},
         {},
         {true, false, true, false, true}},
        {{{"ShowTransportTab", "0"},
          {"ShowApointmentTab", "1"},
          {"ShowDeliveryTab", "0"},
          {"ShowAdditionalInfo", "0"},
          {"Custom2Caption", ""},
          {"Custom3Caption", "Obra"},
          {"Custom4Caption", ""},
          {"OpenComments", "0"}},
         {},
         {false, true, false, true, false}},
        // A caption the module lacks reads "0": the additional information shows.
        {{{"ShowAdditionalInfo", "0"}, {"Custom3Caption", ""}, {"Custom4Caption", ""}},
         {"Custom2Caption", "ShowTransportTab", "ShowApointmentTab", "ShowDeliveryTab", "OpenComments"},
         {false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        parameters(c.rows);
        for (const char* key : c.missing) removeParameters({key});
        editor::ucGeneral& panel = open(6);
        std::vector<bool> shown;
        for (int tab : {2, 3, 4, 7, 8}) shown.push_back(tabShown(panel, tab));
        EXPECT_EQ(shown, c.shown);
        closeWindow(*current());
    }
}

TEST_F(EditorConfiguration, ALockedDocumentKeepsThePermittedFieldsEditable) {
    editor::ucGeneral& panel = open(6);
    auto w = current();
    const char* buttons[] = {"cmdFindBusinessEntity", "cmdGlobalDiscountPerc", "cmdTransportedBy", "cmdOpenTender",
                             "cmdOpenProductImport"};
    const char* permitted[] = {"txtTitle",  "txtCustomerReference", "cboCampaign", "cboSalesRep",
                               "cboTender", "cboTransport",         "txtCustom1",  "txtCustom4"};

    // Without the right to edit only the buttons change.
    ui::LockAllFields(&panel);
    w->AllowEdit = false;
    w->LockCFDData = false;
    callEditor("SetControlLockStatus");
    for (const char* b : buttons) EXPECT_FALSE(panel.control(b)->isEnabled()) << b;
    for (const char* f : permitted) EXPECT_TRUE(ui::isLocked(panel.control(f))) << f;

    // With the right to edit and the CFDi data locked: buttons off, permitted fields editable,
    // the rest as the engine locked it.
    w->AllowEdit = true;
    w->LockCFDData = true;
    callEditor("SetControlLockStatus");
    for (const char* b : buttons) EXPECT_FALSE(panel.control(b)->isEnabled()) << b;
    for (const char* f : permitted) {
        EXPECT_FALSE(ui::isLocked(panel.control(f))) << f;
        EXPECT_TRUE(panel.control(f)->isEnabled()) << f;
    }
    EXPECT_TRUE(ui::isLocked(panel.control("txtFolio")));
    EXPECT_TRUE(panel.control("dtpDateDocDelivery")->isEnabled());
    EXPECT_NE(base(panel.control("txtFolio")), base(panel.control("txtTitle")));

    w->LockCFDData = false;
    callEditor("SetControlLockStatus");
    for (const char* b : buttons) EXPECT_TRUE(panel.control(b)->isEnabled()) << b;
}

TEST_F(EditorConfiguration, CancelledAndDeletedDocumentsAreMarked) {
    using namespace editor;
    // `stored`: how invoice 6 stands in the database (CancelledOn, CFDStatusID, CFDCancelledStatusID).
    struct Stored {
        const char* cancelledOn;
        int stamp, satCancel;
    };
    const Stored live{nullptr, 0, 0}, inBooks{"2026-12-16", 3, 0}, atSat{"2026-12-16", 3, 3};
    struct Case {
        bool cancelled, deleted;
        Stored stored;
        const char* caption;
        bool off;
    } const cases[] = {
        {false, false, live, "CANCELADO", false},
        {true, false, live, "CANCELADO", true},
        {false, true, live, "SUPRIMIDO", true},
        {true, true, live, "SUPRIMIDO", true},
        // Stamped and cancelled only in the books: the CFDi is still valid at the SAT.
        {true, false, inBooks, "CANCELADO; VIGENTE ANTE EL SAT", true},
        {true, true, inBooks, "SUPRIMIDO", true},
        // Last: the database keeps a stamp and a cancellation at the SAT from being undone.
        {true, false, atSat, "CANCELADO", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cancelled) + std::to_string(c.deleted) + std::to_string(c.stored.satCancel) +
                     (c.stored.cancelledOn ? "c" : ""));
        exec("UPDATE docDocument SET CancelledOn=? WHERE DocumentID=6",
             {c.stored.cancelledOn ? rt::Variant(c.stored.cancelledOn) : rt::Variant::null()});
        // A stamp carries what the stamping writes beside it.
        const bool stamp = c.stored.stamp == 3;
        exec(
            "UPDATE docDocumentCFD SET CFDStatusID=?, CFDCancelledStatusID=?, CFDIFolioFiscal=?, CFDFileXML=?, "
            "CFDISelloDigitalSAT=? WHERE DocumentID=6",
            {rt::Variant(c.stored.stamp), rt::Variant(c.stored.satCancel),
             stamp ? rt::Variant("5FB2822E-396D-4725-8521-CDC4BDD20CCF") : rt::Variant::null(),
             stamp ? rt::Variant("/cfdi/prueba.xml") : rt::Variant::null(),
             stamp ? rt::Variant("sello-sat") : rt::Variant::null()});
        editor::ucGeneral& panel = open(6);
        auto w = current();
        w->AllowEdit = w->AllowAdd = true;
        w->Cancelled = c.cancelled;
        w->Deleted = c.deleted;
        callEditor("SetBackColorControlsBasedOnCancelledStatus");
        EXPECT_EQ(caption(panel, "lblCancelled"), c.caption);
        EXPECT_EQ(panel.control("lblCancelled")->isHidden(), !c.off);
        EXPECT_EQ(w->AllowEdit, !c.off);
        EXPECT_EQ(w->AllowAdd, !c.off);
        EXPECT_EQ(back(panel.control("picTitle(0)")), c.off ? kAlarmColour : kPanelColour);
        EXPECT_EQ(back(panel.control("chkValidated")), c.off ? kAlarmColour : kPanelColour);
        EXPECT_EQ(fore(panel.control("lblTitleGeneral")), c.off ? kWhiteColour : kTitleBlueColour);
        EXPECT_EQ(back(&panel), c.off ? kPaleAlarmColour : kWhiteColour);
        for (const char* p : {"picFooter", "picTotals", "picBalance", "picLabels", "chkInvoiceRequested"})
            EXPECT_EQ(back(panel.control(p)), c.off ? kAlarmColour : kPanelColour) << p;
        EXPECT_EQ(base(panel.control("jgdItems")), c.off ? kPaleAlarmColour : kWhiteColour);
        EXPECT_EQ(back(panel.control("SSTab1")), c.off ? kPaleAlarmColour : kWhiteColour);
        EXPECT_EQ(back(panel.control("chkExpressDelivery")), c.off ? kAlarmColour : kWhiteColour);
        EXPECT_EQ(fore(panel.control("lblLabelTax")), c.off ? kWhiteColour : kOrangeColour);
        closeWindow(*w);
    }
}

// The ribbon of invoice 6 as each state of its document and CFDi leaves it: CancelDocument says
// what it does (cancel, cancel at the SAT a stamp cancelled only in the books, reactivate) and
// "Timbrar CFDI" is not offered on a cancelled document.
TEST_F(EditorConfiguration, TheRibbonNamesWhatCancellingDoesInEachState) {
    struct Case {
        const char* state;
        const char* cancelledOn;
        int stamp, satCancel;
        const char* cancelCaption;
        bool stampOffered;
    } const cases[] = {
        {"draft", nullptr, 0, 0, "Cancelar", true},
        {"draft cancelled", "2026-12-16", 0, 0, "Reactivar", false},
        {"stamped", nullptr, 3, 0, "Cancelar", true},
        {"cancelled in the books", "2026-12-16", 3, 0, "Cancelar ante el SAT", false},
        // Last: the database keeps a cancellation at the SAT from being undone.
        {"cancelled at the SAT", "2026-12-16", 3, 3, "Reactivar", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        exec("UPDATE docDocument SET CancelledOn=? WHERE DocumentID=6",
             {c.cancelledOn ? rt::Variant(c.cancelledOn) : rt::Variant::null()});
        exec(
            "UPDATE docDocumentCFD SET CFDStatusID=?, CFDCancelledStatusID=?, CFDIFolioFiscal=?, CFDFileXML=?, "
            "CFDISelloDigitalSAT=? WHERE DocumentID=6",
            {rt::Variant(c.stamp), rt::Variant(c.satCancel),
             c.stamp == 3 ? rt::Variant("5FB2822E-396D-4725-8521-CDC4BDD20CCF") : rt::Variant::null(),
             c.stamp == 3 ? rt::Variant("/cfdi/prueba.xml") : rt::Variant::null(),
             c.stamp == 3 ? rt::Variant("sello-sat") : rt::Variant::null()});
        open(6);
        auto w = current();
        ui::Ribbon* ribbon = w->widget()->ribbon();
        ribbon->refreshStates();
        const ui::RibbonControl* cancel = ribbon->findByCommand("CancelDocument");
        const ui::RibbonControl* stamp = ribbon->findByCommand("TimbrarCFDI");
        ASSERT_TRUE(cancel && stamp);
        EXPECT_TRUE(cancel->Visible());
        EXPECT_EQ(cancel->Caption(), c.cancelCaption);
        EXPECT_EQ(stamp->Visible(), c.stampOffered);
        closeWindow(*w);
    }
}

// The steps of the copy to a new document on a cancelled one: the flag cleared, the title reset
// and the marking run again put the colours back, never the right to edit.
TEST_F(EditorConfiguration, ClearingTheFlagsAndMarkingAgainUnmarksTheDocument) {
    using namespace editor;
    editor::ucGeneral& panel = open(6);
    auto w = current();
    w->Cancelled = true;
    callEditor("SetBackColorControlsBasedOnCancelledStatus");
    ASSERT_FALSE(panel.control("lblCancelled")->isHidden());

    w->Cancelled = false;
    callEditor("ResetPicTitle");
    // The title takes the footer's colour as it stands (still the alarm colour here).
    EXPECT_EQ(back(panel.control("picTitle(0)")), kAlarmColour);
    EXPECT_EQ(fore(panel.control("lblTitleGeneral")), kTitleBlueColour);
    EXPECT_EQ(caption(panel, "lblTitleGeneral"), "General");
    callEditor("SetBackColorControlsBasedOnCancelledStatus");
    EXPECT_TRUE(panel.control("lblCancelled")->isHidden());
    EXPECT_EQ(back(panel.control("picTitle(0)")), kPanelColour);
    EXPECT_EQ(back(panel.control("picFooter")), kPanelColour);
    EXPECT_FALSE(w->AllowEdit);
    EXPECT_FALSE(w->AllowAdd);
}

TEST_F(EditorConfiguration, TheCommissionNoticeShowsByItsArgument) {
    editor::ucGeneral& panel = open(6);
    callEditor("ShowMessageComissions", {rt::Variant(true)});
    EXPECT_FALSE(panel.control("lblComissions")->isHidden());
    callEditor("ShowMessageComissions", {rt::Variant(false)});
    EXPECT_TRUE(panel.control("lblComissions")->isHidden());
}

TEST_F(EditorConfiguration, ShowingTheEditorFocusesThePartyListOnlyWhenItIsShown) {
    editor::ucGeneral& panel = open(6);
    QWidget* party = panel.control("cboBusinessEntity");
    panel.window()->setFocus();
    panel.UserControl_Show();
    EXPECT_EQ(panel.window()->focusWidget(), party);

    // A vehicle document hides the party list.
    current()->DocRecipient = 8;
    panel.LoadData();
    ASSERT_TRUE(party->isHidden());
    panel.control("txtTitle")->setFocus();
    panel.UserControl_Show();
    EXPECT_EQ(panel.window()->focusWidget(), panel.control("txtTitle"));
}

// Lists that record what is done to them.
struct RecordingList {
    RecordingList(std::vector<std::string>& log, int slot) : log_(log), slot_(slot) {}
    ~RecordingList() { log_.push_back("release " + std::to_string(slot_)); }
    void Clear() { log_.push_back("clear " + std::to_string(slot_)); }
    std::vector<std::string>& log_;
    int slot_;
};

TEST_F(EditorConfiguration, ClosingTheWindowEmptiesAndReleasesEveryOwnedListInOrder) {
    editor::ucGeneral& panel = open(6);
    std::vector<std::string> log;
    std::vector<std::string> expected;
    // Every slot but the delivery addresses holds a list.
    for (int slot = 0; slot < editor::EditorOwnedLists::SlotCount; ++slot) {
        if (slot == editor::EditorOwnedLists::DeliveryAddresses) continue;
        panel.ownedLists().hold(static_cast<editor::EditorOwnedLists::Slot>(slot),
                                std::make_shared<RecordingList>(log, slot));
        expected.push_back("clear " + std::to_string(slot));
        expected.push_back("release " + std::to_string(slot));
    }
    const std::string documents = value("SELECT COUNT(*) || '/' || SUM(Total) FROM docDocument");
    closeWindow(*current());
    EXPECT_EQ(log, expected);
    EXPECT_EQ(value("SELECT COUNT(*) || '/' || SUM(Total) FROM docDocument"), documents);
}

TEST_F(EditorConfiguration, OpenGeneralShowsTheEditorWithoutAMessage) {
    open(6);
    messages.clear();
    std::int32_t module = kInvoices;
    document::ExecuteFunction(current(), "OpenGeneral", module);
    for (const auto& e : messages.entries()) ADD_FAILURE() << e.title << ": " << e.text;
    EXPECT_EQ(current()->PanelOpened, "ucGeneral");
}

}  // namespace
