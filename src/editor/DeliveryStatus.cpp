/*
 * Pure functions turn quantities, stored status numbers and the user's choices into what the
 * badges show and what the records should hold; no state is kept between calls. The numbers
 * deliveryStatus returns are the ones deliveryBadge takes. Both badge functions pass a caption
 * table of their own to one shared helper, which picks the entry by status less one.
 */
#include "editor/DeliveryStatus.h"

#include "editor/StatusRecords.h"
#include "platform/engine/CatalogueIds.h"

namespace editor {

std::int16_t deliveryStatus(const std::vector<std::pair<double, double>>& orderedAndDelivered) {
    // Lines (10, 12) and (5, 3) give ordered 15 and pending -2 + 2 = 0: delivered, although the
    // second line is short.
    double ordered = 0, pending = 0;
    for (const auto& [quantity, delivered] : orderedAndDelivered) {
        ordered += quantity;
        pending += quantity - delivered;
    }
    // This test comes first because an empty list, or one that orders nothing, also has pending 0
    // and would otherwise count as delivered.
    if (ordered == 0) return engine::deliveryStatus::kNone;
    if (pending < 0) return engine::deliveryStatus::kOverDelivered;
    if (pending == 0) return engine::deliveryStatus::kDelivered;
    if (pending == ordered) return engine::deliveryStatus::kNotDelivered;
    return engine::deliveryStatus::kPartlyDelivered;
}

namespace {

struct Caption {
    const char* text;
    int red, green, blue;
};

// The payment statuses number their badges as the delivery statuses do.
static_assert(engine::paidStatus::kPaid == engine::deliveryStatus::kDelivered &&
              engine::paidStatus::kOverPaid == engine::deliveryStatus::kOverDelivered);

// The badge of a status 1 to 4; none for 0 (nothing to deliver or pay) or a hidden one.
StatusBadge badge(std::int16_t status, bool hidden, const Caption (&captions)[4]) {
    StatusBadge b;
    // The range test also protects the index below: the table has four entries, so only statuses 1
    // to 4 may reach it.
    if (hidden || status < engine::deliveryStatus::kDelivered || status > engine::deliveryStatus::kOverDelivered)
        return b;
    const Caption& c = captions[status - 1];
    b.shown = true;
    b.caption = c.text;
    b.red = c.red;
    b.green = c.green;
    b.blue = c.blue;
    b.icon = status;
    return b;
}

}  // namespace

StatusBadge deliveryBadge(std::int16_t status, bool cancelled) {
    static const Caption captions[4] = {{"Entregado", 0, 128, 0},
                                        {"Entregado Parcial", 255, 128, 0},
                                        {"No Entregado", 255, 0, 0},
                                        {"Entregado de Más", 255, 0, 0}};
    return badge(status, cancelled, captions);
}

StatusBadge paymentBadge(std::int16_t status, bool cancelled, bool deleted) {
    static const Caption captions[4] = {
        {"Pagado", 0, 128, 0}, {"Pagado Parcial", 255, 128, 0}, {"Sin Pago", 255, 0, 0}, {"Pagado de Mas", 255, 0, 0}};
    return badge(status, cancelled || deleted, captions);
}

std::int16_t rackStatus(std::int32_t docRecipient, std::int16_t incoming, std::int16_t outgoing) {
    if (docRecipient != kTwoDepotRecipient) return incoming;
    // Over is tested before the equal pairs, so one side over decides the result whatever the
    // other side holds.
    if (incoming == kRackOver || outgoing == kRackOver) return kRackOver;
    if (incoming == kRackNone && outgoing == kRackNone) return kRackNone;
    if (incoming == kRackComplete && outgoing == kRackComplete) return kRackComplete;
    return kRackPartial;
}

std::optional<std::int32_t> extraStatusChange(std::optional<std::int32_t> selected, std::int32_t recordStatusExtraID) {
    // No selection counts as 0: on a record with status 5 it returns 0, a change to record, while
    // on a record with 0 it returns nothing.
    const std::int32_t chosen = selected.value_or(0);
    if (chosen == recordStatusExtraID) return std::nullopt;
    return chosen;
}

ValidationStamp validationStamp(int checkState, bool recordValidated) {
    // A record already validated keeps its stamp, so saving again with the box ticked does not
    // replace it.
    if (checkState == 1) return recordValidated ? ValidationStamp::Keep : ValidationStamp::Stamp;
    if (checkState == 0) return ValidationStamp::Clear;
    return ValidationStamp::Keep;
}

}  // namespace editor
