// The engine's progress window as a statement load drives it: shown (or reset) with the title
// "Estado de cuenta", a text and a maximum, moved per record, and asked whether the user pressed
// Cancel. A program run without windows has none: every call then does nothing and no cancel
// comes. The load leaves the window open; the statement command closes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace model {

class StatementProgress {
public:
    // withCancelFlag: the fourth argument True (the window offers Cancel).
    void show(const std::string& text, std::int32_t maximum, bool withCancelFlag);
    // True when the user asked to stop.
    bool update(const std::string& text, std::int32_t value);

private:
    bool call(const char* member, std::vector<rt::Variant>& args);
    bool windowless_ = false;  // the engine answered that it has no progress window
};

}  // namespace model
