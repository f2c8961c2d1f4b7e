/*
 * Keeps one member table, built on first use, for the product lists.
 */
#include "generation/pxqRecetaProductos.h"

namespace generation {

const rt::MemberTable& pxqRecetaProductos::memberTable() const {
    static const rt::MemberTable table = storedListMembers<pxqRecetaProductos>();
    return table;
}

}  // namespace generation
