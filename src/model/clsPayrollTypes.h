// The payroll types of the suite's combo list group 'PayrollType', keyed "ID" and the entry's
// ItemData, in the list's order. Read-only: nothing is written back.
#pragma once

#include <string>

#include "model/RecordList.h"
#include "model/clsPayrollType.h"

namespace model {

class clsPayrollTypes : public RecordList<clsPayrollType> {
public:
    // A new entry held under the key as given ("IDNew" has no meaning here). A key already held
    // fails (457).
    std::shared_ptr<clsPayrollType> Add(const std::string& Key);
    // Appends the group's entries in cboOrder. Errors are passed over: a query that cannot run
    // leaves the list as it was, a failing entry (an ItemData met twice) is skipped.
    void Load();

    std::string className() const override { return "clsPayrollTypes"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
