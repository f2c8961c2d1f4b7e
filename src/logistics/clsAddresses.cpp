/*
 * Fills the list with one entity's addresses whose AddressTypeID is 2 and writes them back as a
 * unit. Load hands the query and key column to model::loadList, which completes each record
 * through its own LoadDetail. The member table publishes both methods and the three dialog choices
 * by name.
 */
#include "logistics/clsAddresses.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void clsAddresses::Load(std::int32_t BusinessEntityID) {
    if (BusinessEntityID <= 0) return;
    model::loadList<clsAddress>(
        *this,
        "SELECT * FROM [orgAddress] WHERE AddressTypeID=2 AND [BusinessEntityID] = ? AND DeletedOn Is Null "
        "ORDER BY AddressName",
        {rt::Variant(BusinessEntityID)}, "AddressID", [](clsAddress& r, const engine::RowValues&) { r.LoadDetail(); });
}

void clsAddresses::Save() {
    // The commit is reached only after each record's Save has returned, so one that throws leaves
    // the unit uncommitted.
    engine::Transaction unit(model::dataLayer());
    for (const auto& r : *this) r->Save();
    unit.commit();
}

const rt::MemberTable& clsAddresses::memberTable() const {
    using C = clsAddresses;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        t.add(rt::method("Load", &C::Load));
        t.add(rt::method("Save", &C::Save));
        for (const rt::MemberGroup& g :
             {rt::field("DeliveredBy", &C::DeliveredBy), rt::field("DeliveredFrom", &C::DeliveredFrom),
              rt::field("DeliveredTo", &C::DeliveredTo)})
            for (const rt::Member& m : g.members) t.add(m);
        return t;
    }();
    return table;
}

}  // namespace logistics
