// What the library builds and what the README says it does not: every command of the command
// table either runs its own work, finds what it needs installed once the library is loaded, or is
// named in the README's list of tools not built yet; and every name on that list is still unbuilt.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "host/CommandTable.h"
#include "host/ToolRegistry.h"

namespace {

// The names of the README's "Tools not built yet" section, one `Name` a line (none when every
// tool is built and the section is gone). A section that lists nothing is a reading fault.
std::set<std::string> readmeNotBuilt() {
    std::ifstream in(PROJECT_README);
    EXPECT_TRUE(in) << PROJECT_README;
    std::set<std::string> names;
    const std::regex item(R"(^\s+- `(\w+)`\s*$)");
    bool inSection = false, sawSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) inSection = line == "### Tools not built yet";
        sawSection = sawSection || inSection;
        std::smatch m;
        if (inSection && std::regex_match(line, m, item)) {
            EXPECT_TRUE(names.insert(m[1]).second) << m[1];
        }
    }
    EXPECT_TRUE(!sawSection || !names.empty()) << "the README's list of tools not built yet reads empty";
    return names;
}

TEST(ToolList, EveryCommandIsBuiltOrListedInTheReadmeAsNotBuilt) {
    const std::set<std::string> notBuilt = readmeNotBuilt();
    std::set<std::string> commands;
    for (const document::CommandEntry& e : document::commandTable()) {
        commands.insert(e.name);
        const bool built = !e.needs || e.needs(e);
        if (built) {
            EXPECT_EQ(notBuilt.count(e.name), 0u) << e.name << " is built but the README lists it as not built";
        } else {
            EXPECT_EQ(notBuilt.count(e.name), 1u) << e.name << " is not built and missing from the README's list";
        }
    }
    // A listed name that is no command is a host tool, and no area has registered it either.
    for (const std::string& name : notBuilt) {
        if (!commands.count(name)) {
            EXPECT_EQ(document::commands::findTool(name), nullptr) << name << " is registered";
        }
    }
}

TEST(ToolList, TheLoadedLibraryRegistersTheToolsItBuilds) {
    for (const char* name : {"ConciliateSATXML", "ConciliateSATXMLEmitidos", "ImportXML", "CancelMultipleDocument",
                             "CancelMultipleDocumentyTimbrar", "RepresentacionGraficaXML",
                             "RepresentacionGraficaXMLSoloNorelacionado", "RepresentacionGraficaDocumento"})
        EXPECT_NE(document::commands::findTool(name), nullptr) << name;
}

}  // namespace
