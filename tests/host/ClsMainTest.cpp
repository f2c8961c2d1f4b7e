// The host's view of "Document.clsMain": created through the class registry and called
// late-bound, as the suite's host calls it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/clsModuleParameters.h"
#include "model/HTMLReportSource.h"
#include "platform/report/HTMLReport.h"
#include "runtime/Error.h"
#include "support/ScopedTools.h"
#include "support/ServiceStandIns.h"

using hosttest::HostDatabase;

namespace {

// The tests drive the class by member name, as a late-bound caller would, and check returned
// values, error numbers, messages and the process-wide module state. Most begin with mainFor,
// which sets the engine before the module because setting the module looks up its parameters;
// newMain gives an instance without an engine. Windows, command dispatch and printing are replaced
// by lambdas installed as services, which record what reaches them. This helper returns a failure
// as a result, whereas rt::callMethod and the property helpers are used where success is expected.
rt::CallResult call(const rt::Variant& target, const char* name, rt::CallKind kind, rt::Args args = {}) {
    return rt::tryInvoke(target, name, kind, args);
}

std::string text(const rt::Variant& target, const char* name) { return rt::CStr(rt::getProperty(target, name)); }

// A stand-in of a document window: its record id and its module parameters.
class FakeWindow : public rt::Object {
public:
    std::int32_t ID = 0;
    std::shared_ptr<document::clsModuleParameters> parameters = std::make_shared<document::clsModuleParameters>();
    // The window does not act on this itself; the dispatcher lambda of the test reads it when
    // "Exit" arrives.
    bool cancelsClose = false;
    std::string className() const override { return "frmMain"; }
    // Answers the two names that the instance's DocumentID and DocRecipient members depend on,
    // whatever their case. Any other name goes to the base class.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (rt::iequals(name, "ID")) return rt::Variant(ID);
        if (rt::iequals(name, "ModuleParameters")) return rt::Variant(rt::ObjectRef(parameters));
        return rt::Object::invoke(name, kind, args);
    }
};

// Installs window hooks and a dispatcher for one test and takes them away afterwards.
struct ScopedHooks {
    ScopedHooks() = default;
    // Services outlive a test, so the window service is removed and the standard dispatcher
    // installed again. Tests declare this object before their scoped services: locals are
    // destroyed in reverse order, so this runs last and has the final word.
    ~ScopedHooks() {
        document::services().set<document::DocumentWindowService>(nullptr);
        document::installCommandDispatcher();
    }
};

}  // namespace

TEST_F(HostDatabase, ModuleChoosesTheTableAndKeyOfItsDocumentType) {
    struct Case {
        const char* type;  // nullptr: the module has no DocumentTypeID
        const char* table;
        const char* key;
    };
    // Seven types lead to the financial table; 27, 5 and a module with no type at all fall to
    // docDocument.
    const Case cases[] = {
        {"11", "docFinancialOperation", "FinancialOperationID"},
        {"28", "docFinancialOperation", "FinancialOperationID"},
        {"31", "docFinancialOperation", "FinancialOperationID"},
        {"32", "docFinancialOperation", "FinancialOperationID"},
        {"42", "docFinancialOperation", "FinancialOperationID"},
        {"51", "docFinancialOperation", "FinancialOperationID"},
        {"52", "docFinancialOperation", "FinancialOperationID"},
        {"27", "docDocument", "DocumentID"},
        {"5", "docDocument", "DocumentID"},
        {nullptr, "docDocument", "DocumentID"},
    };
    // Each case gets a module id of its own, 9001 to 9010, so the parameter of one case cannot be
    // read by the next.
    std::int32_t module = 9000;
    for (const Case& c : cases) {
        ++module;
        if (c.type) parameter(module, "DocumentTypeID", c.type);
        // Start from the other table, so that each case has to set both.
        document::moduleState().TableName = "x";
        document::moduleState().PrimaryKey = "y";
        // Table and key are chosen while ModuleID is being set inside mainFor, so nothing more has
        // to be called before reading them.
        const rt::Variant m = mainFor(module);
        EXPECT_EQ(text(m, "TableName"), c.table) << (c.type ? c.type : "none");
        EXPECT_EQ(text(m, "PrimaryKey"), c.key) << (c.type ? c.type : "none");
    }
}

