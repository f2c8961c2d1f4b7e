// The delivery-tracking history of a saved document: a row of docDocumentDeliveryHistory when the
// tracking status differs from the loaded one, or the appointment date-time lies more than one
// minute from the loaded delivery date-time. Nothing without an appointment date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class DataLayer;
}

namespace editor {

struct DeliveryHistoryFacts {
    std::int32_t DocumentID = 0;
    std::int16_t StatusDeliveryID = 0;      // the tracking option chosen (0 none)
    std::optional<double> AppointmentDate;  // the appointment picker's date-time (none: empty)
    std::string Comments;                   // the delivery comments ("" leaves the column unset)
    std::int16_t LoadedStatusDeliveryID = 0;
    double LoadedDeliveryDateTime = 0;
    std::int32_t UserID = 0;
    double Now = 0;
};

// Whether a history row is due.
bool deliveryHistoryDue(const DeliveryHistoryFacts& facts);
// Writes the row when it is due (true); raises when the row cannot be written.
bool SaveDeliveryHistory(engine::DataLayer& db, const DeliveryHistoryFacts& facts);

}  // namespace editor
