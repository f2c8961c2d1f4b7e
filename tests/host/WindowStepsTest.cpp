// The document window's steps that need no screen: the two validation walks over the panels,
// the after-save step (accounting vouchers) and the cloud sync and attachment purge of the close.
#include <gtest/gtest.h>

#include <map>

#include "HostTestSupport.h"
#include "host/PanelProtocol.h"
#include "host/WindowServices.h"
#include "host/frmMain.h"
#include "platform/engine/FormServices.h"
#include "platform/modules/AccountingLibrary.h"
#include "platform/modules/CloudSync.h"
#include "runtime/MemberHelpers.h"

using hosttest::HostDatabase;

namespace {

// A panel as the walks see it; it writes what it is asked into the shared log.
class FakePanel : public rt::Object {
public:
    // Keeps the address of the log, not a copy, so panels and form services write into one list in
    // the order things happen. The list must outlive the panel.
    FakePanel(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(&log) {}
    bool loaded = false, changed = false, valid = true, failInValid = false, hasValidData = true;

    std::string className() const override { return name_; }
    rt::Variant invoke(std::string_view member, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(member, "DataLoaded")) return rt::Variant(loaded);
        // A panel that is not loaded reports no change even when its changed flag is set, so the
        // flag alone does not bring it into the second walk.
        if (rt::iequals(member, "DataHasChanged")) return rt::Variant(loaded && changed);
        // With hasValidData off the call falls to the base class, as for a panel that has no such
        // member.
        if (rt::iequals(member, "ValidData") && hasValidData) {
            // Logged before the error or the answer, so a panel that raises or refuses still
            // appears as asked.
            log_->push_back("ValidData " + name_);
            if (failInValid) rt::raise(rt::err::ApplicationDefined, "Fallo al validar");
            return rt::Variant(valid);
        }
        return rt::Object::invoke(member, kind, args);
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class StepsWindow : public rt::Object, public document::PanelHost {
public:
    std::int32_t ID = 0;
    std::int32_t DocumentTypeID = 0;
    std::map<std::string, std::shared_ptr<FakePanel>> panels;

    // A name without a panel gives null. The map sorts by name, but the walks look up one name at
    // a time, so the order seen in the log is theirs and not the map's.
    rt::ObjectRef panelNamed(std::string_view name) const override {
        auto it = panels.find(std::string(name));
        return it == panels.end() ? nullptr : it->second;
    }
    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        static const rt::MemberTable t{rt::field("ID", &StepsWindow::ID),
                                       rt::field("DocumentTypeID", &StepsWindow::DocumentTypeID)};
        return t;
    }
};

// Form services that show panels by writing their names into the log.
class LoggingServices : public engine::FormServices {
public:
    LoggingServices(engine::Engine& e, std::vector<std::string>& log) : engine::FormServices(e), log_(&log) {}
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        // Only ShowPanel is taken over; everything else still reaches the real form services. The
        // panel's name is the second argument.
        if (rt::iequals(name, "ShowPanel")) {
            log_->push_back("ShowPanel " + rt::CStr(args.at(1)));
            return {};
        }
        return engine::FormServices::invoke(name, kind, args);
    }

private:
    std::vector<std::string>* log_;
};

class WindowSteps : public HostDatabase {
protected:
    void SetUp() override {
        HostDatabase::SetUp();
        // The services share the log with the panels, which is what lets the tests check that a
        // panel is shown before it is validated.
        eng->setFormServices(std::make_shared<LoggingServices>(*eng, log));
        document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
        window = std::make_shared<StepsWindow>();
    }
    // Adds a panel under its name, or replaces the one already there, and returns it so a test can
    // set the less common switches, such as failInValid, on it.
    std::shared_ptr<FakePanel> panel(const std::string& name, bool loaded, bool changed = false, bool valid = true) {
        auto p = std::make_shared<FakePanel>(name, log);
        p->loaded = loaded;
        p->changed = changed;
        p->valid = valid;
        window->panels[name] = p;
        return p;
    }
    rt::Variant w() { return rt::Variant(rt::ObjectRef(window)); }

    // Declared before the window, so it is destroyed after it and the panels never outlast the
    // list they point to.
    std::vector<std::string> log;
    std::shared_ptr<StepsWindow> window;
};

}  // namespace

