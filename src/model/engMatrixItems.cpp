/*
 * Loads the matrix values that live products refer to, and saves or deletes the whole list through
 * shared list functions.
 */
#include "model/engMatrixItems.h"

#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace model {

// Pass 1 or 2. The subquery names each matrix once, so a matrix shared by many products gives its
// values once per load; loading 1 and then 2 into the same list fails if both use one matrix.
void engMatrixItems::Load(std::int32_t ID) {
    if (ID <= 0) return;
    // The number names the product column: MatrixID1 or MatrixID2.
    loadList<engMatrixItem>(*this,
                            "SELECT engMatrixItem.* From engMatrixItem WHERE (((engMatrixItem.MatrixID) In (SELECT "
                            "DISTINCT MatrixID" +
                                std::to_string(ID) +
                                " FROM orgProduct WHERE DeletedOn is Null))) ORDER BY engMatrixItem.MatrixID, "
                                "engMatrixItem.OrderNbr",
                            {}, "MatrixItemID");
}

// The key field is handed over so that the records' ids can be put back after a rollback.
void engMatrixItems::Save() { saveEach(*this, &engMatrixItem::MatrixItemID); }

void engMatrixItems::RemoveDeleted() { deleteEach(*this); }

const rt::MemberTable& engMatrixItems::memberTable() const {
    using C = engMatrixItems;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace model
