/*
 * Registers the list under the name by which other components create it, and adds entries under
 * keys chosen by the caller.
 */
#include "logistics/clsProductLots.h"

#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace logistics {

RT_REGISTER_CLASS("Document.clsProductLots", clsProductLots);

// Returns the new entry with only Key set; the caller fills in the product, lot and quantities
// afterwards.
std::shared_ptr<clsProductLot> clsProductLots::Add(const std::string& Key) {
    auto r = std::make_shared<clsProductLot>();
    r->Key = Key;
    items_.add(r, Key);
    return r;
}

const rt::MemberTable& clsProductLots::memberTable() const {
    using C = clsProductLots;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t, false);
        t.add(rt::method("Add", &C::Add));
        return t;
    }();
    return table;
}

}  // namespace logistics
