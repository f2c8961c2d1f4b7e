// Layout arithmetic in the windows' own units, kept as pure functions: sizes are written in
// twips (1/1440 inch) and converted to pixels once; colours are the BGR numbers the windows use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ui {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr double kDefaultDpi = 96.0;  // 15 twips per pixel

// Pixels for a length in twips at the given dots per inch, rounded to the nearest pixel.
int twipsToPixels(double twips, double dpi = kDefaultDpi);
// Twips for a length in pixels at the given dots per inch.
int pixelsToTwips(double pixels, double dpi = kDefaultDpi);

struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A colour number as the windows store it: 0x00BBGGRR (red in the low byte). System colours
// (high bit set) are not resolved here and read as black.
Rgb rgbFromVbColor(std::int32_t bgr);
std::int32_t vbColorFromRgb(const Rgb& c);
// "&H00F1D9C1&", "&HF1D9C1", "15849921": the colour number; nothing for other text.
std::optional<std::int32_t> parseVbColor(std::string_view text);

}  // namespace ui
