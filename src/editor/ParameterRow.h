// A module parameter row as the editor's parameter step reads it (engModuleParameter), and a
// permission row of the user's group (the parameter's key and its Permission).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace editor {

struct ParameterRow {
    std::string ParameterKey;
    rt::Variant Value;          // read as a number by the switch, as text by the caption rules
    bool UserEditable = false;  // Null counts as false
    std::int32_t ModuleParameterID = 0;
};

struct PermissionRow {
    std::string ParameterKey;
    rt::Variant Permission;  // Boolean; Null when the row carries none
};

}  // namespace editor