TEST_F(HostDatabase, ModuleBeforeTheEngineFailsBackAndKeepsTheOldTable) {
    ScopedHooks hooks;
    std::vector<std::int32_t> dispatchedModules;
    auto dispatcher = testsupport::scoped<document::CommandDispatchService, testsupport::CommandDispatchFn>(
        [&](const rt::ObjectRef&, const std::string&, std::int32_t module) { dispatchedModules.push_back(module); });
    // No BaltrumLib is set on this instance, so the lookup of the document type has no engine to
    // ask.
    const rt::Variant m = newMain();
    rt::letProperty(m, "TableName", rt::Variant("docDocument"));
    rt::letProperty(m, "PrimaryKey", rt::Variant("DocumentID"));

    const rt::CallResult r = call(m, "ModuleID", rt::CallKind::Let, {rt::Variant(248)});
    EXPECT_FALSE(r.ok);
    // The failure reaches the caller as a number, not as a C++ exception, because the helper goes
    // through tryInvoke.
    EXPECT_EQ(r.errorNumber, rt::err::ObjectVariableNotSet);
    EXPECT_EQ(text(m, "TableName"), "docDocument");
    // The module itself was stored before the lookup failed.
    rt::callMethod(m, "ExecuteFunction", {rt::Variant("Anything")});
    EXPECT_EQ(dispatchedModules, std::vector<std::int32_t>{248});
}

TEST_F(HostDatabase, PrimaryKeyComesFromTheModuleParameterWhenSetButTableNameNever) {
    parameter(9100, "DocumentTypeID", "5");
    parameter(9100, "PrimaryKey", "MyKey");
    parameter(9100, "TableName", "myTable");
    const rt::Variant m = mainFor(9100);
    // The module's own PrimaryKey parameter wins over the key that document type 5 would give,
    // which is DocumentID.
    EXPECT_EQ(text(m, "PrimaryKey"), "MyKey");
    // The TableName parameter is present with myTable, yet the property follows the document type
    // alone.
    EXPECT_EQ(text(m, "TableName"), "docDocument");
    // Writing the property changes the stored state but not what is read back while the parameter
    // exists: the state holds "Other" and the property still gives "MyKey".
    rt::letProperty(m, "PrimaryKey", rt::Variant("Other"));
    EXPECT_EQ(text(m, "PrimaryKey"), "MyKey");
    EXPECT_EQ(document::moduleState().PrimaryKey, "Other");
}

TEST_F(HostDatabase, RefreshGridReadsTheFlagWithoutClearingIt) {
    const rt::Variant m = mainFor(21);
    // Any nonzero number counts as set. With 7 the call returns true and the property still reads
    // 7, not 1 or -1, so the caller has to reset the flag itself.
    for (std::int32_t v : {1, -1, 0, 7}) {
        rt::letProperty(m, "MustRefreshList", rt::Variant(v));
        EXPECT_EQ(rt::CBool(rt::callMethod(m, "RefreshGrid")), v != 0) << v;
        EXPECT_EQ(rt::CLng(rt::getProperty(m, "MustRefreshList")), v);
    }
}

TEST(HostBridge, CfdiDocumentTypes) {
    for (std::int32_t t : {5, 6, 7, 8, 12, 13, 63}) EXPECT_TRUE(document::IsCFDDocumentType(t)) << t;
    // Neighbours of the accepted values are included, such as 9, 11 and 64, along with zero and a
    // negative number.
    for (std::int32_t t : {0, 1, 2, 3, 9, 11, 27, 64, -5}) EXPECT_FALSE(document::IsCFDDocumentType(t)) << t;
}

TEST_F(HostDatabase, VersionAndCatalogueNeedNoEngine) {
    const rt::Variant m = newMain();
    EXPECT_EQ(text(m, "DLLVersion"), "2.1.3");
    // An entry opens with the table and the condition that identifies its row, followed by
    // comma-separated assignments. Names in braces, such as {Tab1}, stand where an id belongs, so
    // the text carries no fixed id.
    EXPECT_EQ(rt::CStr(rt::callMethod(m, "AffectDB", {rt::Variant(std::int16_t{70})})),
              "Table=engRibbonGroup WHERE RibbonTabID={Tab1} AND GroupOrder=0, {Group1}=RibbonGroupID, "
              "RibbonTabID={Tab1}, GroupCaption=Archivos, GroupOrder=0, ShowOptionButton=-1");
    // The upper bound is the same 288 that the catalogue tests count as inserted rows; the two
    // must change together.
    for (int i = 1; i <= 288; ++i)
        EXPECT_FALSE(rt::CStr(rt::callMethod(m, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))})).empty()) << i;
    // Outside 1 to 288, and even beyond a 16-bit number, the text is empty and nothing fails.
    for (rt::Variant i : {rt::Variant(0), rt::Variant(289), rt::Variant(-1), rt::Variant(32767), rt::Variant(40000)}) {
        const rt::CallResult r = call(m, "AffectDB", rt::CallKind::Method, {i});
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(rt::CStr(r.value), "");
    }
}

