// The status of one deliverable item in the delivery summary: nothing delivered, delivered in
// full, partly, or beyond the ordered quantity, with the colour and status icon each shows.
// Quantities are compared with a tolerance, so sums such as 0.1 + 0.2 meet 0.3.
#pragma once

#include <cstdint>

namespace logistics {

struct DeliverySummaryStatus {
    std::uint8_t red = 0, green = 0, blue = 0;
    int icon = 0;  // 1 nothing delivered, 2 partly, 3 in full, 4 beyond the order
};

DeliverySummaryStatus deliverySummaryStatus(double ordered, double delivered);

}  // namespace logistics
