// A keyed list of matrix values. The editor loads the values of every matrix that some live
// product uses as its first (Load(1)) or second (Load(2)) matrix, grouped by matrix and in each
// matrix's order, and offers those of the line product's matrix in the matrix cells.
#pragma once

#include <cstdint>

#include "model/RecordList.h"
#include "model/engMatrixItem.h"

namespace model {

class engMatrixItems : public RecordList<engMatrixItem> {
public:
    // Appends the values of the matrices named in orgProduct.MatrixID1 (ID 1) or MatrixID2 (ID 2)
    // of live products, keyed "ID" followed by MatrixItemID; nothing for ID 0 or less. The list is
    // not emptied first: a value already held fails (457), keeping what was added before.
    void Load(std::int32_t ID);
    // Saves every record, in one transaction; the first failure rolls back, puts back the keys
    // the records held and raises.
    void Save();
    // Deletes the row of every record in the list, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "engMatrixItems"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
