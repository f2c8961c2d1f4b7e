// One entry of the payroll-type list: the id (the list entry's ItemData) and its name.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace model {

class clsPayrollType : public rt::Object {
public:
    std::string Key;
    std::int32_t PayrollTypeID = 0;
    std::string TypeName;

    std::string className() const override { return "clsPayrollType"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
