// What the new transaction dialog writes into its financial operation when it is confirmed:
// dates, amounts and rate, account, method, sign, description and module, the cheque or the bank
// transfer, and the payment-chain fields. Nothing is stored here.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace finance {

class clsFinancialOperation;

struct FinancialOperationFill {
    // The dialog's inputs.
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipient = 0;
    std::int32_t DocumentCurrencyID = 0;
    std::int16_t CoefRefund = 1;
    std::string DocTitle;
    bool cfdi33 = false;
    // The amounts.
    std::int32_t AccountCurrencyID = 0;
    double AmountDocumentCurrency = 0;
    double AmountAccountCurrency = 0;
    double OperationRate = 0;
    // The controls.
    std::string Reference, Comments;
    rt::Variant DateAffectation;  // may be empty (Null)
    rt::Variant DateOperation;
    std::int16_t DebitCreditCoef = 0;
    std::int32_t FinancialEntityID = 0;
    std::int16_t PartialityNumber = 0, PartialityTotal = 0;
    std::int32_t PaymentMethodID = 0;
    std::string RFC, Beneficiary;
    std::string CheckNumber;
    std::int32_t CounterpartAccountID = -1;  // below 1: none selected
    std::string TrackingNumber, AuthorizationNumber;
    std::string PaymentTypeText;  // the selected payment type's text ("01 - SPEI")
    std::string Sello, NoCertificado, CadenaCDA;

    struct Result {
        double Rate = 0;
        std::string DocTransName;  // unchanged (empty) for recipients without a description
        bool transNameSet = false;
    };
    // Writes the operation field by field. Lookups that fail raise; the operation may then be
    // partly written, so the caller fills a copy.
    Result apply(clsFinancialOperation& operation) const;
};

}  // namespace finance
