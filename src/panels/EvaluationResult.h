// The advice of the opportunity evaluation: the total of the five scores (0 to 5 each) and what
// it tells the salesperson, with its colour (blue-green-red, as the window system takes it).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace panels {

struct EvaluationResult {
    std::int16_t total = 0;
    std::string advice;                   // "" when nothing is scored
    std::optional<std::uint32_t> colour;  // none: the advice keeps its colour
};

constexpr std::uint32_t kEvaluationRed = 0x0000FF;
constexpr std::uint32_t kEvaluationOrange = 0x0080FF;
constexpr std::uint32_t kEvaluationGreen = 0x008000;

EvaluationResult UpdateEvaluationResult(const std::array<int, 5>& scores);

}  // namespace panels
