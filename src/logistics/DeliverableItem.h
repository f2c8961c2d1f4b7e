// A deliverable item of an order as the delivery tabs read it from the editor: the editor rebuilds
// its items (DoRefreshDeliverItems) and hands them out late-bound (DeliverItems, a collection of
// records with Key, DocumentItemID, ProductID, Description, Quantity, QtyDelivered and the two
// matrix keys).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace logistics {

struct DeliverableItem {
    std::string Key;
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::string Description;
    double Quantity = 0;      // ordered
    double QtyDelivered = 0;  // delivered so far
    std::string MatrixKey1;
    std::string MatrixKey2;
};

// Asks the editor to rebuild its items and reads them, in the collection's order; nothing when
// there is no editor or it offers no deliverable items (an editor without the members).
std::optional<std::vector<DeliverableItem>> refreshedDeliverItems(const rt::Variant& editor);

}  // namespace logistics
