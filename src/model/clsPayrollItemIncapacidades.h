// The disabilities of one payroll receipt, in the order added or loaded: keys "ID" and the row's
// PayrollItemID for loaded rows, "ID-1", "ID-2" ... for records added as "IDNew".
#pragma once

#include <string>

#include "model/PayrollItemStore.h"
#include "model/clsPayrollItemIncapacidad.h"

namespace model {

class clsPayrollItemIncapacidades : public PayrollItemList<clsPayrollItemIncapacidad> {
public:
    clsPayrollItemIncapacidades() : PayrollItemList(kIncapacidadesTable) {}

    std::string className() const override { return "clsPayrollItemIncapacidades"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
