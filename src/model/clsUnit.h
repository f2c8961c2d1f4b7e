// One unit in which a product can be handled; handed out by clsUnits, not created by others.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace model {

class clsUnit : public rt::Object {
public:
    std::string Key;  // the entry's key in its list
    std::string UnitName;

    std::string className() const override { return "clsUnit"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
