// The payment engine of a document's payments tab: the list of rows applied, or offered, as
// payment. Here: the cheque-number checks that the new transaction dialog runs on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "finance/clsPaymentTransaction.h"
#include "model/RecordList.h"

namespace finance {

class clsCheck;

class clsPaymentTransactions : public model::RecordList<clsPaymentTransaction> {
public:
    // The operation whose payments the list holds (0 on a document's tab).
    std::int32_t FinancialOperationID = 0;

    // -1 when CheckNumber is already used on the account, else 0. Used means: a stored cheque of
    // the account whose number reads as CheckNumber (stored cheques whose number is in the
    // comma-separated exception list count as free, and so does the stored cheque excludedCheckID),
    // or a cheque row of the list on the account with that number that is not the cheque under
    // test: not the same record as `current`, and not CurrentCheckID when that is above 0.
    // A non-numeric entry of the exception list raises 13.
    std::int32_t ValidateCheckNumber(std::int32_t FinancialEntityID, std::string_view ExceptionCheckNumbers,
                                     double CheckNumber, std::int32_t CurrentCheckID = 0,
                                     std::int32_t excludedCheckID = 0, const clsCheck* current = nullptr) const;
    // The highest number, read as a number, of the account's stored cheques whose operations are
    // live and not the list's own operation; 0 when there is none. The exception list has no effect.
    double GetMaxCheckNumber(std::int32_t FinancialEntityID, std::string_view ExceptionCheckNumbers = {}) const;
    // The cheque numbers of the list's cheque rows, in list order, joined with commas.
    std::string AllCheckNumbers();

    std::string className() const override { return "clsPaymentTransactions"; }
};

}  // namespace finance
