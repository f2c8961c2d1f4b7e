// Automatic lots of one saved customer line, first expiry first: the line's quantity is covered
// by the lots of the product available in the document's depot (or in depot 0), earliest expiry
// first and, for the same expiry, by lot number; expired lots are candidates too. The line's
// earlier lot rows are replaced only when there is a candidate; its own rows do not count against
// what is available. A line with a negative quantity gets one row of the first candidate for the
// whole quantity, stored positive.
#pragma once

#include <cstdint>
#include <optional>

#include "logistics/TrackedDocument.h"

namespace logistics {

class clsLots;

// Writes the rows (each leaving DepotID, the document's depot) and puts them into Lots in place
// of the line's earlier lots. Returns what stayed without lot (0 when the line is covered), or
// nothing when no row was written (no candidate, or no such line): the earlier rows then stay.
// A failure raises.
std::optional<double> AssignLotsAutomatically(const TrackedDocument& doc, clsLots& Lots, std::int32_t DocumentItemID,
                                              std::int32_t ProductID, std::int32_t DepotID);

}  // namespace logistics
