// The overtime entries of one payroll receipt, in the order added or loaded: keys "ID" and the row's
// PayrollItemID for loaded rows, "ID-1", "ID-2" ... for records added as "IDNew".
#pragma once

#include <string>

#include "model/PayrollItemStore.h"
#include "model/clsPayrollItemHorasExtra.h"

namespace model {

class clsPayrollItemHorasExtras : public PayrollItemList<clsPayrollItemHorasExtra> {
public:
    clsPayrollItemHorasExtras() : PayrollItemList(kHorasExtrasTable) {}

    std::string className() const override { return "clsPayrollItemHorasExtras"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
