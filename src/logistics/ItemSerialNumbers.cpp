#include "ItemSerialNumbers.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void ItemSerialNumbers::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    model::loadList<ItemSerialNumber>(*this, "SELECT * FROM [docDocumentItemSerialNumber] WHERE [DocumentID] = ?",
                                      {rt::Variant(DocumentID)}, ItemSerialNumber::kKeyColumn);
}

void ItemSerialNumbers::Save() { model::saveEach(*this, &ItemSerialNumber::DocumentItemSerialNumberID); }

void ItemSerialNumbers::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& ItemSerialNumbers::memberTable() const {
    using C = ItemSerialNumbers;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m :
             {rt::method("Load", &C::Load), rt::method("Save", &C::Save), rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace logistics
