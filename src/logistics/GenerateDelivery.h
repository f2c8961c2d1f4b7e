// The delivery (or reception) of what an order still has pending: checks, the depot validation
// for customer orders, the new document with one line per pending item linked to the order's
// line, its stock movements, and the new window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

class clsDeliverItems;

// The key of a product of the stock list: "ID", the product, "-" and its matrix keys, each
// after a "|" when there are any.
std::string stockKey(std::int32_t ProductID, std::string_view MatrixKey1, std::string_view MatrixKey2);

// Makes the delivery of order DocumentID of module ModuleID. Frm is the window that ran the
// command (empty from the host's list): its credit settings apply, to the order's own customer
// and total. DeliverItems is rebuilt from DocumentItems; DepotID receives the depot chosen in the
// depot validation. Without ShowMessages, neither the nothing-pending message nor the confirmation
// shows. Everything from the copy to the stock movements is one transaction; a failure is shown
// with its stage and leaves nothing. True once the delivery is stored, also when opening its
// window then fails (that failure is told on its own); the current module stays as it was.
bool GenerateDelivery(const rt::ObjectRef& Frm, std::int32_t ModuleID, std::int32_t DocumentID,
                      const model::clsDocumentItems& DocumentItems, clsDeliverItems& DeliverItems,
                      std::int32_t& DepotID, std::int32_t SalesRepContactID, bool ShowMessages, bool OpenNewDocument);

}  // namespace logistics
