// The depot rack catalogue: the racks in use (DeletedOn Null) of every depot, by RackName.
// Loaded racks are keyed "ID" and their DepotRackID, new ones ID-1, ID-2 ... (the first free).
#pragma once

#include "logistics/clsDepotRack.h"
#include "model/RecordList.h"

namespace logistics {

class clsDepotRacks : public model::RecordList<clsDepotRack> {
public:
    // Appends every rack in use, of every depot, in RackName order; the list is not emptied.
    void Load();
    // Saves every record in one transaction.
    void Save();
    // Removes the row of every record held, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsDepotRacks"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
