/*
 * Walks UTF-8 text character by character and changes case within Latin-1. decode does the
 * checking: length, offsetOf and mapCase step by the size it returns, which is at least 1 even for
 * a bad byte, so their loops always advance.
 */
#include "runtime/Utf8.h"

namespace rt::utf8 {

// The caller must keep pos below s.size(), as the first byte is read unchecked. The lead byte
// gives the length and the top bits, and each continuation byte adds six more: C3 B1 starts as 3
// and becomes (3 << 6) | 0x31 = 0xF1, ñ.
CodePoint decode(std::string_view s, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    const CodePoint invalid{b0, 1, false};
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t size;
    char32_t cp;
    if ((b0 & 0xE0) == 0xC0) {
        size = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        size = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        size = 4;
        cp = b0 & 0x07;
    } else {
        return invalid;
    }
    if (pos + size > s.size()) return invalid;
    for (std::size_t i = 1; i < size; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return invalid;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not characters.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin is indexed by sequence size: C0 80 decodes to 0, below the 0x80 a two-byte form must
    // reach, so it is refused.
    if (cp < kMin[size] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid;
    return {cp, size, true};
}

// Writes the shortest form, without checking that cp is a valid code point. 0x20AC takes the
// three-byte branch and becomes E2 82 AC.
void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::size_t length(std::string_view s) noexcept {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) {
        if (static_cast<unsigned char>(s[i]) < 0x80)
            ++i;
        else
            i += decode(s, i).size;
    }
    return n;
}

// For "año", whose ñ takes two bytes, offsetOf with 2 gives 3, and indexOf with 3 gives 2 back.
std::size_t offsetOf(std::string_view s, std::size_t chars) noexcept {
    std::size_t i = 0;
    for (; chars > 0 && i < s.size(); --chars) {
        if (static_cast<unsigned char>(s[i]) < 0x80)
            ++i;
        else
            i += decode(s, i).size;
    }
    return i;
}

std::size_t indexOf(std::string_view s, std::size_t byteOffset) noexcept { return length(s.substr(0, byteOffset)); }

char32_t toLower(char32_t cp) noexcept {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
    return cp;
}

char32_t toUpper(char32_t cp) noexcept {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // 0xF7 is the division sign. 0xFF (ÿ) stays as it is because its capital lies outside Latin-1.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
    return cp;
}

std::string mapCase(std::string_view s, bool upper) {
    std::string out;
    // Mapped letters keep their byte length, so the result is exactly as long as the input.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto c = decode(s, i);
        if (!c.valid)
            out.push_back(s[i]);
        else
            append(out, upper ? toUpper(c.value) : toLower(c.value));
        i += c.size;
    }
    return out;
}

}  // namespace rt::utf8
