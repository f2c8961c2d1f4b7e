// The command vocabulary of the documents module: the 139 command names the dispatcher
// accepts, in the order it compares them, each with what it runs. The names are an outside
// interface (the suite's ribbon rows and the host's list commands carry them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/Variant.h"

namespace document {

// How a command uses the window: Yes, it needs one; No, it neither uses nor passes it; Passed,
// it hands the window to a routine that does not use it (so it also works from the host).
enum class WindowUse { Yes, No, Passed };

struct CommandEntry;

struct CommandCall {
    rt::ObjectRef form;         // the document window, or empty
    std::int32_t& ModuleID;     // the dispatcher's third argument
    const CommandEntry& entry;  // the command being run
};
using CommandAction = void (*)(CommandCall& call);
// What a command needs from other areas, asked without running it: True when they are all
// plugged in. Empty for a command whose work is the dispatcher's own.
using CommandNeeds = bool (*)(const CommandEntry& entry);

struct CommandEntry {
    const char* name;
    WindowUse window;
    bool ribbon;  // offered as a ribbon control by the setup catalogue
    CommandAction action;
    CommandNeeds needs = nullptr;
};

inline constexpr std::size_t kCommandCount = 140;
const std::array<CommandEntry, kCommandCount>& commandTable();

}  // namespace document
