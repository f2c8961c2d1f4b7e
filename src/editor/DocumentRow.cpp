/*
 * Lends an open recordset to a callback, which must not keep it, since it is disposed of right
 * afterwards.
 */
#include "DocumentRow.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"

namespace editor {

void readDocumentRow(engine::DataLayer& db, std::int32_t documentID,
                     const std::function<void(engine::Recordset& row)>& read) {
    // The LEFT JOIN still returns a document without a docDocumentExtra row, with those columns
    // Null.
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT * FROM docDocument LEFT JOIN docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID "
        "WHERE docDocument.DocumentID = ?",
        {rt::Variant(documentID)});
    engine::requireOpen(db, rs);
    try {
        read(*rs);
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

}  // namespace editor
