// Installation defaults (engParameter) and module settings (engModule, engModuleParameter).
// Keys and names are matched without regard to case; every value is bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace engine {

class DataLayer;

// engParameter.Value of the key as text; "" when the key is missing or its value is Null. Kept
// per connection once read (DataLayer::defaultValue).
std::string GetDefaultValue(DataLayer& db, std::string_view key);
// The setting that caps a text file imported on a user's word (serial numbers...), in MB.
inline constexpr const char* kTextImportCapSetting = "MaxTextImportMB";
// A size cap kept as a setting in whole MB, in bytes: `defaultMB` when the setting is missing,
// not a number, or not above zero.
std::size_t sizeCapSetting(DataLayer& db, std::string_view key, std::size_t defaultMB);
// Stores the value under the key, adding the row when it is missing. Booleans are stored
// as "-1"/"0", Null as Null.
void SaveDefaultValue(DataLayer& db, std::string_view key, const rt::Variant& value);

// engModuleParameter.Value of any module as text; "" when there is no row or the value is Null.
std::string GetModuleParameter(DataLayer& db, std::int32_t moduleID, std::string_view key);
// ModuleID of the first live engModule row whose DLL is the name, else whose ModuleName is;
// 0 when none.
std::int32_t GetModuleID(DataLayer& db, std::string_view name);
// Lowest ModuleID with that document type and recipient; 0 when none.
std::int32_t GetModuleIDDocumentType(DataLayer& db, std::int32_t documentTypeID, std::int32_t docRecipientID);
// engModule.DLL of the module; "" when the module is unknown.
std::string GetModuleDLLName(DataLayer& db, std::int32_t moduleID);

// Text of a stored value: Null reads "", Booleans "-1"/"0", numbers in their plain form.
std::string storedText(const rt::Variant& v);

}  // namespace engine
