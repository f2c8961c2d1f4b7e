// Late-bound reads and writes of the document window's members, as the editor's panel makes them.
#pragma once

#include "runtime/Object.h"

namespace editor {

inline rt::Variant windowMember(const rt::ObjectRef& frm, const char* name) {
    return rt::getProperty(rt::Variant(frm), name);
}

inline void setWindowMember(const rt::ObjectRef& frm, const char* name, const rt::Variant& value) {
    rt::letProperty(rt::Variant(frm), name, value);
}

}  // namespace editor
