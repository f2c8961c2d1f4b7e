// The distinct units of one product, from the four unit columns of its orgProduct row (Unit,
// UnitSale, UnitBuy, UnitFiscal, in this order), each keyed by its name without regard to case,
// so a unit written in two cases appears once, spelled as it came first. The editor offers them
// in a line's unit cell. Other components create the list as "Document.clsUnits".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/RecordList.h"
#include "model/clsUnit.h"

namespace model {

class clsUnits : public RecordList<clsUnit> {
public:
    // A new entry under Key (no "IDNew" rule); a key already held fails (457).
    std::shared_ptr<clsUnit> Add(std::string& Key);
    // Appends the product's units the list does not hold yet (nothing for 0 or less). A failure is
    // shown in a box titled "Load Units"; the entries added before it stay.
    void Load(std::int32_t ProductID);

    std::string className() const override { return "clsUnits"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
