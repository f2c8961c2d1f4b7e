/*
 * Applies the shared list functions to serial ranges: Load fills the list from one document's
 * rows, while Save and RemoveDeleted work on whatever the list holds at that moment.
 */
#include "logistics/ItemSerialNumbers.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void ItemSerialNumbers::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    model::loadList<ItemSerialNumber>(*this, "SELECT * FROM [docDocumentItemSerialNumber] WHERE [DocumentID] = ?",
                                      {rt::Variant(DocumentID)}, ItemSerialNumber::kKeyColumn);
}

// The key member is passed along so that saveEach can work with each range's
// DocumentItemSerialNumberID.
void ItemSerialNumbers::Save() { model::saveEach(*this, &ItemSerialNumber::DocumentItemSerialNumberID); }

void ItemSerialNumbers::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& ItemSerialNumbers::memberTable() const {
    using C = ItemSerialNumbers;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace logistics
