// Tools run from the host's list on the selected documents (AllIDs) without opening them:
// their extra status, the two authorization levels, and the reactivation of cancelled ones.
// The selection is parsed into ids first; the tools leave AllIDs as the host set it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace document {

// Command "ChangeDocumentStatus": one status of the group named by the module parameter
// StatusExtraComboGroup of ModuleID, chosen in a dialog, for every selected document.
void ChangeDocumentStatus(std::int32_t& ModuleID);

// Commands "EditAuthorized1" and "EditAuthorized2": grant or withdraw an authorization level
// (1 or 2) on each selected document, then tell how many were updated.
void EditAuthorized(std::int16_t Level);
void EditAuthorized2();

// Command "ActivateMultipleDocument": reactivates the selected cancelled documents, all or none.
void ActivateMultipleDocument();

// ChangeDocumentStatus asks the status dialog (StatusDialogService.h) that the window part of the
// library installs; without one the tool fails with kWindowNotAvailable.
// True while a status dialog is installed.
bool StatusDialogInstalled();

}  // namespace document