TEST(PanelProtocol, GeneralPanelNameByDocumentType) {
    // Types 27, 11, 28, 31 and 52 have editors of their own; 0, 5 and 200 check that other types
    // fall back to "ucGeneral".
    const std::vector<std::pair<std::int32_t, std::string>> cases = {{27, "ucGeneralFinancial"},
                                                                     {11, "ucGeneralFinancialTransfer"},
                                                                     {28, "ucGeneralFinancialTransfer"},
                                                                     {31, "ucGeneralBEPayment"},
                                                                     {52, "ucGeneralBEPayment"},
                                                                     {0, "ucGeneral"},
                                                                     {5, "ucGeneral"},
                                                                     {200, "ucGeneral"}};
    for (const auto& [type, name] : cases) EXPECT_EQ(document::GetGeneralPanelName(type), name) << type;
}

TEST_F(WindowSteps, WalkOneAsksLoadedTaggedPanelsInWindowOrderAndStopsAtTheFirstRefusal) {
    // Both the editor and the extra fields would refuse, so the single log entry tells which one
    // was asked first. The order in which the panels are added here plays no part.
    panel("ucGeneral", true, false, false);
    panel("ucExtraFields", true, false, false);
    panel("ucPayment", true);
    panel("ucSummary", true);
    panel("ucBuyOrder", false, false, false);  // never loaded: not asked
    EXPECT_FALSE(document::ValidDataAllPanels(w()));
    // The extra fields come before the editor in the window; the walk ends there.
    EXPECT_EQ(log, (std::vector<std::string>{"ValidData ucExtraFields"}));

    // With both refusals lifted the walk runs to its end, and the log then shows the full order.
    log.clear();
    window->panels["ucExtraFields"]->valid = true;
    window->panels["ucGeneral"]->valid = true;
    EXPECT_TRUE(document::ValidDataAllPanels(w()));
    // The summary has no Tag and is never asked.
    EXPECT_EQ(log, (std::vector<std::string>{"ValidData ucExtraFields", "ValidData ucGeneral", "ValidData ucPayment"}));
}

TEST_F(WindowSteps, WalkOneShowsAnErrorWithThePanelName) {
    // An error raised inside a panel does not leave the walk. It becomes a refusal, and the
    // message is the error's text with the panel's name in parentheses.
    panel("ucGeneral", true)->failInValid = true;
    EXPECT_FALSE(document::ValidDataAllPanels(w()));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Fallo al validar (ucGeneral)");
    EXPECT_EQ(messages.last().title, "Validación");
}

TEST_F(WindowSteps, PeriodicalTemplateNeedsItsSettingsWhenThePanelIsNotLoaded) {
    // Type 200 is the one that brings in the periodical check; 40 is the document id the settings
    // row is looked up by.
    window->DocumentTypeID = 200;
    window->ID = 40;
    panel("ucGeneral", true);
    // The window carries no periodical panel: handled as one never loaded.
    EXPECT_FALSE(document::ValidDataAllPanels(w()));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que configurar las opciones del documento periodico");
    EXPECT_EQ(messages.last().title, "Documento");
    // The settings row is checked before the editor, which is not asked.
    EXPECT_TRUE(log.empty());

    // The row for document 40 is enough to pass, although the periodical panel is still absent.
    exec("INSERT INTO docDocumentPeriodical (DocumentID, ModuleID) VALUES (40, 21)");
    messages.clear();
    EXPECT_TRUE(document::ValidDataAllPanels(w()));
    EXPECT_EQ(messages.count(), 0u);

    // A loaded periodical panel is asked instead of the lookup.
    exec("DELETE FROM docDocumentPeriodical");
    // The row is gone again, so the walk can only succeed by asking the loaded panel in place of
    // the lookup. That panel also comes before the editor.
    panel("ucPeriodical", true);
    log.clear();
    EXPECT_TRUE(document::ValidDataAllPanels(w()));
    EXPECT_EQ(log, (std::vector<std::string>{"ValidData ucPeriodical", "ValidData ucGeneral"}));
}

TEST_F(WindowSteps, WalkTwoValidatesOnlyChangedLoadedPanelsShowingEach) {
    panel("ucGeneral", true, false, false);  // unchanged: not validated although it would refuse
    panel("ucPayment", true, true);
    panel("ucModuleFiles", false, true);                   // not loaded
    panel("ucSummary", true, true)->hasValidData = false;  // no ValidData: passed over
    EXPECT_TRUE(document::ValidChangedPanels(w()));
    // The summary is shown before the walk finds that it has no ValidData, so it leaves a
    // ShowPanel entry and nothing else. The unchanged editor is not even shown.
    EXPECT_EQ(log, (std::vector<std::string>{"ShowPanel ucSummary", "ShowPanel ucPayment", "ValidData ucPayment"}));

    log.clear();
    window->panels["ucPayment"]->valid = false;
    // Changed and loaded, so it would be shown and asked if the walk went on past the refusal.
    panel("ucCommissionPartner", true, true);
    EXPECT_FALSE(document::ValidChangedPanels(w()));
    // The refusing panel stays shown; later panels are not asked.
    EXPECT_EQ(log.back(), "ValidData ucPayment");
}

