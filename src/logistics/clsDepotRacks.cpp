/*
 * Loads the racks in use and applies saving or removal to the whole list. Load only appends, and
 * the other two pass over the records held, so the list's content decides which rows change.
 */
#include "logistics/clsDepotRacks.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void clsDepotRacks::Load() {
    model::loadList<clsDepotRack>(*this, "SELECT * FROM [orgDepotRack] WHERE DeletedOn is Null ORDER BY RackName", {},
                                  kDepotRackKey);
}

void clsDepotRacks::Save() { model::saveEach(*this, &clsDepotRack::DepotRackID); }

void clsDepotRacks::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsDepotRacks::memberTable() const {
    using C = clsDepotRacks;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace logistics
