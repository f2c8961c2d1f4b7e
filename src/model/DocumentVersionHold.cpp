#include "model/DocumentVersionHold.h"

#include <algorithm>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Values.h"
#include "runtime/Variant.h"

namespace model {

namespace {

// The holds this thread has taken and not let go: a part's save inside a held save finds the
// outer hold here without asking the database.
struct HeldDocument {
    const engine::DataLayer* db;
    std::int32_t documentID;
};
thread_local std::vector<HeldDocument> heldHere;

bool heldInThisThread(const engine::DataLayer& db, std::int32_t documentID) {
    return std::any_of(heldHere.begin(), heldHere.end(),
                       [&](const HeldDocument& h) { return h.db == &db && h.documentID == documentID; });
}

bool hasHoldTable(engine::DataLayer& db) {
    // A server answers through the case-blind look-up; a database file through the table's
    // columns, found by its name in SQLite's schema without reading the whole of sqlite_master
    // (once a save; SQLite's list of tables would work out every view's columns the first time).
    // The pragma runs as itself (its table-valued form runs it again inside a virtual table): its
    // first row, the table's first column, is there when the table is.
    if (db.server()) return engine::TableExists(db, "docDocumentVersionHold");
    return !db.ExecuteScalar("PRAGMA main.table_info('docDocumentVersionHold')").isNull();
}

}  // namespace

DocumentVersionHold::DocumentVersionHold(engine::DataLayer& db, std::int32_t documentID) : db_(db) {
    if (documentID <= 0 || !db.inTransaction() || heldInThisThread(db, documentID) || !hasHoldTable(db)) return;
    const rt::Variant id(documentID);
    if (engine::toNumber(db.ExecuteScalar("SELECT Count(*) FROM docDocumentVersionHold WHERE DocumentID=?", {id})) > 0)
        return;
    db.ExecuteNonQuery("INSERT INTO docDocumentVersionHold (DocumentID, Written) VALUES (?, 0)", {id});
    documentID_ = documentID;
    held_ = true;
    heldHere.push_back({&db, documentID});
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
    for (auto h = heldHere.begin(); h != heldHere.end(); ++h)
        if (h->db == &db_ && h->documentID == documentID_) {
            heldHere.erase(h);
            break;
        }
    const rt::Variant id(documentID_);
    db_.ExecuteNonQuery(
        "UPDATE docDocument SET RowVersion = RowVersion + 1 WHERE DocumentID = ? AND DocumentID IN "
        "(SELECT DocumentID FROM docDocumentVersionHold WHERE Written <> 0)",
        {id});
    db_.ExecuteNonQuery("DELETE FROM docDocumentVersionHold WHERE DocumentID = ?", {id});
}

}  // namespace model
