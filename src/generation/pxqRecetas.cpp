/*
 * Saves the held recipes in list order, stopping at the first one that raises.
 */
#include "generation/pxqRecetas.h"

namespace generation {

void pxqRecetas::Save() {
    for (const auto& r : *this) r->Save();
}

const rt::MemberTable& pxqRecetas::memberTable() const {
    static const rt::MemberTable table = storedListMembers<pxqRecetas>();
    return table;
}

}  // namespace generation
