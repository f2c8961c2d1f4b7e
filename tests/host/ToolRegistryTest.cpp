// The registry of list tools: names compare without regard to case, a second registration
// replaces the first, an empty tool removes the name, and running a name nobody registered tells
// the user it is not available yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/HostHooks.h"
#include "host/ToolRegistry.h"
#include "support/ScopedTools.h"

using document::commands::findTool;
using document::commands::registeredTools;
using document::commands::registerTool;
using document::commands::runTool;
using document::commands::ToolRequest;
using hosttest::HostDatabase;

namespace {

// The three registrations leave two entries, because the first two names differ only in case.
TEST_F(HostDatabase, ToolsAreFoundByNameInAnyCaseAndReplacedOrRemoved) {
    testsupport::ScopedTools tools(true);
    std::vector<std::string> ran;
    registerTool("RackIN", [&](const ToolRequest& r) { ran.push_back("first " + std::to_string(r.ModuleID)); });
    // The replacement also takes over the listed spelling: registeredTools() then gives "rackin",
    // not "RackIN", and running the tool with module 21 records only "second 21".
    registerTool("rackin", [&](const ToolRequest& r) { ran.push_back("second " + std::to_string(r.ModuleID)); });
    registerTool("RackOUT", [&](const ToolRequest&) { ran.push_back("out"); });
    EXPECT_EQ(registeredTools(), (std::vector<std::string>{"rackin", "RackOUT"}));
    ASSERT_NE(findTool("RACKIN"), nullptr);
    EXPECT_TRUE(runTool("RackIn", ToolRequest{{}, 21}));
    EXPECT_EQ(ran, std::vector<std::string>{"second 21"});
    // An empty function is the way to unregister. The name is matched without case here too, so
    // "RACKOUT" removes "RackOUT".
    registerTool("RACKOUT", {});
    EXPECT_EQ(findTool("RackOUT"), nullptr);
    EXPECT_EQ(registeredTools(), std::vector<std::string>{"rackin"});
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(HostDatabase, RunningAToolNobodyRegisteredSaysItIsNotAvailableYet) {
    testsupport::ScopedTools tools(true);
    // An unknown name makes runTool return false and leaves exactly one message, so the caller has
    // nothing more to tell the user.
    EXPECT_FALSE(runTool("DispersarNomina"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, document::kNotAvailableTitle);
    EXPECT_EQ(messages.last().text, document::kNotAvailableText);
}

TEST_F(HostDatabase, ScopedToolsPutsBackWhatWasRegistered) {
    // Registered before the scope opens, so the scope has something to hide and to bring back.
    registerTool("SincronizarPoliza", [](const ToolRequest&) {});
    {
        testsupport::ScopedTools tools(true);
        EXPECT_EQ(findTool("SincronizarPoliza"), nullptr);
        registerTool("RackIN", [](const ToolRequest&) {});
    }
    EXPECT_NE(findTool("SincronizarPoliza"), nullptr);
    EXPECT_EQ(findTool("RackIN"), nullptr);
    // The registry outlives the test, so this entry, made outside any ScopedTools, has to be
    // removed by hand or later tests would find it.
    registerTool("SincronizarPoliza", {});
}

}  // namespace
