// The public list of product lots that other components create as "Document.clsProductLots" and
// use late-bound: entries under the caller's keys, in the order added. It holds them in memory
// only.
#pragma once

#include <memory>
#include <string>

#include "logistics/clsProductLot.h"
#include "model/RecordList.h"

namespace logistics {

class clsProductLots : public model::RecordList<clsProductLot> {
public:
    // A new entry under Key, taken as it is (no generated keys); a key already held fails (457).
    std::shared_ptr<clsProductLot> Add(const std::string& Key);

    std::string className() const override { return "clsProductLots"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
