/*
 * Passes a run's progress to the engine's status window by calling engine members by name. show
 * sets open_, and update and close do nothing without it.
 */
#include "registration/StatusActivity.h"

#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "runtime/Error.h"

namespace registration {

namespace {

void callEngine(const char* member, rt::Args args) {
    try {
        model::currentEngine().invoke(member, rt::CallKind::Method, args);
    } catch (const rt::Error& e) {
        // An engine without the member raises this one error, which is dropped; others reach the
        // caller.
        if (e.number() != rt::err::MemberNotSupported) throw;
    }
}

}  // namespace

void StatusActivity::show(const std::string& message, std::int32_t maximum) {
    callEngine("ShowFrmStatusActivity", {rt::Variant(title_), rt::Variant(message), rt::Variant(maximum)});
    open_ = true;
}

void StatusActivity::update(const std::string& text, std::int32_t value) {
    if (open_) callEngine("UpdateStatusActivity", {rt::Variant(text), rt::Variant(value)});
}

void StatusActivity::close() noexcept {
    if (!open_) return;
    // Cleared before the call, so the destructor's later close does nothing even if this one
    // fails.
    open_ = false;
    try {
        callEngine("CloseFrmStatusActivity", {});
    } catch (...) {  // closing a window that is gone changes nothing
    }
}

std::string progressText(std::int32_t n, std::int32_t total, const std::string& uuid) {
    return std::to_string(n) + " de " + std::to_string(total) + ": Documento " + uuid;
}

}  // namespace registration
