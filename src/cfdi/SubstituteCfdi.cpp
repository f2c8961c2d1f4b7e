/*
 * Finds the stamped documents that replace a given one, and translates a cancellation reason into
 * the SAT's code. SubstitutesOf first gets the document's own folio fiscal, then selects
 * candidates by relation, and keeps those whose stamped relation text contains that folio.
 */
#include "cfdi/SubstituteCfdi.h"

#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace cfdi {

std::vector<SubstituteCfdi> SubstitutesOf(engine::DataLayer& db, std::int32_t DocumentID) {
    std::vector<SubstituteCfdi> out;
    const std::string uuid = engine::textOf(db.DLookup(
        "CFDIFolioFiscal", "docDocumentCFD",
        "DocumentID=? AND CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped), {rt::Variant(DocumentID)}));
    // This exit also protects the search below: an empty text is found in any string, so every
    // candidate with a folio would pass.
    if (uuid.empty()) return out;
    // The three parameters are all the same id: the replaced document, the exclusion of that
    // document itself, and the company both must belong to.
    model::RecordsetGuard rs{
        db, db.GetRecordset(
                "SELECT d.DocumentID, d.FolioPrefix, d.Folio, c.CFDIFolioFiscal, c.CFDUUIDRelacionados FROM "
                "(docDocumentCFDIRelacionados AS r INNER JOIN docDocument AS d ON d.DocumentID = r.DocumentID) "
                "INNER JOIN docDocumentCFD AS c ON c.DocumentID = d.DocumentID WHERE r.SourceDocumentID=? AND "
                "c.CFDStatusID=" +
                    engine::idText(engine::cfdStatus::kStamped) +
                    " AND c.CFDTipoRelacion='04' AND d.CancelledOn Is Null AND d.DeletedOn Is Null AND "
                    "d.DocumentID<>? AND d.OwnedBusinessEntityID=(SELECT OwnedBusinessEntityID FROM docDocument WHERE "
                    "DocumentID=?) ORDER BY d.DocumentID",
                {rt::Variant(DocumentID), rt::Variant(DocumentID), rt::Variant(DocumentID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        // What was stamped names the document: a relation added after the stamp does not count.
        const std::string related = engine::textOf(rs->value("CFDUUIDRelacionados"));
        const std::string candidate = engine::textOf(rs->value("CFDIFolioFiscal"));
        // A search for contained text, as the field may name several folios: with "U1,U2" stored,
        // "U2" is found at position 3. Letter case must match.
        if (candidate.empty() || related.find(uuid) == std::string::npos) continue;
        SubstituteCfdi s;
        s.DocumentID = engine::toId(rs->value("DocumentID"));
        const std::string prefix = engine::textOf(rs->value("FolioPrefix"));
        // Prefix "A" and folio "15" give "A 15"; without a prefix the result is "15", with no
        // leading space.
        s.folio =
            prefix.empty() ? engine::textOf(rs->value("Folio")) : prefix + " " + engine::textOf(rs->value("Folio"));
        s.UUID = candidate;
        out.push_back(std::move(s));
    }
    return out;
}

std::string SatMotivoOf(engine::DataLayer& db, std::int32_t CancellationReasonID) {
    return engine::textOf(
        db.DLookup("SatMotivo", "vwcboDocumentCancellationReason", "ID=?", {rt::Variant(CancellationReasonID)}));
}

}  // namespace cfdi
