/*
 * Maps a serial number record to its docDocumentSerialNumber row and saves, loads or deletes it by
 * DocumentSerialNumberID. Fields in the column list belong to the row; Marked, ItemSerialNumberKey
 * and Dirty are added to the member table alone, so late-bound callers can reach them but they are
 * not stored.
 */
#include "logistics/clsSerialNumber.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsSerialNumber>& clsSerialNumber::columns() {
    using C = clsSerialNumber;
    using model::Rule;
    static const model::Columns<C> cols{
        {1, "DocumentSerialNumberID", &C::DocumentSerialNumberID},
        {2, "DocumentID", &C::DocumentID},
        {3, "Quantity", &C::Quantity},
        {4, "ProductID", &C::ProductID},
        {5, "SerialNumber", &C::SerialNumber},
        {6, "DepotID", &C::DepotID},
        {7, "CancelledOn", &C::CancelledOn, Rule::EngineDate},
        {8, "CancelledBy", &C::CancelledBy},
        {9, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {10, "CreatedBy", &C::CreatedBy},
        {11, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {12, "DeletedBy", &C::DeletedBy},
        {13, "DocumentItemID", &C::DocumentItemID},
        {14, "PaletID", &C::PaletID},
        {15, "LotNumber", &C::LotNumber},
        {16, "StatusID", &C::StatusID},
        {17, "RackPosition", &C::RackPosition},
        {18, "Comments", &C::Comments},
    };
    return cols;
}

// Dirty is neither checked nor changed here: a direct call writes the record whatever the flag
// says, and only the list's Save chooses by it.
void clsSerialNumber::Save() {
    model::SaveOptions options;
    options.skipEmpty = false;
    // Value reads an empty serial number as Null; the column takes it as text.
    options.beforeUpdate = [this](engine::Recordset& rs) {
        // Replaces the value in the recordset just before the update, so an empty serial number is
        // stored as "" and not as Null. The field check skips this when the recordset has no such
        // column.
        if (rs.hasField("SerialNumber")) rs.setValue("SerialNumber", rt::Variant(SerialNumber));
    };
    // Assigned only when the save returns, so a save that raises leaves the earlier key in place.
    DocumentSerialNumberID = model::saveRecord(*this, kTable, kKeyColumn, DocumentSerialNumberID, options);
}

void clsSerialNumber::Load() { model::loadRecord(*this, kTable, kKeyColumn, DocumentSerialNumberID); }

void clsSerialNumber::Delete() { model::deleteRecord(kTable, kKeyColumn, DocumentSerialNumberID); }

const rt::MemberTable& clsSerialNumber::memberTable() const {
    using C = clsSerialNumber;
    // A field that must be reachable by name but not stored goes in this list; one added to the
    // columns becomes part of the row.
    static const rt::MemberTable table = model::recordMembers(
        columns().set(), {rt::field("Marked", &C::Marked), rt::field("ItemSerialNumberKey", &C::ItemSerialNumberKey),
                          rt::field("Dirty", &C::Dirty), rt::method("Save", &C::Save), rt::method("Load", &C::Load),
                          rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