TEST_F(HostDatabase, OneFolioServiceServesTheWholeProcess) {
    parameter(9200, "DocumentTypeID", "5");
    const rt::Variant first = mainFor(9200);
    // Kept as a reference to compare by identity: the later checks ask for the same object, not
    // for an equal one.
    const rt::ObjectRef service = document::moduleState().QTVMain;
    ASSERT_TRUE(service);
    // A second instance, with or without its own BaltrumLib, keeps the service and its engine.
    const rt::Variant second = newMain();
    EXPECT_EQ(document::moduleState().QTVMain, service);
    rt::setProperty(second, "BaltrumLib", rt::Variant(rt::ObjectRef(recording)));
    EXPECT_EQ(document::folioService(), service);
    exec("INSERT INTO docDocument (DocumentID, ModuleID, FolioPrefix, Folio) VALUES (1, 9200, 'A', '41')");
    rt::Args args{rt::Variant(9200), rt::Variant("A"), rt::Variant(0)};
    // Folios are stored as text, but the next one is worked out as a number: '41' for module 9200
    // and prefix A gives 42.
    EXPECT_EQ(rt::CStr(rt::callMethod(rt::Variant(service), "GetNextFolio", args)), "42");
}

TEST_F(HostDatabase, HtmlReportIsSharedAndEmptiedWhenAnInstanceEnds) {
    // The suite's own component is there, handed the engine.
    {
        const rt::Variant m = mainFor(21);
        const rt::ObjectRef shipped = document::GetHTMLReport();
        ASSERT_TRUE(std::dynamic_pointer_cast<report::HTMLReport>(shipped));
        EXPECT_EQ(std::dynamic_pointer_cast<report::HTMLReport>(shipped)->BaltrumLib.obj(), rt::ObjectRef(recording));
        // The library's records print through this same object.
        EXPECT_EQ(model::sharedHTMLReport(), shipped);
    }
    // A stand-in component records the engine it is given.
    class Report : public rt::Object {
    public:
        rt::Variant engine;
        std::string className() const override { return "clsMain"; }
        rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
            // Only an object assignment of the engine is recorded; a read or a plain value
            // assignment goes on to the base class.
            if (rt::iequals(name, "BaltrumLib") && kind == rt::CallKind::Set) {
                engine = args.at(0);
                return {};
            }
            return rt::Object::invoke(name, kind, args);
        }
    };
    rt::registerClass("BaltrumHTMLReport.clsMain", [] { return rt::ObjectRef(std::make_shared<Report>()); });
    rt::Variant a = mainFor(21);
    // This instance is never given an engine. The report still receives the one set through the
    // first instance.
    rt::Variant b = newMain();
    const rt::ObjectRef report = document::GetHTMLReport();
    EXPECT_EQ(document::GetHTMLReport(), report);
    EXPECT_EQ(std::dynamic_pointer_cast<Report>(report)->engine.obj(), rt::ObjectRef(recording));
    b = rt::Variant();  // releasing either instance empties the shared object
    EXPECT_FALSE(document::moduleState().HTMLReport);
    // The local reference keeps the old report alive, so the new object cannot share its address
    // and the comparison is meaningful.
    EXPECT_NE(document::GetHTMLReport(), report);
    // The suite's component is put back for the later tests of this process.
    document::releaseHTMLReport();
    report::registerHTMLReport();
}

