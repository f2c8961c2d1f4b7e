/*
 * Maps a rack to its orgDepotRack row and passes saving, rereading and removal to the shared
 * record functions. One column list serves both the row mapping and the member table, and
 * DepotRackID decides which row each call works on.
 */
#include "logistics/clsDepotRack.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsDepotRack>& clsDepotRack::columns() {
    using C = clsDepotRack;
    using model::Rule;
    // Rule::Single marks the three dimensions: their fields are doubles but carry single
    // precision, so 0.1 is held as about 0.10000000149.
    static const model::Columns<C> cols{
        {1, "DepotRackID", &C::DepotRackID},
        {2, "DepotID", &C::DepotID},
        {3, "RackNumber", &C::RackNumber},
        {4, "RackName", &C::RackName},
        {5, "RackPosition", &C::RackPosition},
        {6, "RackLevel", &C::RackLevel},
        {7, "RackHeight", &C::RackHeight, Rule::Single},
        {8, "RackWidth", &C::RackWidth, Rule::Single},
        {9, "RackDepth", &C::RackDepth, Rule::Single},
        {10, "UserID", &C::UserID},
        {11, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {12, "CreatedBy", &C::CreatedBy},
        {13, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {14, "DeletedBy", &C::DeletedBy},
    };
    return cols;
}

void clsDepotRack::Save() {
    model::SaveOptions options;
    // With skipEmpty off, blank values are written too, so a name emptied in the record is emptied
    // in the row.
    options.skipEmpty = false;
    DepotRackID = model::saveRecord(*this, kDepotRackTable, kDepotRackKey, DepotRackID, options);
}

void clsDepotRack::Load() { model::loadRecord(*this, kDepotRackTable, kDepotRackKey, DepotRackID); }

void clsDepotRack::Delete() { model::deleteRecord(kDepotRackTable, kDepotRackKey, DepotRackID); }

const rt::MemberTable& clsDepotRack::memberTable() const {
    using C = clsDepotRack;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
