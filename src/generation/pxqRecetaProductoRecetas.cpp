/*
 * Gives the lists of billed products one shared member table, built on first use.
 */
#include "generation/pxqRecetaProductoRecetas.h"

namespace generation {

const rt::MemberTable& pxqRecetaProductoRecetas::memberTable() const {
    static const rt::MemberTable table = storedListMembers<pxqRecetaProductoRecetas>();
    return table;
}

}  // namespace generation
