// Twips, colour numbers and the display formatter.
#include <gtest/gtest.h>

#include "platform/ui/DisplayFormat.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Units.h"
#include "runtime/DateTime.h"

namespace {

// A twip is 1/1440 inch, so pixels are twips * dpi / 1440. At 96 dpi that is 15 twips to a pixel:
// 13635 / 15 = 909.
TEST(Units, TwipsToPixels) {
    struct Case {
        double twips;
        double dpi;
        int pixels;
    } cases[] = {
        {15, 96, 1}, {1440, 96, 96}, {13635, 96, 909}, {9495, 96, 633}, {285, 96, 19}, {1440, 120, 120}, {0, 96, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << "@" << c.dpi;
    // Without a dpi argument the result is that for 96 dpi.
    EXPECT_EQ(ui::pixelsToTwips(1), 15);
    EXPECT_EQ(ui::pixelsToTwips(96, 96), 1440);
}

// Red sits in the lowest byte and blue in the highest. 10040115 is 0x993333, so red and green are
// 0x33 and blue is 0x99.
TEST(Units, ColourNumbersAreBlueGreenRed) {
    struct Case {
        const char* text;
        std::int32_t number;
        ui::Rgb rgb;
    } cases[] = {
        {"&H00F1D9C1&", 0xF1D9C1, {0xC1, 0xD9, 0xF1}}, {"&H00999999&", 0x999999, {0x99, 0x99, 0x99}},
        {"10040115", 10040115, {0x33, 0x33, 0x99}},    {"255", 255, {255, 0, 0}},
        {"&hff0000", 0xFF0000, {0, 0, 255}},
    };
    for (const auto& c : cases) {
        auto parsed = ui::parseVbColor(c.text);
        // Stops before an empty result is dereferenced below.
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.number) << c.text;
        EXPECT_EQ(ui::rgbFromVbColor(c.number), c.rgb) << c.text;
        EXPECT_EQ(ui::vbColorFromRgb(c.rgb), c.number) << c.text;
    }
    // The whole text has to be a number: "&H" has no digits, and "12a" is refused instead of being
    // read as 12.
    for (const char* bad : {"", "&H", "blue", "&HZZ", "12a"}) EXPECT_FALSE(ui::parseVbColor(bad)) << bad;
    EXPECT_EQ(ui::fromVbColor(10040115), QColor(0x33, 0x33, 0x99));
}

TEST(Units, DatesRoundTripThroughSerials) {
    double serial = rt::DateSerial(2026, 3, 5) + rt::TimeSerial(13, 45, 10);
    QDateTime dt = ui::dateTimeFromSerial(serial);
    EXPECT_EQ(dt, QDateTime(QDate(2026, 3, 5), QTime(13, 45, 10)));
    // Serials count days, with the time as a fraction: 13:45:10 is 49510 / 86400, about 0.573. The
    // tolerance of 1e-9 days is under a tenth of a millisecond.
    EXPECT_NEAR(ui::serialFromDateTime(dt), serial, 1e-9);
    EXPECT_TRUE(ui::dateVariant(std::nullopt).isNull());
    EXPECT_FALSE(ui::dateTimeFromVariant(rt::Variant::null()));
    EXPECT_FALSE(ui::dateTimeFromVariant(rt::Variant("")));
}

// Null and unset values show as blank whatever the format, not as "0.00" or a zero date.
TEST(DisplayFormat, NamedFormatsAndBlanks) {
    struct Case {
        rt::Variant value;
        const char* format;
        const char* shown;
    } cases[] = {
        {rt::Variant(1234.5), "Standard", "1,234.50"},
        {rt::Variant(0.16), "Percent", "16.00%"},
        {rt::Variant(42.0), "00000", "00042"},
        {rt::Variant::date(rt::DateSerial(2026, 3, 5)), "Medium Date", "05-mar-26"},
        {rt::Variant::null(), "Standard", ""},
        {rt::Variant(), "Medium Date", ""},
        {rt::Variant("texto"), "", "texto"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::formatDisplay(c.value, c.format), c.shown) << c.format;
}

}  // namespace
