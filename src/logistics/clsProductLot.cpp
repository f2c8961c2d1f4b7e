/*
 * Publishes the fields of a product lot by name, through a table built on the first call and
 * shared by all instances.
 */
#include "logistics/clsProductLot.h"

#include "runtime/MemberHelpers.h"

namespace logistics {

const rt::MemberTable& clsProductLot::memberTable() const {
    using C = clsProductLot;
    static const rt::MemberTable table{rt::field("Key", &C::Key), rt::field("ProductID", &C::ProductID),
                                       rt::field("QtySource", &C::QtySource),
                                       rt::field("QtyDestination", &C::QtyDestination), rt::field("Lot", &C::Lot)};
    return table;
}

}  // namespace logistics
