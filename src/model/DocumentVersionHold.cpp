#include "model/DocumentVersionHold.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Values.h"
#include "runtime/Variant.h"

namespace model {

DocumentVersionHold::DocumentVersionHold(engine::DataLayer& db, std::int32_t documentID) : db_(db) {
    if (documentID <= 0 || !db.inTransaction() || !engine::TableExists(db, "docDocumentVersionHold")) return;
    const rt::Variant id(documentID);
    if (engine::toNumber(db.ExecuteScalar("SELECT Count(*) FROM docDocumentVersionHold WHERE DocumentID=?", {id})) > 0)
        return;
    db.ExecuteNonQuery("INSERT INTO docDocumentVersionHold (DocumentID, Written) VALUES (?, 0)", {id});
    documentID_ = documentID;
    held_ = true;
}

DocumentVersionHold::~DocumentVersionHold() {
    // Let go on every way out, an error's included: a caller that catches the error and commits
    // what was written must not leave the hold behind (the version would never move again).
    try {
        release();
    } catch (...) {  // the transaction's own end reports a failed database
    }
}

void DocumentVersionHold::release() {
    if (!held_) return;
    held_ = false;
    const rt::Variant id(documentID_);
    db_.ExecuteNonQuery(
        "UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = ? AND DocumentID IN "
        "(SELECT DocumentID FROM docDocumentVersionHold WHERE Written <> 0)",
        {id});
    db_.ExecuteNonQuery("DELETE FROM docDocumentVersionHold WHERE DocumentID = ?", {id});
}

}  // namespace model
