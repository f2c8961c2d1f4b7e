// The list tool "ChangeDeliveryDate": one delivery date for every selected document.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace logistics {

// Shows the dialog: the date chosen ("YYYY-MM-DD HH:NN:SS"), or nothing when cancelled.
using DeliveryDateDialog = std::function<std::optional<std::string>()>;

// An empty selection ends silently; an entry that is not an id is refused before the dialog.
// Sets docDocument.DateDelivery of the selected documents that exist, in one transaction (a
// failure rolls back and is shown titled "ChangeDeliveryDate"). ModuleID is not used, and
// MustRefreshList is left as it is.
void ChangeDeliveryDate(std::int32_t ModuleID, const std::string& AllIDs, const DeliveryDateDialog& dialog);

}  // namespace logistics
