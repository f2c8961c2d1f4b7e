/*
 * Loads a document's rack movements in one direction and saves or removes the rows held. Load
 * appends, so loading both directions into one list puts them side by side.
 */
#include "logistics/clsDocumentRacks.h"

#include <string>

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void clsDocumentRacks::Load(std::int32_t DocumentID, std::int16_t Sign) {
    if (DocumentID <= 0) return;
    std::string sql =
        "SELECT docDocumentRack.*, orgProduct.ProductKey, orgProduct.ProductName as Description"
        " FROM docDocumentRack INNER JOIN orgProduct ON docDocumentRack.ProductID = orgProduct.ProductID"
        " Where docDocumentRack.DocumentID = ?";
    // A Sign of 0 counts as positive. The strict comparisons leave rows of quantity 0 out of both
    // directions, which is what hides a row rewritten by a removal record.
    sql += Sign < 0 ? " AND docDocumentRack.Quantity < 0" : " AND docDocumentRack.Quantity > 0";
    sql += " ORDER BY docDocumentRack.DocumentRackID";
    model::loadList<clsDocumentRack>(*this, sql, {rt::Variant(DocumentID)}, kDocumentRackKey);
}

void clsDocumentRacks::Save() { model::saveEach(*this, &clsDocumentRack::DocumentRackID); }

void clsDocumentRacks::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsDocumentRacks::memberTable() const {
    using C = clsDocumentRacks;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace logistics
