// The rack rows of one document and one direction, in DocumentRackID order. Loaded rows are keyed
// "ID" and their DocumentRackID, new ones ID-1, ID-2 ... (the first free). Nothing reaches the
// database but through Save and RemoveDeleted.
#pragma once

#include <cstdint>

#include "logistics/clsDocumentRack.h"
#include "model/RecordList.h"

namespace logistics {

class clsDocumentRacks : public model::RecordList<clsDocumentRack> {
public:
    // Appends the document's rows of one direction (Sign below 0: quantities below 0; otherwise
    // above 0) whose product exists, with the product's key and name. Nothing for an id of 0 or
    // less; the list is not emptied first.
    void Load(std::int32_t DocumentID, std::int16_t Sign);
    // Saves every record, changed or not, in one transaction.
    void Save();
    // Removes the row of every record held, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsDocumentRacks"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
