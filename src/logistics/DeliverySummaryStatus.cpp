/*
 * Tests for zero first, then for a match within tolerance, then for less, so 0 of 0 counts as
 * nothing delivered.
 */
#include "logistics/DeliverySummaryStatus.h"

#include "runtime/SameAmount.h"

namespace logistics {

DeliverySummaryStatus deliverySummaryStatus(double ordered, double delivered) {
    if (rt::sameQuantity(delivered, 0)) return {255, 0, 0, 1};
    if (rt::sameQuantity(delivered, ordered)) return {0, 128, 0, 3};
    if (delivered < ordered) return {255, 128, 0, 2};
    return {255, 0, 0, 4};
}

}  // namespace logistics
