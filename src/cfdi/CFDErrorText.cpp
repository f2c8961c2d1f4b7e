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
    out.caption =
        std::string(document ? "Error de procesamiento del documento ID" : "Error de procesamiento del Pago ID") +
        std::to_string(id);
    const std::string folio = engine::textOf(rs->value("Folio"));
    if (!folio.empty()) out.caption += " (No." + folio + ")";
    if (failed(rs->value("CFDStatusID")))
        out.text = engine::textOf(rs->value("CFDStatusError"));
    else if (failed(rs->value("CFDCancelledStatusID")))
        out.text = engine::textOf(rs->value("CFDCancelStatusError"));
    else
        out.text = "NO HAY ERROR";
    return out;
}

}  // namespace cfdi
