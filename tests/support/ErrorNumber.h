// The runtime error number a call raises, or 0 when it raises none.
#pragma once

#include <cstdint>

#include "runtime/Error.h"

template <typename F>
std::int32_t errorOf(F&& f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.number();
    }
    return 0;
}