TEST_F(WindowSteps, WalkTwoTreatsAnErrorInsideValidDataAsARefusal) {
    // Both panels are changed and loaded. Only the first appears in the log, so the error ends the
    // walk as a plain refusal would, apart from the message it leaves.
    panel("ucGeneral", true, true)->failInValid = true;
    panel("ucPayment", true, true);
    EXPECT_FALSE(document::ValidChangedPanels(w()));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Fallo al validar (ucGeneral)");
    EXPECT_EQ(log, (std::vector<std::string>{"ShowPanel ucGeneral", "ValidData ucGeneral"}));
}

// ---- After save --------------------------------------------------------------------------------

namespace {

class AfterSave : public WindowSteps {
protected:
    void SetUp() override {
        WindowSteps::SetUp();
        accounting::registerAccountingLibrary();
        // The recorded calls and the voucher result belong to the library and not to the fixture,
        // so they are set to a known state before each test.
        accounting::clearRecordedCalls();
        accounting::setVoucherResult(1);
        frm = std::make_shared<document::frmMain>();
        frm->setModuleID(21);
        frm->ID = 6;
        // setDefault only inserts. Removing these two keys first leaves the test's own row as the
        // only one for each.
        exec("DELETE FROM engParameter WHERE [Key] IN ('AccountingActivated', 'AccountingManual')");
    }
    void TearDown() override {
        // Puts the result back for whatever test uses the library next, since a test here changes
        // it.
        accounting::setVoucherResult(1);
        WindowSteps::TearDown();
    }
    void setDefault(const std::string& key, const std::string& v) {
        exec("INSERT INTO engParameter ([Key], [Value]) VALUES (?, ?)", {rt::Variant(key), rt::Variant(v)});
    }
    std::shared_ptr<document::frmMain> frm;
};

}  // namespace

TEST_F(AfterSave, AsksForVouchersOnlyWhenAccountingIsOnForTheWindowsModule) {
    struct Case {
        const char* name;
        std::string activated, manual;
        std::int32_t id;
        std::vector<std::pair<std::int32_t, std::string>> switches;  // AccountingPoliza rows (module, value)
        bool asked;
    };
    // Vouchers are asked for only when the record has an id, accounting is "1", making them by
    // hand is "0" and the module's own switch is "1". Most other rows change one of these, so a
    // failure points to the condition that broke.
    const std::vector<Case> cases = {
        {"all on", "1", "0", 6, {{21, "1"}}, true},
        {"new record", "1", "0", 0, {{21, "1"}}, false},
        {"accounting off", "0", "0", 6, {{21, "1"}}, false},
        {"accounting empty", "", "0", 6, {{21, "1"}}, false},
        {"vouchers by hand", "1", "1", 6, {{21, "1"}}, false},
        {"switch off", "1", "0", 6, {{21, "0"}}, false},
        {"no switch row", "1", "0", 6, {}, false},
        // The first row of the key belongs to another module: this module's row decides.
        {"another module on, this off", "1", "0", 6, {{20, "1"}, {21, "0"}}, false},
        {"another module off, this on", "1", "0", 6, {{20, "0"}, {21, "1"}}, true},
    };
    for (const Case& c : cases) {
        // The settings are rows in the database and would pile up from case to case, so both
        // tables are cleared of these keys first.
        exec("DELETE FROM engParameter WHERE [Key] IN ('AccountingActivated', 'AccountingManual')");
        exec("DELETE FROM engModuleParameter WHERE ParameterKey = 'AccountingPoliza'");
        setDefault("AccountingActivated", c.activated);
        setDefault("AccountingManual", c.manual);
        // Rows go in as listed, so in the last two cases module 20's row comes before that of
        // module 21, the window's own.
        for (const auto& [module, v] : c.switches) parameter(module, "AccountingPoliza", v);
        accounting::clearRecordedCalls();
        frm->ID = c.id;
        frm->ExecuteAfterSave();
        const auto calls = accounting::recordedCalls();
        // When asked, the library is first handed the engine and then called with the record's id,
        // here 6. The order of the two entries is part of the check.
        if (c.asked)
            EXPECT_EQ(calls, (std::vector<std::string>{"BaltrumLib = BaltrumLib", "CrearPolizasDocumento(6)"}))
                << c.name;
        else
            EXPECT_TRUE(calls.empty()) << c.name;
        EXPECT_EQ(messages.count(), 0u) << c.name;
    }
}

