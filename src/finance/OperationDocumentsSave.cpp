/*
 * Stores what each row of the list applies as a link between its document and the operation. Per
 * row it finds the existing link, checks the change, converts the amount, writes, and then
 * refreshes the document's paid information, all under one transaction.
 */
#include "finance/OperationDocumentsSave.h"

#include <string>

#include "finance/PayingBalances.h"
#include "finance/clsPaymentTransactions.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace finance {

void saveOperationDocuments(clsPaymentTransactions& list) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const rt::Variant operation(list.FinancialOperationID);
    engine::Transaction tx(db);
    for (const auto& row : list) {
        const rt::Variant document(row->DocTransDocID);
        std::int32_t linkID = 0;
        double stored = 0;
        {
            // Ordering by id makes the choice stable: if a document has several live links to the
            // operation, the oldest id is the one rewritten.
            auto rs = db.GetRecordset(
                "SELECT DocumentPaymentID, AmountPaidCurrency FROM docDocumentPayment WHERE DocumentID=? AND "
                "FinancialOperationID =? AND DeletedOn Is Null ORDER BY DocumentPaymentID",
                {document, operation});
            engine::requireOpen(db, rs);
            if (!rs->eof()) {
                linkID = engine::toId(rs->value(0));
                stored = engine::toNumber(rs->value(1));
            }
            db.Dispose(rs);
        }
        const double paidCurrency = engine::roundValue(row->DocPayAmount, 2);
        // The test uses the rounded amount, so 0.004 without a link writes nothing. With a link
        // the row goes on, and the link is rewritten with 0.
        if (linkID == 0 && paidCurrency == 0) continue;
        // Both checks come before any write for this row and receive the stored amount beside the
        // new one.
        PayingBalances::checkStampedLink(list.FinancialOperationID, linkID != 0, stored, paidCurrency);
        PayingBalances::checkOperation(list.FinancialOperationID, linkID, paidCurrency, stored);
        // Tested after the skip above, so a row that applies nothing may lack a rate; it must
        // precede the division.
        if (row->DocPayRate == 0)
            rt::raise(rt::err::DivisionByZero,
                      "El documento " + std::to_string(row->DocTransDocID) + " no tiene tipo de cambio.");
        const double factor = row->conversionFactor();
        // Divides the unrounded amount, rounding once: 100 at a factor of 18.5 gives 5.405...,
        // stored as 5.41.
        const double amount = engine::roundValue(row->DocPayAmount / factor, 2);
        if (linkID == 0)
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, DateOperation, Amount, Rate, "
                "AmountPaidCurrency) VALUES (?, ?, ?, ?, ?, ?)",
                {document, operation, rt::Variant(rt::isoDateTime(rt::Now())), rt::Variant(amount),
                 rt::Variant(row->DocPayRate), rt::Variant(paidCurrency)});
        else
            db.ExecuteNonQuery(
                "UPDATE docDocumentPayment SET DocumentID=?, FinancialOperationID=?, Amount=?, Rate=?, "
                "AmountPaidCurrency=? WHERE DocumentPaymentID=?",
                {document, operation, rt::Variant(amount), rt::Variant(row->DocPayRate), rt::Variant(paidCurrency),
                 rt::Variant(linkID)});
        // Comes after the write so that the new link is counted.
        eng.UpdateDocumentPaidInfo(row->DocTransDocID);
    }
    tx.commit();
}

}  // namespace finance
