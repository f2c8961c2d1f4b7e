// An inventory count's lines turned into stock movements before they are saved: each line's
// Quantity becomes the counted QuantityInventory minus the stock present in the counted depot
// (cboDepotFrom) up to the document's date, the count's own movements left out; isDirty tells
// whether the quantity changed. First it marks cancelled the kardex rows of every cancelled or
// deleted document (a repair of the whole table, run by every count). A failure raises.
#pragma once

#include "logistics/TrackedDocument.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

void CalculateInventoryDifferences(const TrackedDocument& doc, model::clsDocumentItems& lines);

}  // namespace logistics
