// The bank transfers of one financial operation.
#pragma once

#include "finance/OperationRecordList.h"
#include "finance/clsBankTransfer.h"

namespace finance {

class clsBankTransfers : public OperationRecordList<clsBankTransfer> {
public:
    std::string className() const override { return "clsBankTransfers"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
