/*
 * Builds the text that names a document in messages, reading its series and folio from docDocument
 * and falling back to the key when no folio comes out.
 */
#include "platform/engine/DocumentReference.h"

#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace engine {

std::string folioText(const rt::Variant& folioPrefix, const rt::Variant& folio) {
    // A series without a number names no document.
    if (rt::Trim(textOf(folio)).empty()) return {};
    // Only the ends of the joined text are trimmed.
    return rt::Trim(textOf(folioPrefix) + textOf(folio));
}

std::string documentFolio(DataLayer& db, std::int32_t documentID) {
    std::string folio;
    RecordsetRef rs =
        db.GetRecordset("SELECT FolioPrefix, Folio FROM docDocument WHERE DocumentID=?", {rt::Variant(documentID)});
    // A missing row leaves the folio empty, the same result as a blank one.
    if (rs && rs->isOpen() && !rs->eof()) folio = folioText(rs->value(0), rs->value(1));
    db.Dispose(rs);
    return folio;
}

std::string documentReference(DataLayer& db, std::int32_t documentID, std::string_view keyWord) {
    const std::string folio = documentFolio(db, documentID);
    return folio.empty() ? std::string(keyWord) + std::to_string(documentID) : folio;
}

}  // namespace engine
