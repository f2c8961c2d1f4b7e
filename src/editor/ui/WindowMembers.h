// Late-bound reads and writes of the document window's members, as the editor's panel makes them.
#pragma once

#include <cstdint>

#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace editor {

inline rt::Variant windowMember(const rt::ObjectRef& frm, const char* name) {
    return rt::getProperty(rt::Variant(frm), name);
}

inline void setWindowMember(const rt::ObjectRef& frm, const char* name, const rt::Variant& value) {
    rt::letProperty(rt::Variant(frm), name, value);
}

// A member read as a whole number (an id, a kind, a coefficient): Null, Empty and blank read 0,
// and so does a panel that has no window yet. The members read this way are whole numbers or
// Booleans in the window, on which a banker's, a truncating and a nearest conversion agree.
inline std::int32_t windowId(const rt::ObjectRef& frm, const char* name) {
    return frm ? engine::toId(engine::getValue(windowMember(frm, name))) : 0;
}

// A member read as a flag (True, or a number other than 0); False without a window.
inline bool windowFlag(const rt::ObjectRef& frm, const char* name) {
    return frm && rt::CBool(engine::getValue(windowMember(frm, name)));
}

}  // namespace editor
