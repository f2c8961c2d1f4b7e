// The destination module of a conversion: the calling module's parameter that names it, else the
// only module of the wanted document type and recipient, else the user's choice in the module
// choice dialog, which can be kept as the calling module's parameter.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// What the module choice dialog is handed: the type and recipient whose modules it lists, its
// caption ("" keeps its own, "Módulos") and whether it offers the "Asignar como predeterminado" box.
struct ModuleChoiceRequest {
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipientID = 0;
    std::string Caption;
    bool ShowUseAsDefaultValue = true;
};
// What the user did: Cancelled, or the chosen module and whether the box was ticked.
struct ModuleChoiceAnswer {
    bool Cancelled = true;
    std::int32_t ModuleID = 0;
    bool UseAsDefaultValue = false;
};
// The user chooses through the installed module choice dialog (ModuleChooserService.h). While
// none is installed, a choice among several modules fails with 429.

// The destination ModuleID, or 0 when no module qualifies or the user cancels. A non-zero
// parameter ParameterKey of ModuleID is trusted as it stands. A choice made with the box ticked
// (which needs a key) is stored as ModuleID's engModuleParameter row of that key: a new row takes
// Section "Menu" and ParameterCaption; an existing one changes only its Value. A failure is shown
// in a message box titled "GetCopyToModuleID" and gives 0.
std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                               const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                               std::int32_t DocRecipient);

}  // namespace editor
