// One application of an amount to a document: a docDocumentPayment row, and the form of payment,
// account, currency and sign of the financial operation to create for it.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace finance {

class clsDocumentPayment : public model::RecordOf<clsDocumentPayment> {
public:
    std::int32_t DocumentPaymentID = 0;
    std::int32_t AltID = 0;
    std::int32_t DocumentID = 0;             // the paid document
    std::int32_t FinancialOperationID = 0;   // the paying operation
    std::int32_t PaymentWithDocumentID = 0;  // or the paying document
    rt::Variant DateOperation;
    double Amount = 0;
    double Rate = 0;
    double AmountPaidCurrency = 0;
    std::string Comments;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    double DeletedAmount = 0;
    double DeletedAmountPaidCurrency = 0;
    std::string DeletedReason;
    // Not columns: the operation SaveFinancialTransactions creates for the record.
    std::int16_t PaymentMethodID = 0;
    std::int32_t FinancialEntityID = 0;
    std::int32_t CurrencyID = 0;
    std::int16_t DebitCreditCoef = 0;

    // Inserts the row (DocumentPaymentID 0 or less) or updates it, and takes back its key. Only
    // the record's own columns are written. A failure rolls back and raises.
    void Save();
    // Reads the row of DocumentPaymentID (nothing for 0 or less).
    void Load();
    // Soft-deletes the row, keeping its amounts; the record's fields stay as they are.
    void Delete();

    static const model::Columns<clsDocumentPayment>& columns();
    std::string className() const override { return "clsDocumentPayment"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
