// What a window's own loading or command writes to its record is no change by someone else: the
// engine is told where such a span starts and ends, so that the window's next save is not refused
// for it. Another connection's commit in between keeps the save's check as it was.
#pragma once

#include "runtime/Object.h"

namespace document {

class OwnChangesScope {
public:
    // Nothing when window is null.
    explicit OwnChangesScope(rt::ObjectRef window);
    ~OwnChangesScope();
    OwnChangesScope(const OwnChangesScope&) = delete;
    OwnChangesScope& operator=(const OwnChangesScope&) = delete;

private:
    rt::ObjectRef window_;
};

}  // namespace document
