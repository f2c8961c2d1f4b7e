// The cheques of one financial operation.
#pragma once

#include "finance/OperationRecordList.h"
#include "finance/clsCheck.h"

namespace finance {

class clsChecks : public OperationRecordList<clsCheck> {
public:
    std::string className() const override { return "clsChecks"; }
    const rt::MemberTable& memberTable() const override;

protected:
    // A loaded cheque is held under "ID12" but keyed "ID-12" itself, as its own Load keys it.
    void loaded(clsCheck& r) override;
};

}  // namespace finance
