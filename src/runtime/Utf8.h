// Internal UTF-8 helpers of the runtime's text functions. A byte that does not start a
// valid sequence counts as one character of its own and is copied through unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rt::utf8 {

struct CodePoint {
    char32_t value;    // the code point, or the byte itself when the sequence is invalid
    std::size_t size;  // bytes taken, 1 to 4
    bool valid;
};

CodePoint decode(std::string_view s, std::size_t pos) noexcept;
void append(std::string& out, char32_t cp);
std::size_t length(std::string_view s) noexcept;
// Byte offset of the character with 0-based index `chars`; s.size() when past the end.
std::size_t offsetOf(std::string_view s, std::size_t chars) noexcept;
// 0-based character index of a byte offset that starts a character.
std::size_t indexOf(std::string_view s, std::size_t byteOffset) noexcept;

// Simple case mapping of ASCII and Latin-1 letters (Spanish á é í ó ú ü ñ and their capitals).
char32_t toLower(char32_t cp) noexcept;
char32_t toUpper(char32_t cp) noexcept;
std::string mapCase(std::string_view s, bool upper);

}  // namespace rt::utf8
