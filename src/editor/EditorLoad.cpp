/*
 * Gathers what the editor needs to open a document: its row, the labels and ids that come from
 * other tables, and the decisions about version, lock and edit right. Functions given a DataLayer
 * query the database, while the others work on their arguments alone. withDocumentRow is built on
 * readDocumentRow and adds the release and the raising of errors; whoever calls readDocumentRow
 * directly has to do both.
 */
#include "editor/EditorLoad.h"

#include <cmath>
#include <string>

#include "model/DocumentKinds.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// The LEFT JOIN keeps a document that has no docDocumentExtra row; its extra columns are then
// Null. DocumentID comes back twice, once from each table.
constexpr const char* kDocumentRowSql =
    "SELECT docDocument.*, docDocumentExtra.* FROM docDocument LEFT JOIN docDocumentExtra on "
    "docDocument.DocumentID = docDocumentExtra.DocumentID WHERE docDocument.DocumentID = ?";

// docDocument_1 is the document asked about and docDocument its source, so the columns describe
// the source. The inner joins give no row when there is no source. sourceDocumentLabel reads the
// columns by position, so their order must not change.
constexpr const char* kSourceDocumentSql =
    "SELECT [DocumentTypeName], [docDocument].[FolioPrefix], [docDocument].[Folio], [docDocument].[DocumentID]"
    " FROM docDocument AS docDocument_1 INNER JOIN (docDocument INNER JOIN vwQTVModuleDocumentTypeName ON "
    "docDocument.ModuleID = vwQTVModuleDocumentTypeName.ModuleID) ON docDocument_1.SourceDocumentID = "
    "docDocument.DocumentID"
    " WHERE (((docDocument_1.DocumentID)=?));";

// The criteria must hold two placeholders, which take a and b in that order.
std::int32_t lookupID(engine::DataLayer& db, const char* column, const char* table, const char* criteria,
                      std::int32_t a, std::int32_t b) {
    return rt::CLng(engine::getValue(engine::DLookup(db, column, table, criteria, {rt::Variant(a), rt::Variant(b)})));
}

}  // namespace

// With Found or Missing the recordset is still open and the caller must dispose of it; with Failed
// it is already released and rs is empty.
DocumentRow readDocumentRow(engine::DataLayer& db, std::int32_t documentID) {
    DocumentRow row;
    row.rs = db.GetRecordset(kDocumentRowSql, {rt::Variant(documentID)});
    if (!row.rs || !row.rs->isOpen()) {
        row.status = DocumentRow::Status::Failed;
        // The failure text is copied before Dispose, while the recordset can still be asked for
        // it.
        row.failure = row.rs && !row.rs->failure().empty() ? row.rs->failure() : "No se pudo leer el documento.";
        db.Dispose(row.rs);
        row.rs.reset();
        return row;
    }
    row.status = row.rs->eof() ? DocumentRow::Status::Missing : DocumentRow::Status::Found;
    return row;
}

void withDocumentRow(engine::DataLayer& db, std::int32_t documentID,
                     const std::function<void(engine::Recordset& row)>& read) {
    const DocumentRow row = readDocumentRow(db, documentID);
    // Raised outside the try block because a failed read has left nothing to release.
    if (row.status == DocumentRow::Status::Failed) rt::raise(engine::DatabaseError, row.failure);
    try {
        // A Missing row also gets here, with the recordset at its end, so `read` has to test eof()
        // before taking values.
        read(*row.rs);
    } catch (...) {
        db.Dispose(row.rs);
        throw;
    }
    db.Dispose(row.rs);
}

std::string cfdiVersion(bool stored, const std::string& installationDefault, std::int32_t cfdStatusID,
                        const std::string& storedVersion) {
    if (!stored) return installationDefault;
    // With the default "3.3", an unstamped document stored as "3.2" gives "3.3", and the same
    // document once stamped gives "3.2". With another default the stored text decides, whatever
    // the status.
    if (installationDefault == "3.3" && cfdStatusID != engine::cfdStatus::kStamped) return "3.3";
    return storedVersion.empty() ? "3.2" : storedVersion;
}

std::string lockCaption(const LockFacts& facts) {
    if (!facts.allowEdit) return "General - ¡No tiene permiso para editar!";
    if (facts.lockCFDData)
        return facts.cadenaOriginal.empty() ? "General - ¡Timbre pendiente!" : "General - ¡Documento Timbrado!";
    if (facts.closedPolizaID > 0) return "General - ¡Documento bloqueado (Contabilidad cerrada para este periodo)!";
    return {};
}

bool creatorAllowsEdit(bool allowEdit, bool allowAnyUserEdit, bool lockCFDData, std::int32_t userID,
                       std::int32_t createdBy) {
    // The rule can only take the right away. With lockCFDData set, allowEdit passes through
    // unchanged, so a true result does not mean that the document is unlocked.
    if (allowEdit && !allowAnyUserEdit && !lockCFDData) return userID == createdBy;
    return allowEdit;
}

bool xmlTotalDiffers(double xmlTotal, double documentTotal) {
    // The margin lets a one-cent difference pass despite binary rounding: 100.00 against 100.01
    // gives no warning, 100.00 against 100.02 does.
    return xmlTotal > 0 && std::fabs(xmlTotal - documentTotal) > 0.011;
}

std::string sourceDocumentLabel(engine::DataLayer& db, std::int32_t documentID) {
    model::RecordsetGuard rs{db, db.GetRecordset(kSourceDocumentSql, {rt::Variant(documentID)})};
    std::string label;
    if (!rs->eof()) {
        // The clerk knows the source by its series and folio; its key only when it has none.
        const std::string folio = engine::folioText(rs->value(1), rs->value(2));
        label = "Origen: " + engine::textOf(rs->value(0)) + " " +
                (folio.empty() ? "(ID:" + std::to_string(engine::toId(rs->value(3))) + ")" : folio);
    }
    return label;
}

std::int32_t partyRoleID(engine::DataLayer& db, std::int32_t docRecipient, std::int32_t company, std::int32_t party) {
    switch (docRecipient) {
        case model::Recipient::Customer:
            return lookupID(db, "CustomerID", "orgCustomer", "OwnedBusinessEntityID = ? AND BusinessEntityID=?",
                            company, party);
        case model::Recipient::Supplier:
            return lookupID(db, "SupplierID", "orgSupplier", "OwnedBusinessEntityID = ? AND BusinessEntityID=?",
                            company, party);
        case model::Recipient::Creditor:
        case model::Recipient::Debtor:
            // BusinessEntityID changes sides here: it is the company in this table, but the party
            // in orgCustomer and orgSupplier. The values are still passed as company, then party.
            return lookupID(db, "FinancialEntityID", "orgFinancialEntity",
                            "BusinessEntityID = ? AND FinancialBusinessEntityID=?", company, party);
        default:
            return 0;
    }
}

}  // namespace editor
