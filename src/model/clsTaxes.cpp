/*
 * Fills the list from the tax catalogue view, one record per row.
 */
#include "model/clsTaxes.h"

#include <string>

#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

void clsTaxes::LoadAll() {
    RecordsetGuard q = openQuery("SELECT * FROM vwQTVTaxTypeDetail ORDER BY TaxTypeID, TaxItemID");
    if (q->eof()) return;
    clsTax probe;
    // The columns are matched to the fields once, on a throwaway record, and that binding then
    // serves every row.
    const Record::RowBinding binding = probe.bind(*q);
    while (!q->eof()) {
        // Set afresh on each turn, so each row asks the list for its next free key.
        std::string key = "IDNew";
        Add(key)->readRow(*q, binding);
        q->MoveNext();
    }
}

const rt::MemberTable& clsTaxes::memberTable() const {
    using C = clsTaxes;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        t.add(rt::method("LoadAll", &C::LoadAll));
        return t;
    }();
    return table;
}

}  // namespace model
