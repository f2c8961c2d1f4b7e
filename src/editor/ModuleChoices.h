// The modules the module choice dialog offers: the live modules of this library (engModule.DLL
// 'Document') of one document type and recipient kind, in name order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace editor {

struct ModuleChoice {
    std::int32_t ModuleID = 0;
    std::string ModuleName;  // "" for a module without a name
};

// Read through the engine's data layer; a failing query raises to the caller.
std::vector<ModuleChoice> LoadModuleChoices(std::int32_t DocumentTypeID, std::int32_t DocRecipientID);

}  // namespace editor
