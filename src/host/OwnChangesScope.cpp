#include "host/OwnChangesScope.h"

#include "host/ModuleState.h"

namespace document {

// Bookkeeping only: an engine without these members (a test's) changes nothing the user asked for.
OwnChangesScope::OwnChangesScope(rt::ObjectRef window) : window_(std::move(window)) {
    if (!window_) return;
    try {
        engineCall("BeginOwnChanges", {rt::Variant(window_)});
    } catch (...) {
        window_ = nullptr;
    }
}

OwnChangesScope::~OwnChangesScope() {
    if (!window_) return;
    try {
        engineCall("EndOwnChanges", {rt::Variant(window_)});
    } catch (...) {
    }
}

}  // namespace document
