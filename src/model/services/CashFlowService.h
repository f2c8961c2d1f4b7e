// The cash-flow split of a payment-agenda row, as the "UpdateCashFlow" command calls it.
#pragma once

#include <string>

namespace finance {

class CashFlowService {
public:
    virtual ~CashFlowService() = default;
    // The split dialog over the listed payment-agenda row, shown modally; True when the user left
    // it with OK.
    virtual bool CashFlowDialog(const std::string& ids) = 0;
};

}  // namespace finance
