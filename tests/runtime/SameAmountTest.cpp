// Money compared to the cent and quantities within a millionth, at the edges where exact
// floating-point equality or a rounded text would answer differently.
#include <gtest/gtest.h>

#include "runtime/SameAmount.h"

namespace {

// Runs tables of amount pairs through rt::sameCents and rt::sameQuantity, each row holding two
// values and the answer expected for them, so that a new edge case is one more row.
struct AmountCase {
    const char* name;
    double a;
    double b;
    bool same;
};

TEST(SameAmount, MoneyIsTheSameUnderHalfACent) {
    // The limit lies between 0.4 and 0.6 cent: 100.0 and 100.004 match, 100.006 does not. One pair
    // is repeated in reverse because the order of the arguments must not matter.
    const AmountCase cases[] = {
        {"sum of prices that is not exact in binary", 0.1 + 0.2, 0.3, true},
        {"0.4 cent apart", 100.0, 100.004, true},
        {"0.4 cent apart, other side", 100.004, 100.0, true},
        {"0.6 cent apart", 100.0, 100.006, false},
        {"a whole cent apart", 7134.0, 7134.01, false},
        {"a cent below", 7134.0, 7133.99, false},
        {"nothing paid against a tiny remainder", 0, -0.004, true},
        {"nothing paid against a cent", 0, 0.01, false},
        {"negative amounts a cent apart", -50.0, -50.01, false},
        {"large total, 0.1 cent apart", 1234567.891, 1234567.892, true},
    };
    for (const AmountCase& c : cases) {
        // Names the row in a failure message; EXPECT_EQ then lets the remaining rows run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::sameCents(c.a, c.b), c.same);
    }
}

TEST(SameAmount, QuantitiesAreTheSameWithinAMillionth) {
    // 3.0000001 is 0.0000001 from 3.0 and matches; 3.00001 is ten times the limit away and does
    // not.
    const AmountCase cases[] = {
        {"sum of fractions that is not exact in binary", 0.1 + 0.2, 0.3, true},
        {"a tenth of a millionth apart", 3.0, 3.0000001, true},
        {"a hundredth of a thousandth apart", 3.0, 3.00001, false},
        {"a gram of a kilo apart", 1.0, 1.001, false},
        {"zero against rounding dust", 0, 1e-9, true},
        {"negative quantities", -2.5, -2.5000005, true},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::sameQuantity(c.a, c.b), c.same);
    }
}

}  // namespace
