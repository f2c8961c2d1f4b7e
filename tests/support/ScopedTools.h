// The library's tool registry as a test leaves it: the tools registered when a ScopedTools is made
// are registered again when it ends, and none other. `clearAll` removes every tool, as in a
// library where no area registered one.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/ToolRegistry.h"

namespace testsupport {

inline void clearAllTools() {
    for (const std::string& name : document::commands::registeredTools()) document::commands::registerTool(name, {});
}

class ScopedTools {
public:
    explicit ScopedTools(bool clear = false) {
        for (const std::string& name : document::commands::registeredTools())
            saved_.emplace_back(name, *document::commands::findTool(name));
        if (clear) clearAllTools();
    }
    ~ScopedTools() {
        clearAllTools();
        for (auto& [name, tool] : saved_) document::commands::registerTool(name, std::move(tool));
    }
    ScopedTools(const ScopedTools&) = delete;
    ScopedTools& operator=(const ScopedTools&) = delete;

private:
    std::vector<std::pair<std::string, document::commands::Tool>> saved_;
};

}  // namespace testsupport
