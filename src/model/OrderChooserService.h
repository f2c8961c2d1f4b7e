// The modal chooser of a supplier's open purchase orders, as the deliveries windows offer it to
// the received-CFDi import. While none is installed, a document that has open orders to choose
// from fails with 429.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/DataLayer.h"

namespace model {

// What the chooser is handed: the open orders (columns DocumentID and DocumentNumber; the
// chooser hands the recordset back to the data layer after reading it), the caption, the
// supplier and the recipient kind (2: purchase orders).
struct OrderChooserRequest {
    engine::RecordsetRef rst;
    std::string FormCaption;
    std::int32_t BusinessEntityID = 0;
    std::int16_t DocRecipient = 0;
};
// What the user chose: Cancelled, or the chosen order.
struct OrderChooserAnswer {
    bool Cancelled = true;
    std::int32_t DocumentID = 0;
    std::string DocumentNumber;
};

class OrderChooserService {
public:
    virtual ~OrderChooserService() = default;
    virtual OrderChooserAnswer ChooseOrder(const OrderChooserRequest& request) = 0;
};

}  // namespace model
