// One extra line column of a module: its name, the line slot that holds its value and whether
// the value is a factor of the line.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace model {

class clsExtraField : public rt::Object {
public:
    std::string Key;
    rt::Variant FieldName;
    std::int16_t ColIndex = 0;
    bool MutiplyCoef = false;

    std::string className() const override { return "clsExtraField"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
