// A product lot with a source and a destination quantity, an entry of clsProductLots. It
// carries its fields only.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

namespace logistics {

class clsProductLot : public rt::Object {
public:
    std::string Key;
    std::int32_t ProductID = 0;
    double QtySource = 0;
    double QtyDestination = 0;
    std::string Lot;

    std::string className() const override { return "clsProductLot"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
