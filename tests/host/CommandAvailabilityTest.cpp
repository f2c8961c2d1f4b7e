// Which commands of the host's list can run now: asked without running anything, and answered
// from what each command calls, so that the answer follows the subsystems as they are plugged in.
#include <gtest/gtest.h>

#include <string>

#include "HostTestSupport.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/InstallHost.h"
#include "host/StatusTools.h"
#include "support/ScopedTools.h"
#include "support/ServiceStandIns.h"

using hosttest::HostDatabase;

namespace {

// Each test plugs procedures in or takes them away and asks whether a command can run, directly
// and, for the plugged commands, also through the class. The fixture starts without any tool and
// puts the host's own services back at the end, because both registries are shared by the process.
// The commands in the table are also executed, to show that the answer and the actual run agree.
// This counter is how a plugged procedure reports that it ran.
int procedureCalls = 0;

using document::commands::registerTool;
using document::commands::ToolRequest;

// A command of the host's list and how to plug in what it calls.
struct Plugged {
    const char* command;
    // A plain function pointer, so the lambdas in the table cannot capture anything; that is why
    // the count is kept at namespace level.
    void (*plug)();
};

void countingTool(const char* name) {
    registerTool(name, [](const ToolRequest&) { ++procedureCalls; });
}

const Plugged kPlugged[] = {
    {"GenerateCFD", [] { countingTool("GenerateCFD"); }},
    {"CancelMultipleDocumentyTimbrar", [] { countingTool("CancelMultipleDocumentyTimbrar"); }},
    {"ExportEstadoDeCuentaProveedor", [] { countingTool("ExportEstadoDeCuentaProveedor"); }},
    {"MassiveDelivery", [] { countingTool("MassiveDelivery"); }},
    {"ImportPDFSATEmitidos", [] { countingTool("ImportPDFSATEmitidos"); }},
    {"UpdateCashFlow",
     [] {
         // Counts the call and returns false in one expression, since the raised count is never
         // below zero.
         document::services().set<finance::CashFlowService>(
             std::make_shared<testsupport::CashFlowFn>([](const std::string&) { return ++procedureCalls < 0; }));
         // Needed for the command to be available, but left uncounted so that one run of
         // UpdateCashFlow still adds up to 1.
         registerTool("GenerateCashFlow", [](const ToolRequest&) {});
     }},
};

class CommandAvailability : public HostDatabase {
protected:
    // Searches all recorded messages, not just the last, because a command may show others as
    // well.
    bool toldNotAvailable() const {
        for (const auto& m : messages.entries())
            if (m.text == document::kNotAvailableText) return true;
        return false;
    }
    // No area's service installed; the host's own services stay, as in a library whose other
    // areas are not installed.
    static void clearServices() {
        // The order matters: clearing removes the host's services too, and installHost then brings
        // those back.
        document::services().clear();
        document::installHost();
    }
    void SetUp() override {
        HostDatabase::SetUp();
        testsupport::clearAllTools();
    }
    void TearDown() override {
        clearServices();
        testsupport::clearAllTools();
        HostDatabase::TearDown();
    }
};

TEST_F(CommandAvailability, UnavailableWhileTheProcedureIsEmptyAndAvailableOncePluggedIn) {
    const rt::Variant m = mainFor(21);
    rt::letProperty(m, "AllIDs", rt::Variant("6"));
    for (const Plugged& c : kPlugged) {
        // Undoes the plug of the previous pass, so each command starts with nothing to call.
        clearServices();
        testsupport::clearAllTools();
        // The free function and the class member are asked side by side and have to give the same
        // answer.
        EXPECT_FALSE(document::CommandAvailableWithoutWindow(c.command)) << c.command;
        EXPECT_FALSE(rt::CBool(rt::callMethod(m, "CommandAvailable", {rt::Variant(c.command)}))) << c.command;
        // Run, it says what the query said.
        messages.clear();
        rt::callMethod(m, "ExecuteFunction", {rt::Variant(c.command)});
        EXPECT_TRUE(toldNotAvailable()) << c.command;

        c.plug();
        EXPECT_TRUE(document::CommandAvailableWithoutWindow(c.command)) << c.command;
        EXPECT_TRUE(rt::CBool(rt::callMethod(m, "CommandAvailable", {rt::Variant(c.command)}))) << c.command;
        messages.clear();
        // Set to zero after the queries and just before the run, so the 1 expected below comes
        // from the execution.
        procedureCalls = 0;
        rt::callMethod(m, "ExecuteFunction", {rt::Variant(c.command)});
        EXPECT_FALSE(toldNotAvailable()) << c.command;
        EXPECT_EQ(procedureCalls, 1) << c.command;
    }
}

TEST_F(CommandAvailability, ACommandNeedsEveryProcedureItCalls) {
    // First the service without the tool, then the tool without the service: either half alone
    // leaves the command unavailable.
    document::services().set<finance::CashFlowService>(
        std::make_shared<testsupport::CashFlowFn>([](const std::string&) { return false; }));
    EXPECT_FALSE(document::CommandAvailableWithoutWindow("UpdateCashFlow"));
    // Without this the service would still be there and the second half would find both parts
    // present.
    clearServices();
    registerTool("GenerateCashFlow", [](const ToolRequest&) {});
    EXPECT_FALSE(document::CommandAvailableWithoutWindow("UpdateCashFlow"));
}

TEST_F(CommandAvailability, TheDispatchersOwnWorkWindowCommandsAndUnknownNames) {
    clearServices();
    const struct {
        const char* command;
        bool available;
    } cases[] = {
        {"EditAuthorized1", true},  // the dispatcher's own work
        {"ActivateMultipleDocument", true},
        {"UpdateDocumentPeriodical", true},
        {"generatecfd", false},  // names compare without regard to case
        {"Save", false},         // needs the document window
        {"OpenSummary", false},
        {"NoSuchCommand", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(document::CommandAvailableWithoutWindow(c.command), c.available) << c.command;
    // The same command was refused in the table above under another spelling; with the tool
    // registered, upper case finds it.
    registerTool("GenerateCFD", [](const ToolRequest&) {});
    EXPECT_TRUE(document::CommandAvailableWithoutWindow("GENERATECFD"));
}

TEST_F(CommandAvailability, ChangingTheStatusNeedsTheStatusDialog) {
    // Setting a service returns the one it replaces, which is kept so that the last line can put
    // it back.
    auto previous = document::services().set<document::StatusDialogService>(nullptr);
    EXPECT_FALSE(document::CommandAvailableWithoutWindow("ChangeDocumentStatus"));
    // The dialog offers no status. Its presence is enough for the query, whatever it would answer.
    document::services().set<document::StatusDialogService>(std::make_shared<testsupport::StatusDialogFn>(
        [](const std::string&) { return std::optional<std::int32_t>(); }));
    EXPECT_TRUE(document::CommandAvailableWithoutWindow("ChangeDocumentStatus"));
    document::services().set<document::StatusDialogService>(std::move(previous));
}

}  // namespace
