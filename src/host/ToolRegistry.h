// The list tools of the library, by name: an area registers each tool it implements from its own
// folder (in its install function), and the command table, the host's list menu, clsMain's host
// tools and the "not available yet" answer ask here. A name nobody registered is a tool that is
// not built yet. Names compare without regard to case; the tool registered under a command's name
// is the one that command runs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Variant.h"

namespace document::commands {

// What a tool is run with.
struct ToolRequest {
    rt::ObjectRef window;       // the document window, or empty when run from the host's list
    std::int32_t ModuleID = 0;  // the module the command was given for (0: the host's own)
};
using Tool = std::function<void(const ToolRequest& request)>;

// Registers the tool under `name`, replacing one registered before under the same name; an empty
// tool removes the name.
void registerTool(std::string_view name, Tool tool);
// The tool registered under `name`, or null.
const Tool* findTool(std::string_view name);
// The names registered, as registered, in alphabetical order.
std::vector<std::string> registeredTools();

// Runs the tool registered under `name`; without one, tells the user that the function is not
// available yet. True when a tool ran.
bool runTool(std::string_view name, const ToolRequest& request = {});

}  // namespace document::commands
