/*
 * Keeps one shared pointer to the engine and passes small calls on to it or to the engine
 * library's free functions. useEngine has to run before whatever goes through currentEngine; the
 * value helpers and message boxes do not ask for the engine here.
 */
#include "model/EngineAccess.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace model {

namespace {

std::shared_ptr<engine::Engine>& current() {
    // Made on the first call, so it exists whatever order static objects are initialised in.
    static std::shared_ptr<engine::Engine> e;
    return e;
}

}  // namespace

engine::Engine& currentEngine() {
    if (!current()) rt::raise(rt::err::ObjectVariableNotSet);
    return *current();
}

// Replacing the engine drops this share of the old one, so references from currentEngine or
// dataLayer must not be kept across it.
void useEngine(std::shared_ptr<engine::Engine> e) { current() = std::move(e); }

engine::DataLayer& dataLayer() { return currentEngine().db(); }

rt::Variant engineGetValue(const rt::Variant& v) { return engine::getValue(v); }

double engineRound(const rt::Variant& v, int decimals) { return engine::getValue(v, decimals); }

rt::Variant engineFormattedDate(const rt::Variant& v) { return engine::GetFormatedDateValue(v); }

std::string engineDefaultValue(std::string_view key) { return currentEngine().GetDefaultValue(key); }

std::int32_t engineUserID() { return currentEngine().UserID(); }

bool engineFieldExists(std::string_view column, const engine::Recordset& rs) {
    // rs must already be owned by a shared_ptr, or shared_from_this throws.
    return engine::FieldExists(column, rt::Variant(std::const_pointer_cast<engine::Recordset>(
                                           std::static_pointer_cast<const engine::Recordset>(rs.shared_from_this()))));
}

void showInformation(std::string_view title, std::string_view text) { ui::showInfo(text, title); }

void showFailure(std::string_view title, const std::exception& e) { ui::tellFailure(rt::describe(e), title); }

}  // namespace model
