// The panel's reads of its window's members as ids and flags: the values a document window
// holds (whole numbers, Booleans), what a member left unset holds, and a panel without a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "editor/ui/WindowMembers.h"
#include "runtime/MemberHelpers.h"

namespace {

class WindowStandIn : public rt::Object {
public:
    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override {
        // Static because the table is returned by reference and has to outlive the call. It holds
        // member pointers, not values, so one table serves every instance.
        static const rt::MemberTable table{
            rt::field("ID", &WindowStandIn::ID),
            rt::field("DocRecipient", &WindowStandIn::DocRecipient),
            rt::field("CreditLimitCoef", &WindowStandIn::CreditLimitCoef),
            rt::field("UseLot", &WindowStandIn::UseLot),
            rt::field("Bookmark", &WindowStandIn::Bookmark),
        };
        return table;
    }
    std::int32_t ID = 0;
    std::int32_t DocRecipient = 0;
    std::int16_t CreditLimitCoef = 0;
    bool UseLot = false;
    // A Variant, so one member can hold empty, null, text and a double in turn, which the typed
    // fields above cannot.
    rt::Variant Bookmark;
};

TEST(WindowMembers, IdsAndFlagsReadAsTheWindowHoldsThem) {
    auto window = std::make_shared<WindowStandIn>();
    const rt::ObjectRef frm(window);
    window->ID = 48213;
    window->DocRecipient = 2;
    // The sign has to survive the step from a 16-bit member to a 32-bit id.
    window->CreditLimitCoef = -1;
    window->UseLot = true;
    EXPECT_EQ(editor::windowId(frm, "ID"), 48213);
    EXPECT_EQ(editor::windowId(frm, "DocRecipient"), 2);
    EXPECT_EQ(editor::windowId(frm, "CreditLimitCoef"), -1);
    EXPECT_TRUE(editor::windowFlag(frm, "UseLot"));
    window->UseLot = false;
    EXPECT_FALSE(editor::windowFlag(frm, "UseLot"));
    // Written late-bound as the other windows and tests do.
    editor::setWindowMember(frm, "DocRecipient", rt::Variant(7));
    EXPECT_EQ(editor::windowId(frm, "DocRecipient"), 7);
}

TEST(WindowMembers, UnsetValuesAndAMissingWindowReadZeroAndFalse) {
    auto window = std::make_shared<WindowStandIn>();
    const rt::ObjectRef frm(window);
    const struct {
        const char* name;
        rt::Variant value;
        std::int32_t id;
    } cases[] = {
        {"Empty", rt::Variant(), 0},
        {"Null", rt::Variant::null(), 0},
        {"blank text", rt::Variant("  "), 0},
        {"a number as text", rt::Variant("15"), 15},
        {"a whole double", rt::Variant(9.0), 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->Bookmark = c.value;
        EXPECT_EQ(editor::windowId(frm, "Bookmark"), c.id);
    }
    window->Bookmark = rt::Variant();
    EXPECT_FALSE(editor::windowFlag(frm, "Bookmark"));
    const rt::ObjectRef none;
    EXPECT_EQ(editor::windowId(none, "ID"), 0);
    EXPECT_FALSE(editor::windowFlag(none, "UseLot"));
}

}  // namespace
