// The deliverable items of an order rebuilt from its lines and from what its deliveries took.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

class clsDeliverItems;

// The key of an item: its base ("P" and the product id, or "I" and the line's id) followed, when
// the item has matrix keys, by each key after a "|", so that different parts never run together.
std::string deliveryKey(std::string_view base, std::string_view MatrixKey1, std::string_view MatrixKey2);

// Clears DeliverItems and fills it from the lines of Items that must be delivered: one item per
// product and matrix combination (a kit line by its components, a line without a product by the
// line), ordered quantities summed; for a saved order (DocumentID 1 or more) the quantities its
// deliveries took go into QtyDelivered. A failure is shown under "RefreshDeliveryItems" and the
// items built so far stay.
void RefreshDeliveryItems(std::int32_t DocumentID, const model::clsDocumentItems& Items, clsDeliverItems& DeliverItems);

}  // namespace logistics
