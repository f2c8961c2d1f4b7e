/*
 * Drives the engine's progress window by member name, with show and update both passing through
 * one call that remembers when the engine has no such window. After that first refusal the object
 * stays silent.
 */
#include "model/StatementProgress.h"

#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace model {

namespace {

constexpr const char* kStatementProgressTitle = "Estado de cuenta";

}  // namespace

// Calls the engine's member; false when the engine has no progress window (asked once).
bool StatementProgress::call(const char* member, std::vector<rt::Variant>& args) {
    if (windowless_) return false;
    try {
        currentEngine().invoke(member, rt::CallKind::Method, args);
        return true;
    } catch (const rt::Error& e) {
        // Just the "member not supported" error means no window; another error goes on to the
        // caller.
        if (e.number() != rt::err::MemberNotSupported) throw;
        windowless_ = true;
        return false;
    }
}

void StatementProgress::show(const std::string& text, std::int32_t maximum, bool withCancelFlag) {
    rt::Args args{rt::Variant(kStatementProgressTitle), rt::Variant(text), rt::Variant(maximum)};
    if (withCancelFlag) args.emplace_back(true);
    call("ShowFrmStatusActivity", args);
}

bool StatementProgress::update(const std::string& text, std::int32_t value) {
    // The third argument goes in False and is read back after the call: the engine reports Cancel
    // through it.
    rt::Args args{rt::Variant(text), rt::Variant(value), rt::Variant(false)};
    if (!call("UpdateStatusActivity", args)) return false;
    return rt::CBool(args[2]);
}

}  // namespace model
