// The delivery addresses of one business entity, in AddressName order, keyed "ID" and their
// AddressID; new ones ID-1, ID-2 ... (the first free, gaps reused), a key they keep after Save.
// It also carries three choices of the delivery address dialog between the editor and the
// dialog: who delivers and the transport origin and destination (never stored by the list).
// Nothing is ever deleted: Remove and Clear only take records out of the list.
#pragma once

#include <cstdint>

#include "logistics/clsAddress.h"
#include "model/RecordList.h"

namespace logistics {

class clsAddresses : public model::RecordList<clsAddress> {
public:
    std::int32_t DeliveredBy = 0;    // an orgBusinessEntity key
    std::int32_t DeliveredFrom = 0;  // an orgTransportDestination key
    std::int32_t DeliveredTo = 0;    // an orgTransportDestination key

    // Appends the entity's live delivery addresses with their details (nothing for an id of 0 or
    // less). The list is not emptied first: loading the same entity twice fails on the first key.
    void Load(std::int32_t BusinessEntityID);
    // Saves every record in list order, in one transaction.
    void Save();

    std::string className() const override { return "clsAddresses"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
