/*
 * Turns a default kept as text into a number of decimals, asking the engine at each call.
 */
#include "platform/engine/AmountDecimals.h"

#include <algorithm>
#include <string>

#include "platform/engine/Engine.h"
#include "runtime/Convert.h"

namespace engine {

std::int16_t decimalsSetting(Engine& engine, std::string_view key, int least, int fallback) {
    const std::string text = engine.GetDefaultValue(key);
    // Tested as text: with `least` 0, a typed "0" gives 0 but a blank gives `fallback`.
    if (text.find_first_not_of(' ') == std::string::npos) return static_cast<std::int16_t>(fallback);
    const int n = static_cast<int>(rt::Val(text));
    if (n < least) return static_cast<std::int16_t>(fallback);
    return static_cast<std::int16_t>(std::min(n, 6));
}

// "1" gives 6, not 2; "3" stays 3; "8" is cut to 6.
std::int16_t costDecimals(Engine& engine) { return decimalsSetting(engine, "DecimalsOtherAmount", 2, 6); }

}  // namespace engine
