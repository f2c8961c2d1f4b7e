// The shared getters of module parameters: a parameter of a document window, read from the
// window's ModuleParameters by key. Both take the key first and the window second.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace document {

// NumericParameterValue of the parameter (32-bit); 0 on any failure (no window, a window
// without ModuleParameters, a failing lookup). A parameter the module lacks reads 0.
std::int32_t GetNumericModuleParameter(const std::string& Key, const rt::Variant& Frm) noexcept;
// ParameterValue of the parameter; "" on any failure. A parameter the module lacks reads "0".
std::string GetModuleParameterValue(const std::string& Key, const rt::Variant& Frm) noexcept;

}  // namespace document
