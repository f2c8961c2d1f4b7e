// The status rules of the editor's badges and save records as tables.
#include <gtest/gtest.h>

#include "editor/DeliveryStatus.h"

namespace {

// Each pair holds what was ordered and what was delivered, and the status compares the two sums,
// not the lines. Ordered 10 and 5 against delivered 8 and 7 gives 15 and 15, so the status is 1
// although neither line matches. Sums of zero and an empty list both give 0.
TEST(DeliveryStatus, TheStatusWorksOnTheSumsOfWhatWasOrderedAndDelivered) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> items;
        std::int16_t status;
    };
    const Case cases[] = {
        {"ordered 10, delivered 0", {{10, 0}}, 3},
        {"delivered 4", {{10, 4}}, 2},
        {"delivered 10", {{10, 10}}, 1},
        {"delivered 12", {{10, 12}}, 4},
        {"two lines 2 short and 2 over", {{10, 8}, {5, 7}}, 1},
        {"nothing ordered", {{0, 0}}, 0},
        {"no products", {}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::deliveryStatus(c.items), c.status) << c.name;
}

// A hidden badge must also have an empty caption and zero colours, so a leftover caption fails the
// row. Statuses outside 1 to 4 hide the badge, and so does a true flag, even with the valid status
// 1.
TEST(DeliveryStatus, BadgesShowTheirCaptionAndColourOrHide) {
    struct Case {
        editor::StatusBadge badge;
        bool shown;
        const char* caption;
        int red, green;
    };
    const Case cases[] = {
        {editor::deliveryBadge(1, false), true, "Entregado", 0, 128},
        {editor::deliveryBadge(2, false), true, "Entregado Parcial", 255, 128},
        {editor::deliveryBadge(3, false), true, "No Entregado", 255, 0},
        {editor::deliveryBadge(4, false), true, "Entregado de Más", 255, 0},
        {editor::deliveryBadge(0, false), false, "", 0, 0},
        {editor::deliveryBadge(5, false), false, "", 0, 0},
        {editor::deliveryBadge(1, true), false, "", 0, 0},
        {editor::paymentBadge(1, false, false), true, "Pagado", 0, 128},
        {editor::paymentBadge(2, false, false), true, "Pagado Parcial", 255, 128},
        {editor::paymentBadge(3, false, false), true, "Sin Pago", 255, 0},
        {editor::paymentBadge(4, false, false), true, "Pagado de Mas", 255, 0},
        {editor::paymentBadge(5, false, false), false, "", 0, 0},
        {editor::paymentBadge(1, true, false), false, "", 0, 0},
        {editor::paymentBadge(1, false, true), false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.badge.shown, c.shown);
        EXPECT_EQ(c.badge.caption, c.caption);
        EXPECT_EQ(c.badge.red, c.red);
        EXPECT_EQ(c.badge.green, c.green);
    }
    // The icon takes the number of the status.
    EXPECT_EQ(editor::deliveryBadge(3, false).icon, 3);
}

// Only recipient 4 uses both sides here. A 4 on either side wins (3 and 4 give 4), equal sides
// keep their value, and other mixtures give 2, as 0 and 1 do. For recipients 1 and 2 the first
// side decides alone: in 2 with out 4 stays 2.
TEST(DeliveryStatus, RackStatusCombinesBothSidesOfATwoDepotDocument) {
    struct Case {
        std::int32_t recipient;
        std::int16_t in, out, status;
    };
    const Case cases[] = {{4, 1, 2, 2}, {4, 2, 1, 2}, {4, 4, 1, 4}, {4, 1, 4, 4}, {4, 3, 4, 4}, {4, 1, 1, 1},
                          {4, 3, 3, 3}, {4, 0, 1, 2}, {1, 2, 4, 2}, {1, 1, 0, 1}, {2, 0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(editor::rackStatus(c.recipient, c.in, c.out), c.status) << c.recipient << " " << c.in << "/" << c.out;
}

// An empty result means that nothing has to be written, while 0 is a real change that clears the
// stored status.
TEST(DeliveryStatus, TheExtraStatusRowAndTheValidationStamp) {
    EXPECT_EQ(editor::extraStatusChange(std::nullopt, 3), 0);  // cleared
    EXPECT_EQ(editor::extraStatusChange(std::nullopt, 0), std::nullopt);
    EXPECT_EQ(editor::extraStatusChange(5, 3), 5);
    EXPECT_EQ(editor::extraStatusChange(5, 5), std::nullopt);
    using S = editor::ValidationStamp;
    // Status 1 stamps only when the flag is false, so validating again keeps the first stamp.
    // Status 0 clears it, and 2 leaves it alone.
    EXPECT_EQ(editor::validationStamp(1, false), S::Stamp);
    EXPECT_EQ(editor::validationStamp(1, true), S::Keep);
    EXPECT_EQ(editor::validationStamp(0, true), S::Clear);
    EXPECT_EQ(editor::validationStamp(2, true), S::Keep);
}

}  // namespace
