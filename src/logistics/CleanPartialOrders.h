// The list tool that closes the undelivered rest of the selected orders: each pending product's
// line gets a negative copy for the rest, its delivery schedule is retired, and the order is
// saved with its stock effects brought up to date.
#pragma once

#include <string>

namespace logistics {

// Closes the orders of AllIDs (parsed first: an entry that is not an id is refused by name and
// nothing runs), each in its own transaction. An order not delivered at all (status 3) is left
// as it is. Failures are shown under "CleanPartialOrders"; orders closed before one stay closed.
// AllIDs is not changed.
void CleanPartialOrders(const std::string& AllIDs);

}  // namespace logistics
