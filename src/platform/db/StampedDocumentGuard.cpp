#include "platform/db/StampedDocumentGuard.h"

#include <string>

#include "platform/db/ClerkRights.h"
#include "platform/db/SqlExec.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/PgConnection.h"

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

#define SAT_CANCELLED_KEPT "El SAT ya canceló el CFDi de este documento: no se puede reactivar."
#define FOLIO_FISCAL_ONCE                                                                                  \
    "Otro documento ya tiene este folio fiscal (CFDIFolioFiscal): un CFDi es de un solo documento; no se " \
    "guarda en este."

const char* const kStampKeptMessage = STAMP_KEPT;
const char* const kSentVoucherKeptMessage = SENT_KEPT;
const char* const kCancellationKeptMessage = CANCELLATION_KEPT;
const char* const kStampedNotDeletedMessage = NOT_DELETED;
const char* const kRegisterStampKeptMessage = REGISTER_KEPT;
const char* const kSatCancelledKeptMessage = SAT_CANCELLED_KEPT;
const char* const kFolioFiscalOnceMessage = FOLIO_FISCAL_ONCE;

namespace {

// The statuses the rules name: stamped, and a stamp held (under way or stamped).
const std::string kStampedText = engine::idText(engine::cfdStatus::kStamped);
const std::string kHeldText =
    "(" + engine::idText(engine::cfdStatus::kUnderWay) + ", " + engine::idText(engine::cfdStatus::kStamped) + ")";
const std::string kUnderWayText = engine::idText(engine::cfdStatus::kUnderWay);
// A supplier's document or payment carries the stamp of a CFDi it received.
const std::string kSupplierText = engine::idText(engine::docRecipient::kSupplier);

// The docDocumentCFD row `row` (OLD, NEW or an alias) is of no supplier's document nor payment.
std::string issued(const std::string& row) {
    return "NOT EXISTS (SELECT 1 FROM docDocument AS d WHERE d.DocumentID = " + row + ".DocumentID AND " + row +
           ".DocumentID <> 0 AND d.DocRecipientID = " + kSupplierText +
           ")\n        AND NOT EXISTS (SELECT 1 FROM "
           "docFinancialOperation AS f WHERE f.FinancialOperationID = " +
           row + ".FinancialOperationID AND " + row + ".DocumentID = 0 AND f.DocRecipientID = " + kSupplierText + ")";
}

std::string refuse(const std::string& message, const std::string& where) {
    return "BEGIN\n    SELECT RAISE(ABORT, '" + message + "') WHERE " + where + ";\nEND;\n";
}

// Status 2 is a stamp under way (the voucher sent, its answer awaited), 3 stamped; the stamp's
// identity is its folio fiscal and the two seals, each kept once written. Other columns of a
// stamped row (a cancellation's error, the printed file) stay writable. The rules are the
// company's own CFDi's: a supplier's document or payment (DocRecipientID 2) carries the stamp of
// a CFDi it received, which the program lets the user delete or associate again.
std::string script() {
    // A stamp of the company's whose folio fiscal is the register row's.
    const std::string liveStamp =
        "EXISTS (SELECT 1 FROM docDocumentCFD AS c LEFT JOIN docDocument AS d ON d.DocumentID = c.DocumentID AND "
        "c.DocumentID <> 0 LEFT JOIN docFinancialOperation AS f ON f.FinancialOperationID = c.FinancialOperationID "
        "AND c.DocumentID = 0\n        WHERE c.CFDStatusID = " +
        kStampedText +
        " AND c.CFDIFolioFiscal = OLD.UUID AND d.DocRecipientID "
        "IS NOT 2 AND f.DocRecipientID IS NOT " +
        kSupplierText + ")";
    return "CREATE TRIGGER docDocumentCFD_StampKept BEFORE UPDATE ON docDocumentCFD\n"
           "WHEN OLD.CFDStatusID = " +
           kStampedText + " AND (NEW.CFDStatusID IS NOT " + kStampedText +
           " OR NEW.DocumentID IS NOT OLD.DocumentID\n"
           "    OR NEW.FinancialOperationID IS NOT OLD.FinancialOperationID\n"
           "    OR (OLD.CFDIFolioFiscal IS NOT NULL AND NEW.CFDIFolioFiscal IS NOT OLD.CFDIFolioFiscal)\n"
           "    OR (OLD.CFDSello IS NOT NULL AND NEW.CFDSello IS NOT OLD.CFDSello)\n"
           "    OR (OLD.CFDISelloDigitalSAT IS NOT NULL AND NEW.CFDISelloDigitalSAT IS NOT "
           "OLD.CFDISelloDigitalSAT))\n" +
           refuse(STAMP_KEPT, issued("OLD")) +
           "CREATE TRIGGER docDocumentCFD_SentKept BEFORE UPDATE ON docDocumentCFD\n"
           "WHEN OLD.CFDStatusID = " +
           kUnderWayText +
           " AND OLD.CFDSentXML IS NOT NULL AND (NEW.DocumentID IS NOT OLD.DocumentID\n"
           "    OR NEW.FinancialOperationID IS NOT OLD.FinancialOperationID\n"
           "    OR (NEW.CFDStatusID = " +
           kUnderWayText + " AND NEW.CFDSentXML IS NOT OLD.CFDSentXML))\n" + refuse(SENT_KEPT, issued("OLD")) +
           "CREATE TRIGGER docDocumentCFD_CancellationKept BEFORE UPDATE ON docDocumentCFD\n"
           "WHEN OLD.CFDCancelledStatusID = " +
           kStampedText + " AND NEW.CFDCancelledStatusID IS NOT " + kStampedText + "\n" +
           refuse(CANCELLATION_KEPT, issued("OLD")) +
           "CREATE TRIGGER docDocumentCFD_NotDeleted BEFORE DELETE ON docDocumentCFD\n"
           "WHEN OLD.CFDStatusID IN " +
           kHeldText + "\n" + refuse(NOT_DELETED, issued("OLD")) +
           // Nor does a stamped document become a supplier's, out of these rules' reach.
           "CREATE TRIGGER docDocument_StampedKeepsItsParty BEFORE UPDATE OF DocRecipientID ON docDocument\n"
           "WHEN NEW.DocRecipientID IS NOT OLD.DocRecipientID AND (NEW.DocRecipientID = " +
           kSupplierText + " OR OLD.DocRecipientID = " + kSupplierText + ")\n" +
           refuse(STAMP_KEPT,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.DocumentID = OLD.DocumentID AND "
                  "c.CFDStatusID IN " +
                      kHeldText + ")") +
           "CREATE TRIGGER docFinancialOperation_StampedKeepsItsParty BEFORE UPDATE OF DocRecipientID ON "
           "docFinancialOperation\n"
           "WHEN NEW.DocRecipientID IS NOT OLD.DocRecipientID AND (NEW.DocRecipientID = " +
           kSupplierText + " OR OLD.DocRecipientID = " + kSupplierText + ")\n" +
           refuse(STAMP_KEPT,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.FinancialOperationID = "
                  "OLD.FinancialOperationID AND c.DocumentID = 0 AND c.CFDStatusID IN " +
                      kHeldText + ")") +
           // A document is deleted by marking it (DeletedOn) or by removing its row.
           "CREATE TRIGGER docDocument_StampedNotMarkedDeleted BEFORE UPDATE OF DeletedOn ON docDocument\n"
           "WHEN NEW.DeletedOn IS NOT NULL AND OLD.DeletedOn IS NULL AND NEW.DocRecipientID IS NOT " +
           kSupplierText + "\n" +
           refuse(NOT_DELETED,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.DocumentID = NEW.DocumentID AND "
                  "c.CFDStatusID IN " +
                      kHeldText + ")") +
           "CREATE TRIGGER docDocument_StampedNotDeleted BEFORE DELETE ON docDocument\n"
           "WHEN OLD.DocRecipientID IS NOT " +
           kSupplierText + "\n" +
           refuse(NOT_DELETED,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.DocumentID = OLD.DocumentID AND "
                  "c.CFDStatusID IN " +
                      kHeldText + ")") +
           "CREATE TRIGGER docFinancialOperation_StampedNotMarkedDeleted BEFORE UPDATE OF DeletedOn ON "
           "docFinancialOperation\n"
           "WHEN NEW.DeletedOn IS NOT NULL AND OLD.DeletedOn IS NULL AND NEW.DocRecipientID IS NOT " +
           kSupplierText + "\n" +
           refuse(NOT_DELETED,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.FinancialOperationID = "
                  "NEW.FinancialOperationID AND c.DocumentID = 0 AND c.CFDStatusID IN " +
                      kHeldText + ")") +
           // The register's row of a live stamp: the stamp's own record of what the SAT holds.
           "CREATE TRIGGER docDocumentCFDiSAT_StampKept BEFORE UPDATE OF UUID ON docDocumentCFDiSAT\n"
           "WHEN NEW.UUID IS NOT OLD.UUID\n" +
           refuse(REGISTER_KEPT, liveStamp) +
           "CREATE TRIGGER docDocumentCFDiSAT_NotDeleted BEFORE DELETE ON docDocumentCFDiSAT\n" +
           refuse(REGISTER_KEPT, liveStamp);
}

// A document or collection whose CFDi the SAT cancelled (CFDCancelledStatusID 3) stays cancelled
// in the books; and a folio fiscal is one CFDi's, so one of the company's stamps is never written
// on a second document or payment. Only the rows written from now on are checked: duplicates an
// older database already holds neither stop this script nor a row that keeps its own.
std::string satCancelledAndFolioScript() {
    // A row of the company's other than the one written holds NEW's folio fiscal (one row a
    // document or payment: docDocumentCFD_Document is unique).
    const auto heldElsewhere = [](const std::string& otherRow) {
        return issued("NEW") +
               "\n        AND EXISTS (SELECT 1 FROM docDocumentCFD AS o WHERE o.CFDIFolioFiscal = NEW.CFDIFolioFiscal" +
               otherRow + "\n            AND " + issued("o") + ")";
    };
    const std::string folioWritten = "NEW.CFDIFolioFiscal IS NOT NULL AND NEW.CFDIFolioFiscal <> ''";
    return "CREATE TRIGGER docDocument_SatCancelledKept BEFORE UPDATE OF CancelledOn ON docDocument\n"
           "WHEN OLD.CancelledOn IS NOT NULL AND NEW.CancelledOn IS NULL AND NEW.DocRecipientID IS NOT " +
           kSupplierText + "\n" +
           refuse(SAT_CANCELLED_KEPT,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.DocumentID = OLD.DocumentID AND "
                  "c.CFDCancelledStatusID = " +
                      kStampedText + ")") +
           "CREATE TRIGGER docFinancialOperation_SatCancelledKept BEFORE UPDATE OF CancelledOn ON "
           "docFinancialOperation\n"
           "WHEN OLD.CancelledOn IS NOT NULL AND NEW.CancelledOn IS NULL AND NEW.DocRecipientID IS NOT " +
           kSupplierText + "\n" +
           refuse(SAT_CANCELLED_KEPT,
                  "EXISTS (SELECT 1 FROM docDocumentCFD AS c WHERE c.FinancialOperationID = "
                  "OLD.FinancialOperationID AND c.DocumentID = 0 AND c.CFDCancelledStatusID = " +
                      kStampedText + ")") +
           "CREATE TRIGGER docDocumentCFD_FolioFiscalOnce BEFORE INSERT ON docDocumentCFD\nWHEN " + folioWritten +
           "\n" + refuse(FOLIO_FISCAL_ONCE, heldElsewhere("")) +
           "CREATE TRIGGER docDocumentCFD_FolioFiscalOnceUpdated BEFORE UPDATE OF CFDIFolioFiscal, DocumentID, "
           "FinancialOperationID ON docDocumentCFD\nWHEN " +
           folioWritten +
           " AND (NEW.CFDIFolioFiscal IS NOT OLD.CFDIFolioFiscal OR NEW.DocumentID IS NOT OLD.DocumentID\n"
           "    OR NEW.FinancialOperationID IS NOT OLD.FinancialOperationID)\n" +
           refuse(FOLIO_FISCAL_ONCE, heldElsewhere(" AND o.DocumentCFDID <> OLD.DocumentCFDID"));
}

}  // namespace

