// Deleting, reactivating and printing the record of a document window.
#include <cmath>
#include <string>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace engine {

namespace {

struct WindowRecord {
    std::int32_t id = 0;
    std::string table;
    std::string key;
};

WindowRecord windowRecord(const rt::Variant& window) {
    WindowRecord r;
    r.id = toId(rt::getProperty(window, "ID"));
    r.table = rt::CStr(rt::getProperty(window, "TableName"));
    r.key = rt::CStr(rt::getProperty(window, "PrimaryKey"));
    checkPlainName(r.table);
    checkPlainName(r.key);
    return r;
}

bool isDocumentTable(const WindowRecord& r) { return rt::iequals(r.table, "docDocument"); }
bool isOperationTable(const WindowRecord& r) { return rt::iequals(r.table, "docFinancialOperation"); }

// The lines (the folio, or "ID: n" without one) of the documents whose CFDi cancellation was accepted (status 3).
std::string cancelledCfdiLines(DataLayer& db, std::int32_t id) {
    std::string lines;
    RecordsetRef rs = db.GetRecordset(
        "SELECT docDocument.DocumentID AS ID, docDocument.FolioPrefix, docDocument.Folio FROM docDocument INNER JOIN "
        "docDocumentCFD ON "
        "docDocument.DocumentID = docDocumentCFD.DocumentID WHERE docDocumentCFD.CFDCancelledStatusID=" +
            idText(cfdCancelStatus::kCancelled) + " AND docDocument.DocumentID=?",
        {rt::Variant(id)});
    for (; !rs->eof(); rs->MoveNext()) {
        const std::string folio = folioText(rs->value(1), rs->value(2));
        lines += (folio.empty() ? "ID: " + rt::CStr(rs->value(0)) : folio) + "\r\n";
    }
    return lines;
}

}  // namespace

bool FormServices::ConfirmDelete(const rt::Variant& window) {
    const WindowRecord r = windowRecord(window);
    if (!rt::CBool(rt::getProperty(window, "AllowDelete"))) {
        notify("No tiene permisos para eliminar este registro", "Eliminar");
        return false;
    }
    if (r.id <= 0) return false;  // nothing stored yet
    return askYesNo("¿Está seguro de querer eliminar este registro?", "Eliminar");
}

void FormServices::DeleteRecord(const rt::Variant& window) {
    const WindowRecord r = windowRecord(window);
    if (r.id <= 0) return;
    Engine& eng = engine();
    DataLayer& db = eng.db();
    const rt::Variant id(r.id);
    Transaction tx(db);
    db.ExecuteNonQuery("UPDATE " + r.table + " SET DeletedOn=?, DeletedBy=? WHERE " + r.key + "=?",
                       {rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(eng.UserID()), id});
    if (isOperationTable(r)) {
        // The operation's links go, and every document it paid shows its new balance.
        for (std::int32_t paid : softDeletePayments(eng, PaymentLinksOf::FinancialOperation, r.id, "Engine.Delete"))
            updateDocumentPaidInfo(eng, paid);
    } else if (isDocumentTable(r)) {
        RecordsetRef doc =
            db.GetRecordset("SELECT DocumentTypeID, SourceDocumentID FROM docDocument WHERE DocumentID=?", {id});
        if (!doc->eof()) {
            const std::int32_t type = toId(doc->value(0));
            const std::int32_t source = toId(doc->value(1));
            if (documentType::deliversAnOrder(type) && source > 0) updateStatusDelivery(eng, source);
        }
    }
    tx.commit();
}

bool FormServices::Delete(const rt::Variant& window) {
    if (!ConfirmDelete(window)) return false;
    DeleteRecord(window);
    rt::letProperty(window, "Deleted", rt::Variant(true));
    return true;
}

bool FormServices::ReactivateDocument(const rt::Variant& window) {
    const WindowRecord r = windowRecord(window);
    if (r.id <= 0) return false;
    Engine& eng = engine();
    DataLayer& db = eng.db();
    const rt::Variant id(r.id);

    if (isDocumentTable(r)) {
        // A CFDi whose cancellation the SAT accepted cannot come back.
        const std::string lines = cancelledCfdiLines(db, r.id);
        if (!lines.empty()) {
            notify("Los siguientes documentos no se pueden reactivar porque el SAT ya canceló su CFDi:\r\n\r\n" + lines,
                   "Documento");
            return false;
        }
        // Nor a customer invoice whose cancellation is under way, when the company issues CFDi.
        const double customerInvoice = toNumber(db.ExecuteScalar(
            "SELECT DocumentID FROM docDocument INNER JOIN vwQTVDocumentMainParameters ON docDocument.ModuleID = "
            "vwQTVDocumentMainParameters.ModuleID WHERE (docDocument.DocumentTypeID = " +
                engine::idText(engine::documentType::kInvoice) +
                " OR docDocument.DocumentTypeID "
                "= " +
                engine::idText(engine::documentType::kCreditNote) +
                " OR docDocument.DocumentTypeID = " + engine::idText(engine::documentType::kLeaseReceipt) +
                ") AND DocRecipient = " + engine::idText(engine::docRecipient::kCustomer) + " AND DocumentID=?",
            {id}));
        if (customerInvoice > 0) {
            const bool issuesCfdi =
                toNumber(db.DLookup("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?",
                                    {rt::Variant(eng.OwnedBusinessEntityID())})) != 0;
            if (issuesCfdi && toNumber(db.DLookup("CFDCancelledStatusID", "docDocumentCFD", "DocumentID=?", {id})) >=
                                  cfdCancelStatus::kRequested) {
                notify("No se puede reactivar el documento " + documentReference(db, r.id, "ID: "), "CFD");
                return false;
            }
        }
    }
    if (!askYesNo("¿Desea reactivar el documento?", "Reactivar documento")) return false;

    Transaction tx(db);
    std::string set = "CancelledOn=Null, CancelledBy=Null";
    if (eng.FieldExistsInTable("CancellationReasonID", r.table)) set += ", CancellationReasonID=0";
    Params params;
    if (isDocumentTable(r)) {
        // The note goes after whatever Comments holds; a Null Comments reads as empty.
        const rt::Variant comments = db.ExecuteScalar("SELECT Comments FROM docDocument WHERE DocumentID=?", {id});
        const std::string before = comments.isNull() || comments.isEmpty() ? std::string() : rt::CStr(comments);
        set += ", Comments=?";
        params.emplace_back(before + "Documento reactivado por " + eng.UserName() +
                            " Fecha: " + rt::CStr(rt::Variant::date(rt::Now())));
    }
    params.push_back(id);
    db.ExecuteNonQuery("UPDATE " + r.table + " SET " + set + " WHERE " + r.key + "=?", params);
    if (isDocumentTable(r)) {
        db.ExecuteNonQuery("UPDATE orgProductKardex SET Cancelled=0 WHERE DocumentID=?", {id});
        affectStock(eng, r.id);
    }
    tx.commit();
    return true;
}

namespace {
FormServices::DocumentPrinter& documentPrinterSlot() {
    static FormServices::DocumentPrinter printer;
    return printer;
}
}  // namespace

void FormServices::setDocumentPrinter(DocumentPrinter printer) { documentPrinterSlot() = std::move(printer); }

std::string FormServices::PrintDoc(const rt::Variant& window, std::int32_t mode) {
    if (const DocumentPrinter& printer = documentPrinterSlot()) return printer(window, mode);
    // Without the document library's printer the text keeps the window open.
    const std::string text = "La impresión de documentos todavía no está disponible.";
    notify(text, "Imprimir");
    return text;
}

}  // namespace engine
