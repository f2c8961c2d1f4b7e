// A text no other value shares takes another text in its own storage; a shared one never changes.
#include <gtest/gtest.h>

#include <string>

#include "runtime/Variant.h"

namespace {

using rt::Variant;

TEST(VariantRefill, AnUnsharedTextTakesTheNewTextWhateverItsLength) {
    const std::string longer(3000, 'x');
    struct Case {
        const char* start;
        std::string next;
    };
    const Case cases[] = {
        {"Ferretería La Palma", "Sol"},    // shorter
        {"Sol", "Ferretería La Palma"},    // longer
        {"Tornillo 1/4", "Tornillo 3/8"},  // as long
        {"Tornillo 1/4", ""},              // empty
        {"", "Arandela"},                  // from empty
        {"Clavo", longer},                 // past the storage it had
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " -> " + c.next.substr(0, 20));
        Variant v(std::string_view(c.start));
        ASSERT_TRUE(v.refillText(c.next));
        EXPECT_TRUE(v.isString());
        EXPECT_EQ(v.str(), c.next);
        EXPECT_EQ(v.str().size(), c.next.size());
    }
}

TEST(VariantRefill, ASharedTextOrAnotherValueIsLeftAsItWas) {
    Variant held("Ferretería La Palma");
    Variant copy = held;
    EXPECT_FALSE(held.refillText("Sol"));
    EXPECT_EQ(held.str(), "Ferretería La Palma");
    EXPECT_EQ(copy.str(), "Ferretería La Palma");

    Variant number(std::int32_t(12));
    EXPECT_FALSE(number.refillText("12"));
    EXPECT_EQ(number.type(), rt::VarType::Long);
    EXPECT_EQ(number.longValue(), 12);
    Variant null = Variant::null();
    EXPECT_FALSE(null.refillText("x"));
    EXPECT_TRUE(null.isNull());
}

}  // namespace
