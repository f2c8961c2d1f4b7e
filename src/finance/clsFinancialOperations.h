// The financial operations applied to one document, in list order.
#pragma once

#include <cstdint>

#include "finance/clsFinancialOperation.h"
#include "model/RecordList.h"

namespace finance {

class clsFinancialOperations : public model::RecordList<clsFinancialOperation> {
public:
    // Appends, once each, the operations that are not soft-deleted and that a payment row of
    // the document links (soft-deleted payment rows included), with each one's cheque and
    // payment-chain data. Nothing for an id of 0 or below; the list is not emptied first.
    void Load(std::int32_t DocumentID);
    // Saves every record in list order, in one transaction; the first failure rolls back and raises.
    void Save();

    std::string className() const override { return "clsFinancialOperations"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
