// The decimals the installation sets for a line's amounts, read from the engine's defaults.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

class Engine;

// A decimals setting: empty reads `fallback`, and below `least` too; at most 6.
std::int16_t decimalsSetting(Engine& engine, std::string_view key, int least, int fallback);

// The decimals of a cost price ("DecimalsOtherAmount": 2 to 6, else 6).
std::int16_t costDecimals(Engine& engine);

}  // namespace engine
