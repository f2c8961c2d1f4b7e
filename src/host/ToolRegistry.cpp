#include "host/ToolRegistry.h"

#include <map>
#include <utility>

#include "host/HostHooks.h"
#include "runtime/Text.h"

namespace document::commands {

namespace {

struct Registered {
    std::string name;  // as registered
    Tool tool;
};

// Keyed by the name in lower case.
std::map<std::string, Registered>& tools() {
    static std::map<std::string, Registered> registry;
    return registry;
}

std::string keyOf(std::string_view name) { return rt::LCase(std::string(name)); }

}  // namespace

void registerTool(std::string_view name, Tool tool) {
    if (!tool) {
        tools().erase(keyOf(name));
        return;
    }
    tools()[keyOf(name)] = Registered{std::string(name), std::move(tool)};
}

const Tool* findTool(std::string_view name) {
    auto it = tools().find(keyOf(name));
    return it == tools().end() ? nullptr : &it->second.tool;
}

std::vector<std::string> registeredTools() {
    std::vector<std::string> names;
    for (const auto& [key, entry] : tools()) names.push_back(entry.name);
    return names;
}

bool runTool(std::string_view name, const ToolRequest& request) {
    const Tool* tool = findTool(name);
    if (!tool) {
        tellNotAvailable();
        return false;
    }
    // A copy, so that a tool that registers or removes tools while it runs stays alive.
    const Tool run = *tool;
    run(request);
    return true;
}

}  // namespace document::commands
