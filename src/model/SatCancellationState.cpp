/*
 * Tells a cancellation made only in the books from one the SAT has made, by counting
 * docDocumentCFD rows. Both queries for the books share one SQL condition on the stamp, then
 * require the document or financial operation that owns the row to be cancelled. One check starts
 * from a document, the other from a printed folio fiscal.
 */
#include "model/SatCancellationState.h"

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

namespace model {

std::string stampedValidAtSatCondition(const std::string& cfd) {
    // A null cancel status reads as 0 here; compared as null, the row would drop out of the
    // result.
    return cfd + ".CFDStatusID = " + engine::idText(engine::cfdStatus::kStamped) + " AND Nz(" + cfd +
           ".CFDCancelledStatusID, 0) <> " + engine::idText(engine::cfdCancelStatus::kCancelled);
}

bool CancelledOnlyInBooks(engine::DataLayer& db, std::int32_t DocumentID) {
    if (DocumentID <= 0) return false;
    // A row that names a financial operation is left out, since that operation's cancellation
    // decides its state.
    const rt::Variant n = db.ExecuteScalar(
        "SELECT Count(*) FROM docDocument AS d INNER JOIN docDocumentCFD AS cfd ON cfd.DocumentID = d.DocumentID "
        "WHERE d.DocumentID=? AND d.DeletedOn Is Null AND d.CancelledOn Is Not Null AND "
        "Nz(cfd.FinancialOperationID, 0) = 0 AND " +
            stampedValidAtSatCondition("cfd"),
        {rt::Variant(DocumentID)});
    return engine::toNumber(n) > 0;
}

std::string PrintedCancellationState(engine::DataLayer& db, const std::string& UUID) {
    if (UUID.empty()) return {};
    const rt::Variant uuid(UUID);
    // Asked first, so one row the SAT cancelled settles the answer for its folio.
    if (engine::toNumber(
            db.ExecuteScalar("SELECT Count(*) FROM docDocumentCFD WHERE CFDIFolioFiscal=? AND CFDCancelledStatusID = " +
                                 engine::idText(engine::cfdCancelStatus::kCancelled),
                             {uuid})) > 0)
        return kCancelledText;
    // The owner follows FinancialOperationID: 0 or null looks at the document's CancelledOn,
    // another value at the operation's.
    const rt::Variant inBooks = db.ExecuteScalar(
        "SELECT Count(*) FROM docDocumentCFD AS cfd WHERE cfd.CFDIFolioFiscal=? AND " +
            stampedValidAtSatCondition("cfd") +
            " AND ((Nz(cfd.FinancialOperationID, 0) = 0 AND EXISTS (SELECT 1 FROM docDocument AS d WHERE "
            "d.DocumentID = cfd.DocumentID AND d.CancelledOn Is Not Null)) OR (Nz(cfd.FinancialOperationID, 0) <> 0 "
            "AND EXISTS (SELECT 1 FROM docFinancialOperation AS f WHERE f.FinancialOperationID = "
            "cfd.FinancialOperationID AND f.CancelledOn Is Not Null)))",
        {uuid});
    return engine::toNumber(inBooks) > 0 ? kCancelledValidAtSat : std::string();
}

}  // namespace model
