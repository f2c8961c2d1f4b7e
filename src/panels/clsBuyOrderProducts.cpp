/*
 * Fills the buy order list from a view and writes its rows back as one unit. Rows are keyed by
 * ProductID, so a product can be held once.
 */
#include "panels/clsBuyOrderProducts.h"

#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"

namespace panels {

void clsBuyOrderProducts::Load(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    model::loadList<clsBuyOrderProduct>(
        *this, "SELECT * FROM vwQTVProductComponentsQuantity WHERE Balance > 0 AND DocumentID = ?",
        {rt::Variant(DocumentID)}, "ProductID");
}

void clsBuyOrderProducts::Save() {
    engine::Transaction unit(model::dataLayer());
    // A record that raises ends the loop before the outer commit; with three rows, a failure in
    // the second means the third is not tried.
    for (const auto& r : *this) r->Save();
    unit.commit();
}

void clsBuyOrderProducts::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsBuyOrderProducts::memberTable() const {
    static const rt::MemberTable table = storedListMembers<clsBuyOrderProducts>();
    return table;
}

}  // namespace panels
