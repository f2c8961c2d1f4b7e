/*
 * Loads, saves and deletes the addenda values of one owner as a keyed list. The list's Baltrum
 * must be set first, since Add copies it into each value and the list's own queries use it too.
 */
#include "model/clsAddendaValores.h"

#include <utility>

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace model {

std::shared_ptr<clsAddendaValor> clsAddendaValores::Add(std::string& Key) {
    auto value = RecordList<clsAddendaValor>::Add(Key);
    // Copied at this moment, so setting the list's Baltrum later does not reach the values already
    // held.
    value->Baltrum = Baltrum;
    return value;
}

void clsAddendaValores::Load(std::int16_t ModuleTypeID, std::int32_t ID) {
    if (ModuleTypeID <= 0 || ID <= 0) return;
    RecordsetGuard q =
        openQuery(dataLayerOf(Baltrum), "SELECT * FROM [orgAddendaValor] WHERE [ModuleTypeID] = ? AND ID=?",
                  {rt::Variant(ModuleTypeID), rt::Variant(ID)});
    if (q->eof()) return;
    const auto binding = clsAddendaValor().sharedBinding(*q);
    const int field = q->fieldIndex("AddendaDefinicionItemID");
    while (!q->eof()) {
        std::string key = idKey(q->value(field).toLong());
        if (ModuleTypeID == 4) key += "-" + std::to_string(ID);
        Add(key)->readRow(*q, *binding);
        q->MoveNext();
    }
}

void clsAddendaValores::Save(std::int32_t ID) {
    if (Count() == 0) return;
    engine::DataLayer& db = dataLayerOf(Baltrum);
    // The owner goes in before the save because clsAddendaValor::Save finds its row by ID.
    for (const auto& value : *this) value->ID = ID;
    saveEach(*this, &clsAddendaValor::AddendaValorID, db);
}

void clsAddendaValores::RemoveDeleted() {
    if (Count() == 0) return;
    deleteEach(*this, dataLayerOf(Baltrum));
}

const rt::MemberTable& clsAddendaValores::memberTable() const {
    using C = clsAddendaValores;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t, false);
        for (rt::Member m : {rt::method("Add", &C::Add), rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        for (const rt::Member& m : rt::field("Baltrum", &C::Baltrum).members) t.add(m);
        return t;
    }();
    return table;
}

}  // namespace model
