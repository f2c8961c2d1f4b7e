// The serial numbers of one document, or those a product has available in stock. New records
// are keyed "ID" and a negative number from -(Count + 1) down, the first free one; a document's
// rows "ID" and their DocumentSerialNumberID; the available ones ID1, ID2 ... in the view's
// order. Nothing reaches the database but through Save and RemoveDeleted.
#pragma once

#include <cstdint>
#include <string>

#include "logistics/clsSerialNumber.h"
#include "model/RecordList.h"

namespace logistics {

class clsSerialNumbers : public model::RecordList<clsSerialNumber> {
public:
    clsSerialNumbers() : RecordList(model::NewKeys::BelowCount) {}

    // Adds the document's live serial rows with every stored column, the creation and
    // cancellation stamps included. The list is not emptied first.
    void Load(std::int32_t DocumentID);
    // Adds the product's serial numbers in stock, in DepotID or, for 0 or less, in every depot,
    // with Quantity, ProductID, SerialNumber and DepotID. DocumentID is not used.
    void LoadAvailable(std::int32_t ProductID, std::int32_t DocumentID, std::int32_t DepotID);
    // Saves the records whose Dirty is set, in list order, in one transaction; with none set
    // nothing reaches the database.
    void Save();
    // Removes the stored row of every record held, whatever its DeletedOn, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsSerialNumbers"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
