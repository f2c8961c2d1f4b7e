/*
 * Finds an invoice that shares a document's source in two steps: one back to the source, then one
 * forward to the live invoices made from it. Only the document's own SourceDocumentID is followed,
 * so a source's source is not searched.
 */
#include "model/SourceInvoice.h"

#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace model {

std::optional<SourceInvoice> liveInvoiceOfSource(engine::DataLayer& db, std::int32_t documentID,
                                                 std::int32_t recipient) {
    const rt::Variant id(documentID);
    const std::int32_t source =
        engine::toId(engine::getValue(db.DLookup("SourceDocumentID", "docDocument", "DocumentID=?", {id})));
    // A document without a source ends here, as does one that names itself.
    if (source <= 0 || source == documentID) return std::nullopt;
    // Excluding the document's own ID keeps an invoice from being found as its own sibling: for
    // invoice 12 made from order 10, only another invoice of order 10 counts. The order by
    // DocumentID makes the lowest ID the answer when several match.
    RecordsetGuard rs{
        db,
        db.GetRecordset(
            "SELECT docDocument.DocumentID, vwQTVModuleDocumentTypeName.DocumentTypeName, docDocument.FolioPrefix, "
            "docDocument.Folio FROM docDocument INNER JOIN vwQTVModuleDocumentTypeName ON docDocument.ModuleID = "
            "vwQTVModuleDocumentTypeName.ModuleID WHERE docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is "
            "Null AND docDocument.SourceDocumentID=? AND docDocument.DocumentID<>? AND docDocument.DocumentTypeID=" +
                engine::idText(engine::documentType::kInvoice) +
                " "
                "AND "
                "docDocument.DocRecipientID=? ORDER BY docDocument.DocumentID",
            {rt::Variant(source), id, rt::Variant(recipient)})};
    std::optional<SourceInvoice> found;
    if (!rs->eof()) {
        SourceInvoice invoice;
        invoice.DocumentID = engine::toId(rs->value(0));
        invoice.DocumentTypeName = engine::textOf(rs->value(1));
        // Prefix "F" and folio 5 give "F5"; when both are blank, document 12 becomes "ID 12".
        invoice.Folio = rt::Trim(engine::textOf(rs->value(2)) + engine::textOf(rs->value(3)));
        if (invoice.Folio.empty()) invoice.Folio = "ID " + std::to_string(invoice.DocumentID);
        found = invoice;
    }
    return found;
}

}  // namespace model
