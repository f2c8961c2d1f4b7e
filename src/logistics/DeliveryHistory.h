// What the delivery history of an order lists: the deliveries and receptions made from it, oldest
// first, the live lines of one of them, and the module a delivery was stored in (where it opens).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace logistics {

struct DeliveryHistoryRow {
    std::int32_t DocumentID = 0;
    std::string Document;  // "Entrega " followed by the series and the folio
    rt::Variant DateDocument;
    std::string Title;
};

struct DeliveryHistoryLine {
    double Quantity = 0;
    std::string Description;
    std::string MatrixKey1;
    std::string MatrixKey2;
};

std::vector<DeliveryHistoryRow> orderDeliveries(engine::DataLayer& db, std::int32_t orderID);
std::vector<DeliveryHistoryLine> deliveryLines(engine::DataLayer& db, std::int32_t deliveryID);
// The module the delivery was stored in; 0 when it is gone.
std::int32_t deliveryModule(engine::DataLayer& db, std::int32_t deliveryID);

}  // namespace logistics
