// The pre-check both sales globalizations share: the selected sales less those already invoiced
// (a live invoice names them as its source, they are globalized, or their sale has a live invoice
// on any road; these are named with their invoice).
#pragma once

#include <cstdint>
#include <vector>

namespace generation {

// IDs less the sales already invoiced, in the order the database gives them. Empty tells the
// caller to stop: every sale is invoiced (the user is told), or some are and the user declined to
// go on without them.
std::vector<std::int32_t> CheckDocumentsAlreadyInvoiced(const std::vector<std::int32_t>& IDs);

}  // namespace generation
