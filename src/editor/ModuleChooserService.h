// The module choice dialog, as a conversion asks it for its destination module.
#pragma once

#include "editor/GetCopyToModuleID.h"

namespace editor {

class ModuleChooserService {
public:
    virtual ~ModuleChooserService() = default;
    // Shown modally; what the user did.
    virtual ModuleChoiceAnswer ChooseModule(const ModuleChoiceRequest& request) = 0;
};

}  // namespace editor
