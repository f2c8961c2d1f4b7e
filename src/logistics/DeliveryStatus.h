// The list tool "DeliveryStatus": records that the selected documents were delivered, with the
// delivery date-time and an outcome (1 complete, 2 partly rejected, 3 rejected), plus one row of
// delivery history per document at every run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace logistics {

struct DeliveryOutcome {
    std::string DeliveredOn;          // "YYYY-MM-DD HH:NN:SS"
    std::int16_t StatusDeliveryID{};  // 1, 2 or 3
};
// Shows the dialog; nothing when the user cancelled.
using DeliveryStatusDialog = std::function<std::optional<DeliveryOutcome>()>;

// Refuses an empty selection and a selection with an entry that is not an id before the dialog;
// then writes every document in one transaction: the date-time into its docDocumentExtra row
// (created when missing), its StatusDeliveryID and a history row. Sets MustRefreshList to -1
// after the commit; a failure rolls everything back and is shown titled "DeliveryStatus".
void DeliveryStatus(const std::string& AllIDs, const DeliveryStatusDialog& dialog);

}  // namespace logistics
