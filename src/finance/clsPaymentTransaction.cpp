#include "finance/clsPaymentTransaction.h"

namespace finance {

std::shared_ptr<clsFinancialOperation> clsPaymentTransaction::FinancialOperation() {
    if (!operation_) operation_ = std::make_shared<clsFinancialOperation>();
    return operation_;
}

}  // namespace finance
