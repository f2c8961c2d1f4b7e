// Where the parts of the library that clsMain forwards to plug in: the command dispatcher and the
// document window. Each part installs its entry from its area's install function when the
// library loads; until then clsMain answers as described at each entry. The list tools are in
// ToolRegistry.h, the typed services between areas in Services.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/Variant.h"

namespace document {

class clsMain;

// The command dispatcher: (window or Nothing, command name, module id). It compares the name
// without regard to case and ignores names it does not know. Without one installed, every
// command is unknown and nothing runs.
using CommandDispatcher = std::function<void(const rt::ObjectRef& form, const std::string& FunctionName,
                                             std::int32_t ModuleID)>;
// Installs the dispatcher (an empty one removes it) and returns the one it replaces.
CommandDispatcher setCommandDispatcher(CommandDispatcher dispatcher);
// Runs the installed dispatcher; does nothing when none is installed.
void dispatchCommand(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID);

// The document window. Without it, OpenForm and OpenNewFormBasedOn fail back to the host with
// kWindowNotAvailable and NbrFormsOpened is 0 (no window of the library can be loaded).
struct DocumentWindowHooks {
    // Opens or reuses a window for the instance and returns it (it becomes the instance's
    // CurrentForm). DefaultTab may be a missing argument.
    std::function<rt::ObjectRef(clsMain& host, std::int32_t ID, const rt::Variant& DefaultTab, bool Modal,
                                std::int32_t frmhWnd)>
        openForm;
    // Opens a new window as a copy of record ID and returns it.
    std::function<rt::ObjectRef(clsMain& host, std::int32_t ID)> openNewFormBasedOn;
    // Number of the library's loaded windows of every kind.
    std::function<std::int16_t()> nbrFormsOpened;
};
// The entries in use; a part installs its own by assigning them (at the library's load or in a
// test).
DocumentWindowHooks& documentWindowHooks();

// Error raised by the window members while no document window is part of the library.
inline constexpr std::int32_t kWindowNotAvailable = 5;
inline constexpr const char* kWindowNotAvailableText = "La ventana de documentos todavía no está disponible.";

// What a command or host tool says while the area behind it is not part of the library yet (no
// tool registered under its name, ToolRegistry.h, or no service installed, Services.h).
inline constexpr const char* kNotAvailableText = "Esta función todavía no está disponible.";
inline constexpr const char* kNotAvailableTitle = "Documento";
// Tells the user, in an information box, that the function is not available yet.
void tellNotAvailable();

}  // namespace document
