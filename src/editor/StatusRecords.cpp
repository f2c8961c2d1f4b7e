/*
 * Writes a document's status data through the caller's connection, opening no transaction of its
 * own; the database's NOW dates the history row, and rackStatus turns the callback's answers into
 * the stored rack status.
 */
#include "editor/StatusRecords.h"

#include "editor/DeliveryStatus.h"
#include "platform/engine/DataLayer.h"

namespace editor {

void recordExtraStatus(engine::DataLayer& db, std::int32_t documentID, std::int32_t statusExtraID,
                       std::int32_t userID) {
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentStatus(DocumentID,StatusExtraID, UserID, DateStatus) VALUES(?, ?, ?, NOW)",
        {rt::Variant(documentID), rt::Variant(statusExtraID), rt::Variant(userID)});
}

std::int16_t storeRackStatus(engine::DataLayer& db, std::int32_t documentID, std::int32_t docRecipient,
                             const RackSideStatus& side) {
    // The sides are asked before the UPDATE, so a callback that throws leaves StatusRackID
    // unchanged.
    const std::int16_t incoming = side(kIncomingSide);
    const std::int16_t outgoing = docRecipient == kTwoDepotRecipient ? side(kOutgoingSide) : 0;
    const std::int16_t status = rackStatus(docRecipient, incoming, outgoing);
    db.ExecuteNonQuery("UPDATE docDocument SET StatusRackID=? WHERE DocumentID=?",
                       {rt::Variant(status), rt::Variant(documentID)});
    return status;
}

}  // namespace editor
