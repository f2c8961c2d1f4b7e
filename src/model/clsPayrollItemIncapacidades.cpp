/*
 * Builds the disability list's member table once, from the template for payroll lists.
 */
#include "model/clsPayrollItemIncapacidades.h"

namespace model {

const rt::MemberTable& clsPayrollItemIncapacidades::memberTable() const {
    static const rt::MemberTable table = payrollListMembers<clsPayrollItemIncapacidades>();
    return table;
}

}  // namespace model
