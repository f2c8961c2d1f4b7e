/*
 * Makes the key, id and name of a payroll type reachable by name through one table, built on first
 * use.
 */
#include "model/clsPayrollType.h"

#include "runtime/MemberHelpers.h"

namespace model {

const rt::MemberTable& clsPayrollType::memberTable() const {
    using C = clsPayrollType;
    static const rt::MemberTable table{rt::field("Key", &C::Key), rt::field("PayrollTypeID", &C::PayrollTypeID),
                                       rt::field("TypeName", &C::TypeName)};
    return table;
}

}  // namespace model
