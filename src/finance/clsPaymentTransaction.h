// One row of the payment engine clsPaymentTransactions: a record offered, or applied, as payment
// of the document whose payments are edited. A row is a financial operation of the party (kind 2)
// or another document of the party (kind 1). It holds what the payments grid shows of the record,
// what the user applies from it and the signs and conversion the save needs.
//
// Value reaches the grid's columns by position (0 to 17) or by name, the letter case of the name
// included; a write that cannot be converted leaves the field as it was. SavePayment adds one
// link row as the row stands and raises when it fails, writing nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "finance/clsFinancialOperation.h"
#include "runtime/Object.h"

namespace finance {

// The kind of a payment row, held in its DocumentTypeID (no document type: the row's kind).
namespace paymentRow {
inline constexpr std::int16_t kDocument = 1;   // a document of the party
inline constexpr std::int16_t kOperation = 2;  // a financial operation
}  // namespace paymentRow

class clsPaymentTransaction : public rt::Object {
public:
    // The fields in slot order. A new row holds 0, empty texts and the zero date.
    std::string Key;
    std::int16_t DocumentTypeID = 0;  // the row's kind: paymentRow::kDocument or kOperation
    std::int16_t DocRecipientID = 0;
    std::int32_t DocTransDocID = 0;  // the document's or the operation's id (0: operation not stored)
    double DocTransDate = 0;         // a date serial
    std::string DocTransName;
    double DocTransTotal = 0;
    double DocTransPaid = 0;
    double DocTransBalance = 0;
    std::int32_t DocTransCurrencyID = 0;
    double AmountBaseCurrency = 0;  // the most the row can apply, in the document's currency
    double DocPayRate = 0;
    double DocPayAmount = 0;  // applied, in the document's currency
    double DocPayAmountTransCurrency = 0;
    std::int16_t RateCoef = 0;  // negative: amounts convert by dividing by DocPayRate
    std::int16_t DebitCreditCoef = 0;
    std::int16_t FinancialAffectation = 0;
    std::int16_t CoefRefund = 0;
    std::int16_t PartialityNumber = 0;
    std::string DocTransTotalFormated;
    std::string DocTransPaidFormated;
    std::string DocTransBalanceFormated;
    std::int32_t FinancialOperationID = 0;  // the operation SavePayment links

    // The row's operation; a new, empty one is created on the first read when none was assigned.
    std::shared_ptr<clsFinancialOperation> FinancialOperation();
    void setFinancialOperation(std::shared_ptr<clsFinancialOperation> operation) { operation_ = std::move(operation); }

    // The field at a position or under a name (exact case); Empty for anything else. The name
    // and the three display texts read Null when empty.
    rt::Variant Value(const rt::Variant& ColIndex) const;
    // Converts the value by the field's rule; a failed conversion, or an index that addresses
    // nothing, changes nothing and reports nothing.
    void setValue(const rt::Variant& ColIndex, const rt::Variant& value);

    // Adds a docDocumentPayment row from the fields (document DocTransDocID, operation
    // FinancialOperationID) when no row has the id DocumentPaymentID; an existing row is left as
    // it is. Nothing is converted, no mirror or log is written. A failure raises.
    void SavePayment(std::int32_t& DocumentPaymentID);

    // The conversion factor of the row: 1 / DocPayRate when RateCoef is negative, else DocPayRate.
    double conversionFactor() const;

    std::string className() const override { return "clsPaymentTransaction"; }
    const rt::MemberTable& memberTable() const override;

private:
    rt::Variant dateValue() const;
    void setDate(const rt::Variant& v) { DocTransDate = rt::CDate(v); }

    std::shared_ptr<clsFinancialOperation> operation_;
};

}  // namespace finance
