/*
 * Stores one payment row through the shared record functions and deletes it through the payment
 * delete statement. The column list decides what Save and Load carry. Four further fields describe
 * the operation to create; they can be reached by name through the member table but have no
 * column, so they do not survive a save and a reload.
 */
#include "finance/clsDocumentPayment.h"

#include "finance/DeletePaymentSQL.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace finance {

// Code that creates the class through the registry uses this string, not the C++ name, so changing
// it breaks such callers.
RT_REGISTER_CLASS("Document.clsDocumentPayment", clsDocumentPayment);

namespace {
constexpr const char* kDocumentPaymentTable = "docDocumentPayment";
constexpr const char* kDocumentPaymentKey = "DocumentPaymentID";
}  // namespace

// Dates are written and read unchanged.
const model::Columns<clsDocumentPayment>& clsDocumentPayment::columns() {
    using C = clsDocumentPayment;
    static const model::Columns<C> cols{
        {1, "DocumentPaymentID", &C::DocumentPaymentID},
        {2, "AltID", &C::AltID},
        {3, "DocumentID", &C::DocumentID},
        {4, "FinancialOperationID", &C::FinancialOperationID},
        {5, "PaymentWithDocumentID", &C::PaymentWithDocumentID},
        {6, "DateOperation", &C::DateOperation},
        {7, "Amount", &C::Amount},
        {8, "Rate", &C::Rate},
        {9, "AmountPaidCurrency", &C::AmountPaidCurrency},
        {10, "Comments", &C::Comments},
        {11, "DeletedOn", &C::DeletedOn},
        {12, "DeletedBy", &C::DeletedBy},
        {13, "DeletedAmount", &C::DeletedAmount},
        {14, "DeletedAmountPaidCurrency", &C::DeletedAmountPaidCurrency},
        {15, "DeletedReason", &C::DeletedReason},
    };
    return cols;
}

void clsDocumentPayment::Save() {
    // The returned key is kept so that the next Save updates the same row.
    DocumentPaymentID = model::saveRecord(*this, kDocumentPaymentTable, kDocumentPaymentKey, DocumentPaymentID);
}

void clsDocumentPayment::Load() {
    model::loadRecord(*this, kDocumentPaymentTable, kDocumentPaymentKey, DocumentPaymentID);
}

void clsDocumentPayment::Delete() {
    // Takes nothing but the id from the record, so unsaved changes to its amounts have no part in
    // the delete.
    DeletePaymentSQL("DocumentPaymentID = ?", "Document.docDocumentPayment.Delete", {rt::Variant(DocumentPaymentID)});
}

const rt::MemberTable& clsDocumentPayment::memberTable() const {
    using C = clsDocumentPayment;
    // Joins the columns with the four fields that are not stored, so callers can set those by name
    // as well.
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::field("PaymentMethodID", &C::PaymentMethodID), rt::field("FinancialEntityID", &C::FinancialEntityID),
         rt::field("CurrencyID", &C::CurrencyID), rt::field("DebitCreditCoef", &C::DebitCreditCoef),
         rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace finance
