/*
 * Loads a document's undeleted commission rows and saves or marks them deleted as a group, handing
 * the work on each row to the shared list helpers and the records themselves, and offers the same
 * three operations to late-bound callers by name.
 */
#include "model/clsDocumentCommissions.h"

#include <utility>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace model {

void clsDocumentCommissions::Load(std::int32_t ID) {
    if (ID <= 0) return;
    loadList<clsDocumentCommission>(
        *this, "SELECT * FROM [docDocumentCommission] WHERE DeletedOn is Null AND [DocumentID] = ?", {rt::Variant(ID)},
        "DocumentCommissionID");
}

void clsDocumentCommissions::Save() { saveEach(*this, &clsDocumentCommission::DocumentCommissionID); }

void clsDocumentCommissions::SaveDelete() {
    engine::Transaction tx(dataLayer());
    // An exception from one record leaves the loop before the commit, so a partial set of
    // deletions is not committed.
    for (const auto& c : items_) c->SaveDelete();
    tx.commit();
}

const rt::MemberTable& clsDocumentCommissions::memberTable() const {
    using C = clsDocumentCommissions;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m :
             {rt::method("Load", &C::Load), rt::method("Save", &C::Save), rt::method("SaveDelete", &C::SaveDelete)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
