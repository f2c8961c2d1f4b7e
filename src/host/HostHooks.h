// What clsMain answers while the parts it forwards to are not installed: the command dispatcher
// (CommandDispatchService.h) and the document window (DocumentWindowService.h) are typed services
// (Services.h), the list tools are in ToolRegistry.h.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace document {

// Runs the installed command dispatcher (CommandDispatchService); does nothing when none is
// installed, so that every command is unknown and nothing runs.
void dispatchCommand(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID);

// Without a document window (DocumentWindowService), OpenForm and OpenNewFormBasedOn fail back to
// the host with this error and NbrFormsOpened is 0.
inline constexpr std::int32_t kWindowNotAvailable = 5;
inline constexpr const char* kWindowNotAvailableText = "La ventana de documentos todavía no está disponible.";

// What a command or host tool says while the area behind it is not part of the library yet (no
// tool registered under its name, ToolRegistry.h, or no service installed, Services.h).
inline constexpr const char* kNotAvailableText = "Esta función todavía no está disponible.";
inline constexpr const char* kNotAvailableTitle = "Documento";
// Tells the user, in an information box, that the function is not available yet.
void tellNotAvailable();

}  // namespace document
