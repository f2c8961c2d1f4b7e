/*
 * Finishes a deletion whose rows are already marked deleted, and decides beforehand whether
 * records may be deleted. CascadeDelete takes a list of ids, reads the table name from the module
 * state and, inside one transaction, refuses live rows, then follows the document branch or the
 * financial operation branch. Vouchers gathered on the document branch are removed from the
 * outside accounting package after the commit. AllowDeleteRecords works on the module state's
 * AllIDs and refuses customer invoices already sent for stamping. Failures of the cascade are
 * shown in a message.
 */
#include "host/CascadeDelete.h"

#include <cstdint>
#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace document {

namespace {

// Engine calls, late-bound as the engine is reached by name.
rt::Variant engineGet(const char* member) { return rt::getProperty(engineObject(), member); }

// getValue(x) through the engine, then as a number.
double engineNumber(const rt::Variant& v) {
    const rt::Variant n = engineCall("getValue", {v});
    return n.isString() ? rt::Val(n.str()) : rt::CDbl(n);
}

using engine::requireOpen;

// Every value of the first column of a query.
std::vector<rt::Variant> firstColumn(engine::DataLayer& db, const std::string& sql) {
    engine::RecordsetRef rs = db.GetRecordset(sql);
    requireOpen(db, rs);
    std::vector<rt::Variant> out;
    for (; !rs->eof(); rs->MoveNext()) out.push_back(rs->value(0));
    db.Dispose(rs);
    return out;
}

// What the outside package needs to find a voucher, copied out of the recordset so that it
// outlasts it.
struct Voucher {
    rt::Variant PolizaID, Ejercicio, Periodo, Tipo, Num;
};

// The installation asks for vouchers to be removed from the outside accounting package too.
bool removeFromAccountingPackage() {
    auto number = [](const char* key) {
        return engineNumber(rt::Variant(rt::CStr(engineCall("GetDefaultValue", {rt::Variant(key)}))));
    };
    // All three settings must agree: 1, 2, 0 gives true, while 1, 0, 0 gives false because no
    // package is chosen. A setting is read only if those before it passed.
    return number("AccountingActivated") == 1 && number("AccountingSynchroWithSoftwareID") != 0 &&
           number("AccountingSynchroTypeID") == 0;
}

// Undoes or marks what hangs on the deleted documents. The text in goes straight into the SQL, so
// it must be a list of integers, as JoinIds makes from parsed ids. Vouchers for the outside
// package are only collected in toRemove, since the transaction is still open.
void cascadeDocuments(engine::DataLayer& db, const std::string& in, std::vector<Voucher>& toRemove) {
    const rt::Variant user = engineGet("UserID");
    db.ExecuteNonQuery("DELETE FROM orgProductKardex WHERE DocumentID IN(" + in + ")");
    // Documents that had been gathered into a deleted one are set free again, with no destination.
    db.ExecuteNonQuery("UPDATE docDocument SET Globalized=0, DestinationDocumentID=0 WHERE DestinationDocumentID in(" +
                       in + ")");
    // The current time is written into the statement as a function call, whose name depends on the
    // database.
    const std::string now = db.DBEngine() == 1 ? "Now()" : "GetDate()";
    // Serial numbers deleted earlier are left out, so they keep their own date and user.
    db.ExecuteNonQuery("UPDATE docDocumentSerialNumber SET DeletedOn=" + now + ", DeletedBy=? WHERE DocumentID IN(" +
                           in + ") AND DeletedOn Is Null",
                       {user});
    db.ExecuteNonQuery("DELETE FROM docDocumentItemSerialNumber WHERE DocumentID IN(" + in + ")");
    // The register row itself is kept and only loses its link.
    db.ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET DocumentID=0 WHERE DocumentID IN(" + in + ")");

    // Deleted deliveries bring their source documents' delivery status up to date. None of the
    // ids being a document skips only this step.
    {
        engine::RecordsetRef rs = db.GetRecordset(
            "SELECT DocumentID, ModuleID, DocumentTypeID, SourceDocumentID FROM docDocument WHERE DocumentID in(" + in +
            ")");
        requireOpen(db, rs);
        // The source ids are gathered first and the status updates run after the recordset is
        // disposed, so no engine call happens while it is open. Sources of 0 or less mean no
        // source document and are skipped.
        std::vector<std::int32_t> sources;
        try {
            if (!rs->eof() && engineNumber(rs->value("DocumentTypeID")) == engine::documentType::kDelivery) {
                for (; !rs->eof(); rs->MoveNext()) {
                    const double source = engineNumber(rs->value("SourceDocumentID"));
                    if (engineNumber(rs->value("DocumentTypeID")) == engine::documentType::kDelivery && source > 0)
                        sources.push_back(rt::CLng(rt::Variant(source)));
                }
            }
        } catch (...) {
            // The recordset is released on the failing path too, before the error travels on to
            // CascadeDelete.
            db.Dispose(rs);
            throw;
        }
        db.Dispose(rs);
        for (std::int32_t source : sources) engineCall("UpdateStatusDelivery", {rt::Variant(source)});
    }

    // Live accounting vouchers of the deleted documents are marked deleted.
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT * FROM accPoliza WHERE DocumentID in(" + in + ") AND DeletedOn Is Null", engine::Access::Updatable);
    requireOpen(db, rs);
    try {
        for (; !rs->eof(); rs->MoveNext()) {
            rs->setValue("DeletedOn", rt::Variant(rt::isoDateTime(rt::Now())));
            rs->setValue("DeletedBy", user);
            rs->Update();
            // Collected only after Update has gone through, and only where the settings ask for
            // it; otherwise toRemove stays empty and the outside package is never called.
            if (removeFromAccountingPackage())
                toRemove.push_back({rs->value("PolizaID"), rs->value("Ejercicio"), rs->value("Periodo"),
                                    rs->value("Tipo"), rs->value("Num")});
        }
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

void cascadeFinancialOperations(engine::DataLayer& db, const std::string& in) {
    // The grouping yields each document once: if operations 5 and 6 both paid document 40, its
    // paid information is updated a single time. firstColumn has closed its recordset before the
    // first update runs.
    for (const rt::Variant& id :
         firstColumn(db, "SELECT DocumentID FROM docDocumentPayment WHERE FinancialOperationID in(" + in +
                             ") GROUP BY DocumentID"))
        engineCall("UpdateDocumentPaidInfo", {rt::Variant(rt::CLng(engineCall("getValue", {id})))});
}

// The outside package keeps its own books, outside this database's transaction: it is told
// only once the deletion is committed.
void removeVouchers(const std::vector<Voucher>& vouchers) {
    for (const Voucher& v : vouchers) {
        rt::Variant package(rt::CreateObject("Meridon.clsMain"));
        rt::letProperty(package, "AllIDs", v.PolizaID);
        rt::callMethod(package, "SuprimirPoliza", {v.Ejercicio, v.Periodo, v.Tipo, v.Num});
    }
}

void showFailure(const std::string& description) { ui::tellFailure(description, "CascadeDelete"); }

// The cascade is the second step of a deletion: the list marks the rows deleted first, in the same
// transaction. Rows still live are refused, so that the step alone never takes a live document's
// stock movements, register link or vouchers.
std::vector<std::int32_t> liveRows(engine::DataLayer& db, const std::string& table, const std::string& in) {
    // Any table but docDocument is taken to be keyed by FinancialOperationID, so the caller must
    // have narrowed the name to the two known tables.
    const std::string key = table == "docDocument" ? "DocumentID" : "FinancialOperationID";
    std::vector<std::int32_t> live;
    for (const rt::Variant& id : firstColumn(
             db, "SELECT " + key + " FROM " + table + " WHERE " + key + " IN(" + in + ") AND DeletedOn Is Null"))
        live.push_back(rt::CLng(id));
    return live;
}

}  // namespace

// Does nothing for an empty list or for a table other than the two it knows. Errors derived from
// rt::Error or std::exception are shown, not passed on, so the caller gets no sign of failure.
void CascadeDelete(const std::string& sID) {
    if (sID.empty()) return;
    try {
        const std::vector<std::int32_t> ids = ParseIdList(sID);
        if (ids.empty()) return;
        // A lone 0 names no record and ends here; a list such as 0,7 goes on.
        if (sID.find(',') == std::string::npos && ids.front() == 0) return;
        const std::string in = JoinIds(ids);
        const std::string table = moduleState().TableName;
        if (table != "docDocument" && table != "docFinancialOperation") return;

        engine::DataLayer& db = engineDataLayer();
        // Declared outside the transaction's block because it is read after the commit.
        std::vector<Voucher> vouchers;
        {
            engine::Transaction transaction(db);
            if (const std::vector<std::int32_t> live = liveRows(db, table, in); !live.empty()) {
                showFailure("No se completó la supresión: " +
                            std::string(live.size() == 1 ? "el registro " : "los registros ") + JoinIds(live) +
                            (live.size() == 1 ? " no está suprimido" : " no están suprimidos") +
                            ". Suprima los registros desde la lista; nada se cambió.");
                // Leaves before the first write, as liveRows only reads. One live row refuses the
                // whole list, including rows that were marked properly.
                return;
            }
            if (table == "docDocument")
                cascadeDocuments(db, in, vouchers);
            else
                cascadeFinancialOperations(db, in);
            // Reached only when the whole branch ran without an exception.
            transaction.commit();
        }
        // An exception from the package arrives after the commit: it is shown, but the deletion in
        // this database stands.
        removeVouchers(vouchers);
    } catch (const rt::Error& e) {
        showFailure(e.description());
    } catch (const std::exception& e) {
        showFailure(e.what());
    }
}

// Grants each request; AllowDeleteRecords ends with it once no document has been refused.
bool AllowDelete() { return true; }

// Goes through the ids in the module state and stops at the first document that may not be
// deleted, refusing the whole request.
bool AllowDeleteRecords() {
    ModuleState& s = moduleState();
    const rt::Variant owned = engineGet("OwnedBusinessEntityID");
    // Refreshes the flag in the shared module state, where it remains after this call. It is true
    // when the owned business entity has a row in orgBusinessEntityCFD.
    s.CFDIEnabled =
        engineNumber(engineCall("DLookup", {rt::Variant("CFDIBusinessEntityID"), rt::Variant("orgBusinessEntityCFD"),
                                            rt::Variant("BusinessEntityID=?"), owned})) != 0;
    engine::DataLayer& db = engineDataLayer();
    for (std::int32_t id : ParseIdList(s.AllIDs)) {
        const rt::Variant idValue(id);
        // Gives the id back only for an invoice, credit note or lease receipt whose module
        // addresses customers; other records pass without a look at their status.
        const double customerInvoice = engineNumber(db.ExecuteScalar(
            "SELECT DocumentID FROM docDocument INNER JOIN vwQTVDocumentMainParameters ON docDocument.ModuleID = "
            "vwQTVDocumentMainParameters.ModuleID Where docDocument.DocumentTypeID in(" +
                engine::idText(engine::documentType::kInvoice) + ", " +
                engine::idText(engine::documentType::kCreditNote) + ", " +
                engine::idText(engine::documentType::kLeaseReceipt) +
                ") And DocRecipient = " + engine::idText(engine::docRecipient::kCustomer) +
                " "
                "And DocumentID =?",
            {idValue}));
        if (customerInvoice > 0 && s.CFDIEnabled) {
            const double status =
                engineNumber(engineCall("DLookup", {rt::Variant("CFDStatusID"), rt::Variant("docDocumentCFD"),
                                                    rt::Variant("DocumentID=?"), idValue}));
            // Sent to be stamped or stamped: never deleted, with a register row or without.
            if (status >= engine::cfdStatus::kUnderWay) {
                ui::tellFailure("El documento " + engine::documentReference(db, id, "ID: ") +
                                    " no se puede eliminar porque ya fue enviado para generar el CFD",
                                "CFD");
                return false;
            }
        }
    }
    return AllowDelete();
}

}  // namespace document
