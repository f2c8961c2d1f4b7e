// A map keyed by text and looked up by a view of it, without making a string for each look-up.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rt {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

template <class Value>
using TextMap = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

// The same hash but for a long text, told by its length and its two ends: for statement texts
// (a statement of many rows runs to tens of kilobytes), which a match compares whole anyway.
struct StatementTextHash {
    using is_transparent = void;
    static constexpr std::size_t kEnd = 256;
    std::size_t operator()(std::string_view text) const noexcept {
        const std::hash<std::string_view> hash;
        if (text.size() <= 2 * kEnd) return hash(text);
        return hash(text.substr(0, kEnd)) ^ (hash(text.substr(text.size() - kEnd)) * 31) ^
               (text.size() * 0x9E3779B97F4A7C15ULL);
    }
};

template <class Value>
using StatementTextMap = std::unordered_map<std::string, Value, StatementTextHash, std::equal_to<>>;

}  // namespace rt
