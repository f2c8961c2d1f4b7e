/*
 * Maps a serial range to its table row: columns() ties each column to a field, and Save, Load and
 * Delete hand the record, or just its key, to the shared record functions. memberTable() publishes
 * the same columns plus the methods by name. Both tables are static, built on first use and shared
 * by all instances.
 */
#include "logistics/ItemSerialNumber.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<ItemSerialNumber>& ItemSerialNumber::columns() {
    using C = ItemSerialNumber;
    static const model::Columns<C> cols{
        {1, "DocumentItemSerialNumberID", &C::DocumentItemSerialNumberID},
        {2, "DocumentID", &C::DocumentID},
        {3, "DocumentItemID", &C::DocumentItemID},
        {4, "SerialNumberFrom", &C::SerialNumberFrom},
        {5, "SerialNumberTo", &C::SerialNumberTo},
        {6, "ProductID", &C::ProductID},
    };
    return cols;
}

// The count is computed at each call and is not a column, so it follows changes to either end.
// Both ends count: numeric parts 10 and 14 give 14 - 10 + 1 = 5.
double ItemSerialNumber::Quantity() const {
    if (SerialNumberTo.empty()) return 1;
    const double to = rt::CDbl(rt::Variant(engine::GetSerialNumberNumValue(SerialNumberTo)));
    const double from = rt::CDbl(rt::Variant(engine::GetSerialNumberNumValue(SerialNumberFrom)));
    return to - from + 1;
}

void ItemSerialNumber::Save() {
    model::SaveOptions options;
    options.skipEmpty = false;
    // The returned key must be kept, because it decides whether the next Save inserts or updates.
    DocumentItemSerialNumberID = model::saveRecord(*this, kTable, kKeyColumn, DocumentItemSerialNumberID, options);
}

void ItemSerialNumber::Load() { model::loadRecord(*this, kTable, kKeyColumn, DocumentItemSerialNumberID); }

void ItemSerialNumber::Delete() { model::deleteRecord(kTable, kKeyColumn, DocumentItemSerialNumberID); }

const rt::MemberTable& ItemSerialNumber::memberTable() const {
    using C = ItemSerialNumber;
    static const rt::MemberTable table =
        model::recordMembers(columns().set(), {rt::method("Quantity", &C::Quantity), rt::method("Save", &C::Save),
                                               rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
