// What the records and lists of this folder use of the suite's engine: its data layer, value
// helpers, settings, the current user and the message box. One place, so that the records
// reach the engine the library was handed and tests can hand them one.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
class Engine;
class Recordset;
}  // namespace engine

namespace model {

// The engine the library was handed (the module-wide engine object); raises 91 when none was.
engine::Engine& currentEngine();
// Hands the engine to the records and lists of this folder (nullptr takes it back).
void useEngine(std::shared_ptr<engine::Engine> engine);
// The engine's data layer; raises 91 when no engine has been handed over.
engine::DataLayer& dataLayer();

// getValue(x): 0 for Null, empty and blank text, any other value unchanged.
rt::Variant engineGetValue(const rt::Variant& v);
// getValue(x, n): x as a number rounded to n decimals, half away from zero.
double engineRound(const rt::Variant& v, int decimals);
// GetFormatedDateValue(x): the value written to and read from a date column.
rt::Variant engineFormattedDate(const rt::Variant& v);
// GetDefaultValue(key): an installation default as text ("" when missing).
std::string engineDefaultValue(std::string_view key);
// UserID: the current user.
std::int32_t engineUserID();
// FieldExists(column, recordset).
bool engineFieldExists(std::string_view column, const engine::Recordset& rs);

// Shows an information message box with the title (through the suite's message service).
void showInformation(std::string_view title, std::string_view text);
// The same with a caught failure's description (a runtime error's own text, else what()).
void showFailure(std::string_view title, const std::exception& e);

}  // namespace model
