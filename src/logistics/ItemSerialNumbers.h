// The serial ranges of a document's lines. New records are keyed ID-1, ID-2 ... (the first free
// one); loaded rows "ID" and their DocumentItemSerialNumberID.
#pragma once

#include <cstdint>
#include <string>

#include "logistics/ItemSerialNumber.h"
#include "model/RecordList.h"

namespace logistics {

class ItemSerialNumbers : public model::RecordList<ItemSerialNumber> {
public:
    // Adds every range of the document (the table has no soft delete); nothing for an id of 0 or
    // less. The list is not emptied first.
    void Load(std::int32_t DocumentID);
    // Saves every range in list order, in one transaction.
    void Save();
    // Removes the stored row of every range held, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "ItemSerialNumbers"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
