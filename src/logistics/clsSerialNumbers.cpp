/*
 * Holds either the stored serial numbers of a document or those available for a product, and saves
 * or removes them. Rows from the two sources differ: a document's rows carry their database key,
 * while available ones come from a view without it and get running numbers as list keys. Save
 * writes only records marked Dirty, so a caller that changes one must set the flag.
 */
#include "logistics/clsSerialNumbers.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

// Only deleted rows are left out; cancelled ones are read too, with CancelledOn set.
void clsSerialNumbers::Load(std::int32_t DocumentID) {
    model::loadList<clsSerialNumber>(*this,
                                     "SELECT * FROM docDocumentSerialNumber WHERE DeletedOn Is Null AND DocumentID=?",
                                     {rt::Variant(DocumentID)}, clsSerialNumber::kKeyColumn);
}

void clsSerialNumbers::LoadAvailable(std::int32_t ProductID, std::int32_t, std::int32_t DepotID) {
    std::string sql =
        "SELECT Quantity, ProductID, SerialNumber, DepotID, ProductName, DepotName FROM "
        "vwQTVProductSerialNumberAvailable WHERE ProductID=?";
    engine::Params params{rt::Variant(ProductID)};
    // A DepotID of 0 or less adds no condition and gives the serial numbers of every depot.
    if (DepotID > 0) {
        sql += " AND DepotID =?";
        params.push_back(rt::Variant(DepotID));
    }
    std::int32_t counter = 0;
    // The query returns no DocumentSerialNumberID, so that field stays 0 and can't serve as a key;
    // the counter numbers the rows 1, 2, 3 in the order read, starting again with each call.
    model::loadListKeyed<clsSerialNumber>(*this, sql, params,
                                          [&counter](const engine::RowValues&) { return model::idKey(++counter); });
}

void clsSerialNumbers::Save() {
    model::saveEachChosen(*this, &clsSerialNumber::DocumentSerialNumberID,
                          [](const clsSerialNumber& r) { return r.Dirty; });
}

// Unlike Save, this applies no Dirty test, so the list must hold only records whose rows are to
// go.
void clsSerialNumbers::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsSerialNumbers::memberTable() const {
    using C = clsSerialNumbers;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("LoadAvailable", &C::LoadAvailable),
                             rt::method("Save", &C::Save), rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace logistics
