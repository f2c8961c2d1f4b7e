/*
 * Finds a deliverable item by its order line and registers the list class as
 * Document.clsDeliverItems.
 */
#include "logistics/clsDeliverItems.h"

#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace logistics {

RT_REGISTER_CLASS("Document.clsDeliverItems", clsDeliverItems);

std::shared_ptr<clsDeliverItem> clsDeliverItems::GetDeliveryItem(std::int32_t DocumentItemID) const {
    // A scan by field, not by key: the components of a kit share its line, so the one added first
    // is returned.
    for (const auto& item : *this)
        if (item->DocumentItemID == DocumentItemID) return item;
    return {};
}

const rt::MemberTable& clsDeliverItems::memberTable() const {
    using C = clsDeliverItems;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        t.add(rt::propertyGet("GetDeliveryItem", &C::GetDeliveryItem));
        return t;
    }();
    return table;
}

}  // namespace logistics
