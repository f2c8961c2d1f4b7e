// The deliverable items of an order, in memory only: keyed without regard to case, in the order
// they were added; Item is the default member and answers nothing for a missing key.
#pragma once

#include <cstdint>
#include <memory>

#include "logistics/clsDeliverItem.h"
#include "model/RecordList.h"

namespace logistics {

class clsDeliverItems : public model::RecordList<clsDeliverItem> {
public:
    // The first item, in list order, made from the order line `DocumentItemID`; null when none.
    std::shared_ptr<clsDeliverItem> GetDeliveryItem(std::int32_t DocumentItemID) const;

    std::string className() const override { return "clsDeliverItems"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
