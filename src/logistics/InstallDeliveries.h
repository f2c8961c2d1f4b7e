// The deliveries' part of the library's load: the editor's delivery generator and the list
// tools "MassiveDelivery" and "CleanPartialOrders".
#pragma once

namespace logistics {

void installDeliveries();

}  // namespace logistics
