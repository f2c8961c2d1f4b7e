#include "cfdi/CFDErrorText.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace cfdi {

namespace {

constexpr const char* kDocumentErrorQuery =
    "SELECT docDocumentCFD.CFDStatusID, docDocumentCFD.CFDCancelledStatusID, docDocumentCFD.CFDStatusError, "
    "docDocumentCFD.CFDCancelStatusError, docDocument.Folio FROM docDocument INNER JOIN docDocumentCFD on "
    "docDocument.DocumentID = docDocumentCFD.DocumentID WHERE docDocument.DocumentID=?";
constexpr const char* kPaymentErrorQuery =
    "SELECT docDocumentCFD.CFDStatusID, docDocumentCFD.CFDCancelledStatusID, docDocumentCFD.CFDStatusError, "
    "docDocumentCFD.CFDCancelStatusError, docFinancialOperation.Folio FROM docFinancialOperation INNER JOIN "
    "docDocumentCFD on docFinancialOperation.FinancialOperationID = docDocumentCFD.FinancialOperationID WHERE "
    "docFinancialOperation.FinancialOperationID=?";

bool failed(const rt::Variant& status) {
    double n = 0;
    return engine::readNumber(status, n) && n == -1;
}

// The stamping library leaves a refused or failed document at its status (0, or Null, when it was
// never stamped or cancelled) with the reason beside it: a reason there is an error as well. So is
// the reason of a stamp left under way (2: sent, its outcome not known yet).
bool leftWithReason(const rt::Variant& status, const std::string& reason, bool stamp) {
    double n = 0;
    return !reason.empty() && (!engine::readNumber(status, n) || n == 0 || (stamp && n == 2));
}

}  // namespace

CFDErrorText ReadCFDError(std::int32_t DocumentID, std::int32_t FinancialOperationID) {
    const bool document = DocumentID > 0;
    const std::int32_t id = document ? DocumentID : FinancialOperationID;
    engine::DataLayer& db = model::currentEngine().db();
    model::RecordsetGuard rs{db,
                             db.GetRecordset(document ? kDocumentErrorQuery : kPaymentErrorQuery, {rt::Variant(id)})};
    engine::requireOpen(db, rs.rs);
    CFDErrorText out;
    if (rs->eof()) return out;
    out.found = true;
    // The record by its folio; by its key only without one.
    const std::string folio = engine::textOf(rs->value("Folio"));
    out.caption = std::string(document ? "Error de procesamiento del documento " : "Error de procesamiento del Pago ") +
                  (folio.empty() ? "ID" + std::to_string(id) : "No." + folio);
    const rt::Variant stamp = rs->value("CFDStatusID");
    const rt::Variant cancel = rs->value("CFDCancelledStatusID");
    const std::string stampError = engine::textOf(rs->value("CFDStatusError"));
    const std::string cancelError = engine::textOf(rs->value("CFDCancelStatusError"));
    out.folio = folio;
    if (failed(stamp) || leftWithReason(stamp, stampError, true)) {
        out.text = stampError;
        out.error = CFDErrorText::Error::Stamping;
    } else if (failed(cancel) || leftWithReason(cancel, cancelError, false)) {
        out.text = cancelError;
        out.error = CFDErrorText::Error::Cancelling;
    } else {
        out.text = "NO HAY ERROR";
    }
    return out;
}

}  // namespace cfdi
