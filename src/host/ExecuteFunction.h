// The command dispatcher: every ribbon click of a document window and every command the host
// runs on its list ends here. The name is compared, without regard to case, with the command
// names of the command table (CommandTable.h); the first equal name runs its action and any
// other name does nothing. Also ClearFormData, which resets a window for a new record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace document {

// form: the document window, or empty for a command of the host's list. ModuleID is handed on
// to the commands that take it (ChangeDocumentStatus, ChangeDeliveryDate). Errors of an action
// go back to the caller; an action whose subsystem is not part of the library yet tells the user
// so (HostHooks.h) instead.
void ExecuteFunction(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t& ModuleID);

// Whether the command can run from the host's list (no window) with the subsystems plugged in now:
// False for an unknown name, a command that needs the window, or one whose procedures are still
// empty. Runs nothing.
bool CommandAvailableWithoutWindow(const std::string& FunctionName);

// Resets a window for a new record: MustRefreshList 0, ID 0, each loaded panel cleared, the
// general panel shown. PanelOpened stays as it was.
void ClearFormData(const rt::Variant& form);

// Installs ExecuteFunction as the CommandDispatchService.
// Done when the library loads; tests that replaced them call it again.
void installCommandDispatcher();

// The library's version, "major.minor.revision".
std::string LibraryVersionText();

// Whether a late-bound object answers a member (as a method or a property). Objects whose
// members go beyond their member table (the window's panels) are asked through the
// MemberProbeService that their side installs.
bool offersMember(const rt::ObjectRef& object, std::string_view member);

}  // namespace document
