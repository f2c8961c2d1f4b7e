/*
 * Fills a list of parties, either all live ones or those tied to the company in use through a
 * supplier or customer table, and saves the list as a whole. LoadSupplier and LoadCustomers differ
 * only in the table and the leading entry they pass to loadParties. Loads append to what the list
 * already holds.
 */
#include "model/clsBusinessEntities.h"

#include <string>
#include <utility>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/Engine.h"
#include "runtime/MemberHelpers.h"

namespace model {

void clsBusinessEntities::Load() {
    loadList<clsBusinessEntity>(*this, "SELECT * FROM [orgBusinessEntity] WHERE DeletedOn is Null", {},
                                "BusinessEntityID");
}

void clsBusinessEntities::loadParties(std::string_view partyTable, std::string_view leadingEntry, bool addGenericItem) {
    const std::string t(partyTable);
    // A table name cannot be a bound parameter, so it is joined into the text; both callers pass
    // literals. The company id is bound. Both the party and its supplier or customer row must be
    // undeleted.
    const std::string sql = "SELECT orgBusinessEntity.* FROM orgBusinessEntity INNER JOIN " + t +
                            " ON orgBusinessEntity.BusinessEntityID = " + t +
                            ".BusinessEntityID WHERE orgBusinessEntity.DeletedOn Is Null AND " + t +
                            ".DeletedOn Is Null AND " + t + ".OwnedBusinessEntityID=? ORDER BY OfficialName";
    const rt::Variant owned(currentEngine().OwnedBusinessEntityID());
    // Added before the query runs, so the entry comes first and is there even when the company has
    // no parties.
    if (addGenericItem) {
        std::string key = "ID0";
        auto r = Add(key);
        r->BusinessEntityID = 0;
        r->OfficialName = std::string(leadingEntry);
    }
    RecordsetGuard q = openQuery(sql, {owned});
    if (q->eof()) return;
    // This record is never listed; it only supplies the column binding, worked out once and used
    // for each row.
    clsBusinessEntity probe;
    const auto binding = probe.sharedBinding(*q);
    const int keyField = q->fieldIndex("BusinessEntityID");
    while (!q->eof()) {
        // A party with two supplier (or customer) rows of the company is listed once.
        std::string key = idKey(q->value(keyField).toLong());
        // The test comes before Add because Add raises on a key already held.
        if (!items_.contains(key)) Add(key)->readRow(*q, *binding);
        q->MoveNext();
    }
}

void clsBusinessEntities::LoadSupplier(bool AddGenericItem) {
    loadParties("orgSupplier", "(SIN PROVEEDOR)", AddGenericItem);
}

void clsBusinessEntities::Save() { saveEach(*this, &clsBusinessEntity::BusinessEntityID); }

void clsBusinessEntities::LoadCustomers(bool AddGenericItem) {
    loadParties("orgCustomer", "(SIN CLIENTE)", AddGenericItem);
}

const rt::MemberTable& clsBusinessEntities::memberTable() const {
    using C = clsBusinessEntities;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("LoadSupplier", &C::LoadSupplier),
                             rt::method("Save", &C::Save), rt::method("LoadCustomers", &C::LoadCustomers)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