TEST_F(AfterSave, TellsTheHostFormOnlyWhenVouchersWereMade) {
    setDefault("AccountingActivated", "1");
    setDefault("AccountingManual", "0");
    parameter(21, "AccountingPoliza", "1");
    std::vector<std::string> refreshed;
    // Stands in for the host form and writes down the name of whatever member is called, so a call
    // other than RefreshGrid would show too.
    class HostForm : public rt::Object {
    public:
        explicit HostForm(std::vector<std::string>& l) : log(&l) {}
        std::vector<std::string>* log;
        std::string className() const override { return "frmCorvane"; }
        rt::Variant invoke(std::string_view name, rt::CallKind, rt::Args&) override {
            log->push_back(std::string(name));
            return {};
        }
    };
    frm->frmCorvane = std::make_shared<HostForm>(refreshed);
    // With a result of 0 the step still runs but the host form is not told. With 3 it is told
    // once, not once for each voucher.
    accounting::setVoucherResult(0);
    frm->ExecuteAfterSave();
    EXPECT_TRUE(refreshed.empty());
    accounting::setVoucherResult(3);
    frm->ExecuteAfterSave();
    EXPECT_EQ(refreshed, (std::vector<std::string>{"RefreshGrid"}));
}

// ---- Close services ------------------------------------------------------------------------------

TEST_F(WindowSteps, CloudSyncOfAChangedDocumentByTheModuleParameter) {
    kr22::registerCloudSync();
    struct Case {
        std::string value;
        std::vector<std::string> calls;
        bool message;
    };
    // The text is split at the first point: "Ventas.dbo.Documentos" gives database "Ventas" and
    // table "dbo.Documentos". Empty text and "0" mean no sync and stay silent, while a name
    // without a point gets the message and no call.
    const std::vector<Case> cases = {
        {"", {}, false},
        {"0", {}, false},  // a module without the parameter
        {"Ventas.Documentos", {"conn = Connection", "SyncDocumentToAzure(12, 21, Ventas, Documentos)"}, false},
        {"Ventas.dbo.Documentos", {"conn = Connection", "SyncDocumentToAzure(12, 21, Ventas, dbo.Documentos)"}, false},
        {"Ventas", {}, true},
    };
    for (const Case& c : cases) {
        // Both records last longer than one pass of the loop, so they are emptied before each
        // case.
        kr22::clearRecordedCalls();
        messages.clear();
        // 12 is the record and 21 the module; they come back in that order as the first two
        // arguments of the recorded sync.
        document::SyncChangedDocument(c.value, 12, 21);
        EXPECT_EQ(kr22::recordedCalls(), c.calls) << c.value;
        if (c.message) {
            ASSERT_EQ(messages.count(), 1u) << c.value;
            EXPECT_EQ(messages.last().text,
                      "Tiene que especificar el parametro de sincronización con Azure de la "
                      "forma siguiente: DBName.TableName");
            EXPECT_EQ(messages.last().title, "Sincronización con Azure");
        } else {
            EXPECT_EQ(messages.count(), 0u) << c.value;
        }
    }
}

TEST_F(WindowSteps, PurgeRemovesOnlyTheUnboundAttachmentsThisWindowStaged) {
    // 1 and 2: staged by this window; 3: staged by another window of the same user; 4: another
    // user's; 5: staged here, then saved with its record.
    exec(
        "INSERT INTO engModuleFile (ModuleFileID, ModuleID, ID, FileName, CreatedBy) VALUES "
        "(1, 0, 0, 'mine.pdf', 1), (2, 0, 0, 'mine.xml', 1), (3, 0, 0, 'other-window.pdf', 1), "
        "(4, 0, 0, 'other-user.pdf', 2), (5, 21, 6, 'saved.pdf', 1)");
    // Being in the list is not enough. Row 4 stays because another user created it and row 5
    // because it is now bound to module 21 and record 6. Row 3 could be deleted by its contents
    // but was not listed.
    document::DeleteUnsavedModuleFiles({1, 2, 4, 5});
    EXPECT_EQ(value("SELECT GROUP_CONCAT(ModuleFileID) FROM (SELECT ModuleFileID FROM engModuleFile "
                    "ORDER BY ModuleFileID)"),
              "3,4,5");
    // An empty list must delete nothing. Row 3 is still unbound and belongs to the same user, so a
    // purge that ignored the list would bring the count down to 2.
    document::DeleteUnsavedModuleFiles({});
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleFile"), 3);
}