TEST_F(HostDatabase, CommandsGoToTheDispatcherWithoutAWindowAndUnknownOnesDoNothing) {
    const rt::Variant m = mainFor(21);
    // No dispatcher yet: every command is unknown and the call succeeds doing nothing.
    EXPECT_TRUE(call(m, "ExecuteFunction", rt::CallKind::Method, {rt::Variant("NoSuchCommand")}).ok);
    EXPECT_EQ(messages.count(), 0u);

    ScopedHooks hooks;
    struct Seen {
        bool hadWindow;
        std::string name;
        std::int32_t module;
    };
    std::vector<Seen> seen;
    auto dispatcher = testsupport::scoped<document::CommandDispatchService, testsupport::CommandDispatchFn>(
        [&](const rt::ObjectRef& form, const std::string& name, std::int32_t module) {
            // Recorded before the error is raised, so a failing command is listed too.
            seen.push_back({form != nullptr, name, module});
            if (name == "Broken") rt::raise(rt::err::ApplicationDefined, "falló");
        });
    rt::callMethod(m, "ExecuteFunction", {rt::Variant("CopyToInvoice")});
    // An ASSERT, because the lines below index the first element and would read past the end of an
    // empty vector.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].hadWindow);
    EXPECT_EQ(seen[0].name, "CopyToInvoice");
    // The host passes only the command name; the module number is added from what ModuleID stored.
    EXPECT_EQ(seen[0].module, 21);
    // An error of the command fails back to the host.
    const rt::CallResult r = call(m, "ExecuteFunction", rt::CallKind::Method, {rt::Variant("Broken")});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorDescription, "falló");
}

TEST_F(HostDatabase, WindowMembersWithoutTheDocumentWindow) {
    const rt::Variant m = mainFor(21);
    const rt::CallResult open = call(m, "OpenForm", rt::CallKind::Method, {rt::Variant(0)});
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(open.errorNumber, document::kWindowNotAvailable);
    EXPECT_EQ(open.errorDescription, document::kWindowNotAvailableText);
    EXPECT_FALSE(call(m, "OpenNewFormBasedOn", rt::CallKind::Method, {rt::Variant(3)}).ok);
    // Neither failed attempt to open a window is counted.
    EXPECT_EQ(rt::CLng(rt::getProperty(m, "NbrFormsOpened")), 0);
    // Before any window: the window's members fail back with 91.
    for (const char* member : {"DocumentID", "DocRecipient"})
        EXPECT_EQ(call(m, member, rt::CallKind::Get).errorNumber, rt::err::ObjectVariableNotSet) << member;
    EXPECT_EQ(call(m, "BCLClosed", rt::CallKind::Method).errorNumber, rt::err::ObjectVariableNotSet);
}

TEST_F(HostDatabase, WindowMembersReadTheInstancesWindow) {
    ScopedHooks hooks;
    auto window = std::make_shared<FakeWindow>();
    window->ID = 77;
    // Stands in for opening a window: it returns the one prepared above and checks what the
    // instance passes on. The host gave only an id, so the tab has to arrive as a missing
    // argument, not as an empty value.
    auto windows = testsupport::scoped<document::DocumentWindowService, testsupport::OpenFormFn>(
        [&](document::clsMain&, std::int32_t ID, const rt::Variant& tab, bool, std::int32_t) {
            EXPECT_EQ(ID, 77);
            EXPECT_TRUE(tab.isMissing());
            return rt::ObjectRef(window);
        });
    // The window's "Exit" closes it unless it cancels; a close that goes ahead sets the flag.
    auto dispatcher = testsupport::scoped<document::CommandDispatchService, testsupport::CommandDispatchFn>(
        [&](const rt::ObjectRef& form, const std::string& name, std::int32_t) {
            // The comparison with the window also checks that "Exit" is sent with the instance's
            // own form.
            if (name == "Exit" && form == window && !window->cancelsClose) document::moduleState().FormClosed = true;
        });
    const rt::Variant m = mainFor(21);
    // From here the instance holds the window, and the members that failed without one can answer.
    rt::callMethod(m, "OpenForm", {rt::Variant(77)});
    EXPECT_EQ(rt::CLng(rt::getProperty(m, "DocumentID")), 77);

    // A module without DocRecipient reads 0, and the key is added with "0".
    EXPECT_EQ(rt::CLng(rt::getProperty(m, "DocRecipient")), 0);
    ASSERT_EQ(window->parameters->Count(), 1);
    // Changed directly in the window's parameters; the next read gives 2, so the earlier 0 was not
    // kept by the instance.
    window->parameters->Item(rt::Variant("DocRecipient"))->ParameterValue = "2";
    EXPECT_EQ(rt::CLng(rt::getProperty(m, "DocRecipient")), 2);

    // Another window closed earlier; this one refuses to close: BCLClosed says so.
    document::moduleState().FormClosed = true;
    window->cancelsClose = true;
    // The flag was already true when the call began. A false answer is possible only if it is
    // cleared before "Exit" is dispatched, otherwise the earlier close would be reported as this
    // one.
    EXPECT_FALSE(rt::CBool(rt::callMethod(m, "BCLClosed")));
    window->cancelsClose = false;
    EXPECT_TRUE(rt::CBool(rt::callMethod(m, "BCLClosed")));
}

