#include "platform/db/StampedDocumentGuard.h"

#include "platform/db/ClerkRights.h"
#include "platform/db/SqlExec.h"

namespace platform::db {

#define STAMP_KEPT "El documento está timbrado: su estado, su folio fiscal y sus sellos no se pueden cambiar."
#define SENT_KEPT                                                                                                 \
    "El documento se está timbrando: el comprobante enviado al proveedor de timbrado no se puede cambiar hasta " \
    "saber su respuesta."
#define CANCELLATION_KEPT "La cancelación del CFDi ante el SAT no se puede deshacer."
#define NOT_DELETED "No se pueden suprimir documentos timbrados ni los que se están timbrando."
#define REGISTER_KEPT                                                                                          \
    "El registro del SAT guarda el timbre de un documento timbrado: no se puede suprimir ni cambiar su folio " \
    "fiscal."

const char* const kStampKeptMessage = STAMP_KEPT;
const char* const kSentVoucherKeptMessage = SENT_KEPT;
const char* const kCancellationKeptMessage = CANCELLATION_KEPT;
const char* const kStampedNotDeletedMessage = NOT_DELETED;
const char* const kRegisterStampKeptMessage = REGISTER_KEPT;

namespace {

// Status 2 is a stamp under way (the voucher sent, its answer awaited), 3 stamped; the stamp's
// identity is its folio fiscal and the two seals. Other columns of a stamped row (a cancellation's
// error, the printed file) stay writable.
constexpr const char* kScript =
    "CREATE TRIGGER docDocumentCFD_StampKept BEFORE UPDATE ON docDocumentCFD\n"
    "WHEN OLD.CFDStatusID = 3 AND (NEW.CFDStatusID IS NOT 3 OR NEW.DocumentID IS NOT OLD.DocumentID\n"
    "    OR NEW.FinancialOperationID IS NOT OLD.FinancialOperationID OR NEW.CFDIFolioFiscal IS NOT "
    "OLD.CFDIFolioFiscal\n"
    "    OR NEW.CFDSello IS NOT OLD.CFDSello OR NEW.CFDISelloDigitalSAT IS NOT OLD.CFDISelloDigitalSAT)\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" STAMP_KEPT
    "');\n"
    "END;\n"
    "CREATE TRIGGER docDocumentCFD_SentKept BEFORE UPDATE ON docDocumentCFD\n"
    "WHEN OLD.CFDStatusID = 2 AND OLD.CFDSentXML IS NOT NULL AND (NEW.DocumentID IS NOT OLD.DocumentID\n"
    "    OR NEW.FinancialOperationID IS NOT OLD.FinancialOperationID\n"
    "    OR (NEW.CFDStatusID = 2 AND NEW.CFDSentXML IS NOT OLD.CFDSentXML))\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" SENT_KEPT
    "');\n"
    "END;\n"
    "CREATE TRIGGER docDocumentCFD_CancellationKept BEFORE UPDATE ON docDocumentCFD\n"
    "WHEN OLD.CFDCancelledStatusID = 3 AND NEW.CFDCancelledStatusID IS NOT 3\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" CANCELLATION_KEPT
    "');\n"
    "END;\n"
    "CREATE TRIGGER docDocumentCFD_NotDeleted BEFORE DELETE ON docDocumentCFD\n"
    "WHEN OLD.CFDStatusID IN (2, 3)\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" NOT_DELETED
    "');\n"
    "END;\n"
    // A document is deleted by marking it (DeletedOn) or by removing its row.
    "CREATE TRIGGER docDocument_StampedNotMarkedDeleted BEFORE UPDATE OF DeletedOn ON docDocument\n"
    "WHEN NEW.DeletedOn IS NOT NULL AND OLD.DeletedOn IS NULL\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" NOT_DELETED
    "') WHERE EXISTS (SELECT 1 FROM docDocumentCFD AS c\n"
    "        WHERE c.DocumentID = NEW.DocumentID AND c.CFDStatusID IN (2, 3));\n"
    "END;\n"
    "CREATE TRIGGER docDocument_StampedNotDeleted BEFORE DELETE ON docDocument\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" NOT_DELETED
    "') WHERE EXISTS (SELECT 1 FROM docDocumentCFD AS c\n"
    "        WHERE c.DocumentID = OLD.DocumentID AND c.CFDStatusID IN (2, 3));\n"
    "END;\n"
    "CREATE TRIGGER docFinancialOperation_StampedNotMarkedDeleted BEFORE UPDATE OF DeletedOn ON docFinancialOperation\n"
    "WHEN NEW.DeletedOn IS NOT NULL AND OLD.DeletedOn IS NULL\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" NOT_DELETED
    "') WHERE EXISTS (SELECT 1 FROM docDocumentCFD AS c\n"
    "        WHERE c.FinancialOperationID = NEW.FinancialOperationID AND c.DocumentID = 0\n"
    "        AND c.CFDStatusID IN (2, 3));\n"
    "END;\n"
    // The register's row of a live stamp: the stamp's own record of what the SAT holds.
    "CREATE TRIGGER docDocumentCFDiSAT_StampKept BEFORE UPDATE OF UUID ON docDocumentCFDiSAT\n"
    "WHEN NEW.UUID IS NOT OLD.UUID\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" REGISTER_KEPT
    "') WHERE EXISTS (SELECT 1 FROM docDocumentCFD AS c\n"
    "        WHERE c.CFDStatusID = 3 AND c.CFDIFolioFiscal = OLD.UUID);\n"
    "END;\n"
    "CREATE TRIGGER docDocumentCFDiSAT_NotDeleted BEFORE DELETE ON docDocumentCFDiSAT\n"
    "BEGIN\n"
    "    SELECT RAISE(ABORT, '" REGISTER_KEPT
    "') WHERE EXISTS (SELECT 1 FROM docDocumentCFD AS c\n"
    "        WHERE c.CFDStatusID = 3 AND c.CFDIFolioFiscal = OLD.UUID);\n"
    "END;\n";

}  // namespace

const char* stampedDocumentGuardScript() { return kScript; }

void addStampedDocumentGuard(sqlite3* db) {
    detail::execScript(db, kScript, "No se pudieron agregar las reglas de los documentos timbrados");
}

void addServerClerkRights(engine::PgConnection& server) {
    addClerkSettingRows(server);
    bringClerksToTheirRights(server);
}

}  // namespace platform::db
