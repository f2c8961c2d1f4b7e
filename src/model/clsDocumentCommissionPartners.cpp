/*
 * Loads, saves and marks deleted the partner commissions of one document as a group. Each record
 * does its own row's work, and the list adds the shared document id and the transaction around the
 * rows. Loading skips rows already marked deleted.
 */
#include "model/clsDocumentCommissionPartners.h"

#include <utility>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsDocumentCommissionPartners", clsDocumentCommissionPartners);

void clsDocumentCommissionPartners::Load(std::int32_t ID) {
    if (ID <= 0) return;
    loadList<clsDocumentCommissionPartner>(
        *this, "SELECT * FROM [docDocumentCommissionPartner] WHERE [DeletedOn] Is Null AND [DocumentID] = ?",
        {rt::Variant(ID)}, "DocumentCommissionID");
}

void clsDocumentCommissionPartners::Save(std::int32_t DocumentID) {
    // Holds the old ids in list order, so entry i belongs to record i. With ids 0 and 7 saved for
    // document 12, both become 12, and a failure puts back 0 and 7.
    std::vector<std::int32_t> keptDocuments;
    for (const auto& p : items_) {
        keptDocuments.push_back(p->DocumentID);
        p->DocumentID = DocumentID;
    }
    try {
        saveEach(*this, &clsDocumentCommissionPartner::DocumentCommissionID);
    } catch (...) {
        std::size_t i = 0;
        for (const auto& p : items_) p->DocumentID = keptDocuments[i++];
        throw;
    }
}

void clsDocumentCommissionPartners::SaveDelete() {
    engine::Transaction tx(dataLayer());
    // A record whose row is missing raises here, so commit is reached only when every row was
    // marked.
    for (const auto& p : items_) p->SaveDelete();
    tx.commit();
}

const rt::MemberTable& clsDocumentCommissionPartners::memberTable() const {
    using C = clsDocumentCommissionPartners;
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
