#include "engMatrixItems.h"

#include <string>
#include <vector>

#include "EngineAccess.h"
#include "RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/MemberHelpers.h"

namespace model {

void engMatrixItems::Load(std::int32_t ID) {
    if (ID <= 0) return;
    // The number names the product column: MatrixID1 or MatrixID2.
    loadList<engMatrixItem>(*this,
                            "SELECT engMatrixItem.* From engMatrixItem WHERE (((engMatrixItem.MatrixID) In (SELECT "
                            "DISTINCT MatrixID" +
                                std::to_string(ID) +
                                " FROM orgProduct WHERE DeletedOn is Null))) ORDER BY engMatrixItem.MatrixID, "
                                "engMatrixItem.OrderNbr",
                            {}, "MatrixItemID");
}

void engMatrixItems::Save() {
    std::vector<std::int32_t> kept;
    for (const auto& m : items_) kept.push_back(m->MatrixItemID);
    try {
        engine::Transaction tx(dataLayer());
        for (const auto& m : items_) m->Save();
        tx.commit();
    } catch (...) {
        std::size_t i = 0;
        for (const auto& m : items_) m->MatrixItemID = kept[i++];
        throw;
    }
}

void engMatrixItems::RemoveDeleted() {
    engine::Transaction tx(dataLayer());
    for (const auto& m : items_) m->Delete();
    tx.commit();
}

const rt::MemberTable& engMatrixItems::memberTable() const {
    using C = engMatrixItems;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace model
