// The module parameters a documents module is set up with, and the statement that describes
// one of them in the setup catalogue.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace document {

inline constexpr int kModuleParameterCount = 156;

// One parameter: its section heading, key, caption, default value (empty for none) and
// hidden flag ("-1" or "0").
struct ModuleParameterDefault {
    const char* section;
    const char* key;
    const char* caption;
    const char* value;
    const char* hide;
};

// The 156 parameters in catalogue order (positions 133 to 288 of the catalogue).
const std::array<ModuleParameterDefault, kModuleParameterCount>& ModuleParameterCatalogue();

// "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='<key>', ModuleID={ModuleID},
// Section=..., ParameterKey=..., Hide=..., ParameterCaption=...[, Value=...]" as one line; the
// Value item only when the default is not empty. The texts are joined as they are.
std::string BuildModuleParameterStatement(std::string_view Section, std::string_view ParameterKey,
                                          std::string_view ParameterCaption, std::string_view Value,
                                          std::string_view Hide);

}  // namespace document
