/*
 * Builds the ingredient list's member table on first call and shares it between instances.
 */
#include "generation/pxqRecetaProductoInsumos.h"

namespace generation {

const rt::MemberTable& pxqRecetaProductoInsumos::memberTable() const {
    static const rt::MemberTable table = storedListMembers<pxqRecetaProductoInsumos>();
    return table;
}

}  // namespace generation