const char* satCancelledAndFolioGuardScript() {
    static const std::string text = satCancelledAndFolioScript();
    return text.c_str();
}

void addSatCancelledAndFolioGuard(sqlite3* db) {
    detail::execScript(db, satCancelledAndFolioGuardScript(),
                       "No se pudieron agregar las reglas de los CFDi cancelados y los folios fiscales");
}

const char* stampedDocumentGuardScript() {
    static const std::string text = script();
    return text.c_str();
}

void addStampedDocumentGuard(sqlite3* db) {
    detail::execScript(db, stampedDocumentGuardScript(),
                       "No se pudieron agregar las reglas de los documentos timbrados");
}

void pinRuleSearchPaths(engine::PgConnection& server) {
    server.execNative(
        "DO $pin$ DECLARE f record; BEGIN FOR f IN SELECT p.oid::regprocedure AS sig FROM pg_catalog.pg_proc AS p "
        "INNER JOIN pg_catalog.pg_namespace AS n ON n.oid = p.pronamespace WHERE n.nspname = "
        "pg_catalog.current_schema() AND p.prorettype = 'pg_catalog.trigger'::pg_catalog.regtype LOOP EXECUTE "
        "pg_catalog.format('ALTER FUNCTION %s SET search_path = pg_catalog, %I, pg_temp', f.sig, "
        "pg_catalog.current_schema()); END LOOP; END $pin$");
}

std::string pinnedSearchPath(const std::string& function) {
    return "DO $pin$ BEGIN EXECUTE pg_catalog.format('ALTER FUNCTION %I.%I() SET search_path = pg_catalog, %I, "
           "pg_temp', pg_catalog.current_schema(), '" +
           function + "', pg_catalog.current_schema()); END $pin$";
}

void addServerClerkRights(engine::PgConnection& server) {
    addClerkSettingRows(server);
    bringClerksToTheirRights(server);
}

}  // namespace platform::db
