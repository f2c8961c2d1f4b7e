/*
 * Converts lengths between twips and pixels, and colours between BGR numbers, red/green/blue parts
 * and text. The functions share no state; a number from parseVbColor can go straight into
 * rgbFromVbColor, so "&HF1D9C1" becomes 15849921 and then red 193, green 217, blue 241.
 */
#include "platform/ui/Units.h"

#include <cctype>
#include <cmath>
#include <string>

namespace ui {

int twipsToPixels(double twips, double dpi) { return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch)); }

int pixelsToTwips(double pixels, double dpi) {
    if (dpi <= 0) dpi = kDefaultDpi;
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dpi));
}

Rgb rgbFromVbColor(std::int32_t bgr) {
    // A set high bit makes the number negative, so it must be caught before the bytes are split.
    if (bgr < 0) return {};
    auto v = static_cast<std::uint32_t>(bgr);
    return Rgb{static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)};
}

std::int32_t vbColorFromRgb(const Rgb& c) {
    // Clamping keeps an out-of-range part from spilling into its neighbour's byte.
    auto clamp = [](int x) { return static_cast<std::uint32_t>(x < 0 ? 0 : (x > 255 ? 255 : x)); };
    return static_cast<std::int32_t>(clamp(c.red) | (clamp(c.green) << 8) | (clamp(c.blue) << 16));
}

std::optional<std::int32_t> parseVbColor(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    int base = 10;
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        base = 16;
        text.remove_prefix(2);
        if (!text.empty() && text.back() == '&') text.remove_suffix(1);
    }
    // Ten characters hold the largest 32-bit decimal, 4294967295, and keep the 64-bit sum from
    // overflowing.
    if (text.empty() || text.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (char ch : text) {
        int digit;
        if (ch >= '0' && ch <= '9')
            digit = ch - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(ch)))
            digit = std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10;
        else
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (value > 0xFFFFFFFFull) return std::nullopt;
    // Values above 0x7FFFFFFF come out negative: "&H80000005" parses, and rgbFromVbColor then
    // gives black.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace ui