TEST_F(HostDatabase, ToolsOfLaterSubsystemsTellTheUserTheyAreNotAvailable) {
    const rt::Variant m = mainFor(21);
    const struct {
        const char* member;
        rt::Args args;
    } cases[] = {
        {"AlertsForPaymentReceivable", {}}, {"AbrirRepresentacionGrafica", {rt::Variant(5)}},
        {"ImportarXMLEmitidos", {}},        {"ImportarXMLRecibidos", {}},
        {"ImportarSaldosIniciales", {}},
    };
    for (const auto& c : cases) {
        // Cleared for each member, so that the count of one below belongs to the current call.
        messages.clear();
        // An unavailable tool is not a failure to the caller: the call succeeds and the user is
        // told by a message.
        EXPECT_TRUE(call(m, c.member, rt::CallKind::Method, c.args).ok) << c.member;
        ASSERT_EQ(messages.count(), 1u) << c.member;
        EXPECT_EQ(messages.last().title, document::kNotAvailableTitle);
        EXPECT_EQ(messages.last().text, document::kNotAvailableText);
        EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    }
}

TEST_F(HostDatabase, ImportOfIssuedXmlShowsTheToolsErrorUnderItsOwnTitle) {
    ScopedHooks hooks;
    testsupport::ScopedTools tools;
    // The host's member and the tool behind it have different names: ImportarXMLEmitidos runs the
    // tool registered here.
    document::commands::registerTool("ConciliateSATXMLEmitidos", [](const document::commands::ToolRequest&) {
        rt::raise(rt::err::PathFileAccess, "No se encontró la carpeta");
    });
    const rt::Variant m = mainFor(21);
    // Unlike an error under ExecuteFunction, which goes back to the host, this one is caught and
    // shown, and the call itself succeeds.
    EXPECT_TRUE(call(m, "ImportarXMLEmitidos", rt::CallKind::Method).ok);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "ImportarXMLEmitidos");
    EXPECT_EQ(messages.last().text, "No se encontró la carpeta");
}

namespace {

// The printed representation's entry takes the register id by reference: the host's argument
// receives the id the print ended with, and the path goes on unchanged.
TEST_F(HostDatabase, TheRepresentationsRegisterIdComesBackInTheHostsArgument) {
    ScopedHooks hooks;
    std::vector<std::string> asked;
    auto print = testsupport::scoped<cfdi::PrintedRepresentationService, testsupport::PrintedRepresentationFn>(
        [&](std::int32_t& id, const std::string& path) {
            // Noted before the id is overwritten, so the list holds the ids that came in, 0 and 7,
            // not 15.
            asked.push_back(std::to_string(id) + "|" + path);
            id = 15;
        });
    const rt::Variant m = mainFor(21);
    const rt::ObjectRef host = m.obj();
    rt::Args args{rt::Variant(0), rt::Variant("/tmp/a.xml")};
    // Called on the object with a named argument list, since the helper at the top takes its
    // arguments by value and the 15 would be written to a copy.
    host->invoke("AbrirRepresentacionGrafica", rt::CallKind::Method, args);
    EXPECT_EQ(rt::CLng(args[0]), 15);
    // The path is left out here; the print then receives an empty one, recorded as "7|".
    rt::Args onlyId{rt::Variant(7)};
    host->invoke("AbrirRepresentacionGrafica", rt::CallKind::Method, onlyId);
    EXPECT_EQ(asked, (std::vector<std::string>{"0|/tmp/a.xml", "7|"}));
    EXPECT_TRUE(messages.entries().empty());
}

}  // namespace
