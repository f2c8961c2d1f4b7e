// The delivery agenda rows of one order, keyed "ID" and the row's id (new rows ID-1, ID-2 ...).
// Load reads the order's live rows whose line is stored, in line order; Save stores every row;
// SaveDelete marks every row of the list as deleted (the list of rows the user removed).
#pragma once

#include <cstdint>

#include "logistics/clsDocumentDeliveryAgenda.h"
#include "model/RecordList.h"

namespace logistics {

class clsDocumentDeliveryAgendas : public model::RecordList<clsDocumentDeliveryAgenda> {
public:
    // A missing position or key is ignored.
    void Remove(const rt::Variant& index);
    // Appends the live rows of the order with a stored line, in the lines' order; the description
    // is the product's name, else the line's. Nothing (no query) for an id of 0 or less. A failure
    // is shown under "DocumentDeliveryAgenda.Load"; the rows read until then stay.
    void Load(std::int32_t DocumentID);
    // Saves every record in list order, in one transaction: the first failure rolls back and raises.
    void Save();
    // Stamps every record with the current time and user as deleted and saves it (only the two
    // deletion columns of each stored row change), in one transaction.
    void SaveDelete();

    std::string className() const override { return "clsDocumentDeliveryAgendas"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
