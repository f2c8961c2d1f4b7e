/*
 * Builds the overtime list's member table once, from the template for payroll lists.
 */
#include "model/clsPayrollItemHorasExtras.h"

namespace model {

const rt::MemberTable& clsPayrollItemHorasExtras::memberTable() const {
    static const rt::MemberTable table = payrollListMembers<clsPayrollItemHorasExtras>();
    return table;
}

}  // namespace model
