// The delivery facts' part of the library's load: the list tools "DeliveryStatus",
// "DeliveryMassive", "ChangeDeliveryDate", "RackIN" and "RackOUT" with their dialogs.
#pragma once

namespace logistics {

void installDeliveryFacts();

}  // namespace logistics
