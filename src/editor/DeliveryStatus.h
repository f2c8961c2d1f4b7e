// The rules of the editor's status badges and status records: the delivery status from what was
// ordered and delivered, the captions and colours of the delivery and payment badges, the rack
// status of a document with two depots, the extra-status history row and the validation stamp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace editor {

// 0 nothing ordered, 1 delivered, 2 partly, 3 nothing delivered, 4 delivered over; worked on the
// sums of the products to deliver (ordered quantity, quantity delivered), not line by line.
std::int16_t deliveryStatus(const std::vector<std::pair<double, double>>& orderedAndDelivered);

struct StatusBadge {
    bool shown = false;
    std::string caption;
    int red = 0, green = 0, blue = 0;
    int icon = 0;  // 1 to 4
};
// The delivery badge: hidden for 0, any value outside 1 to 4 and a cancelled document.
StatusBadge deliveryBadge(std::int16_t status, bool cancelled);
// The payment badge: hidden as the delivery badge, and for a deleted document as well.
StatusBadge paymentBadge(std::int16_t status, bool cancelled, bool deleted);

// The rack status stored for the document: with two depots (recipient 4) the incoming and
// outgoing sides combined (4 when either is 4, 3 when both are 3, 1 when both are 1, else 2);
// otherwise the incoming side.
std::int16_t rackStatus(std::int32_t docRecipient, std::int16_t incoming, std::int16_t outgoing);

// The extra status a history row records, when one is due: the selected entry's (0 when none is
// selected) when it differs from the record's.
std::optional<std::int32_t> extraStatusChange(std::optional<std::int32_t> selected, std::int32_t recordStatusExtraID);

// What the save does with the validation stamp: a ticked box stamps a record without one, a clear
// box removes the stamp, any other case keeps it.
enum class ValidationStamp { Keep, Stamp, Clear };
ValidationStamp validationStamp(int checkState, bool recordValidated);

}  // namespace editor
