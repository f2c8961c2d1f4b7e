// One row of the payment engine clsPaymentTransactions: a record offered, or applied, as payment
// of the document whose payments are edited. Only what the cheque-number checks read is here:
// the row's key and its financial operation.
#pragma once

#include <memory>
#include <string>

#include "finance/clsFinancialOperation.h"
#include "runtime/Object.h"

namespace finance {

class clsPaymentTransaction : public rt::Object {
public:
    std::string Key;

    // The row's operation; a new, empty one is created on the first read when none was assigned.
    std::shared_ptr<clsFinancialOperation> FinancialOperation();
    void setFinancialOperation(std::shared_ptr<clsFinancialOperation> operation) { operation_ = std::move(operation); }

    std::string className() const override { return "clsPaymentTransaction"; }

private:
    std::shared_ptr<clsFinancialOperation> operation_;
};

}  // namespace finance
