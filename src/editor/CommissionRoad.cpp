/*
 * Refills a line list from the commission rows of the person chosen in a combo. AppliedPartyID
 * belongs to the caller and carries the person of the current lines from one call to the next; it
 * is settled before the lines are cleared, because the query reads it. The lines are not saved
 * here.
 */
#include "editor/CommissionRoad.h"

#include "model/RecordStore.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace editor {

CommissionRoadResult commissionRoad(engine::DataLayer& db, model::clsDocumentItems& lines, std::int32_t& AppliedPartyID,
                                    const PartyComboState& combo, bool employeeCommissions,
                                    const CommissionRoadServices& services) {
    if (!combo.selected) return CommissionRoadResult::LinesKept;
    const std::int32_t chosen = combo.itemData;
    if (AppliedPartyID == 0) {
        AppliedPartyID = chosen;
    } else if (chosen != AppliedPartyID) {
        // An empty list changes person without asking, and a missing askChange counts as No.
        if (lines.Count() > 0 && !(services.askChange && services.askChange())) {
            if (services.restoreCombo) services.restoreCombo(AppliedPartyID);
            return CommissionRoadResult::Declined;
        }
        AppliedPartyID = chosen;
    }
    // Also reached when the same person is chosen again: with 7 applied and 7 chosen, the lines
    // are rebuilt without a question and edits made to them are lost.
    lines.Clear();
    engine::RecordsetRef rs =
        db.GetRecordset(employeeCommissions ? "SELECT * FROM vwQTVEmployeeCommission WHERE Paid=0 AND ContactID=?"
                                            : "SELECT * FROM vwQTVCustomerCommissionToGenerate WHERE ContactID=?",
                        {rt::Variant(AppliedPartyID)});
    engine::requireOpen(db, rs);
    const model::RecordsetGuard disposer{db, rs};
    bool hasSource = false;
    // The two views need not share their columns, so DocumentID is looked for once, by name,
    // before any row asks for it.
    for (int i = 0; i < rs->fieldCount(); ++i) hasSource = hasSource || rt::iequals(rs->fieldName(i), "DocumentID");
    for (; !rs->eof(); rs->MoveNext()) {
        std::string key = "IDNew";
        auto line = lines.Add(key);
        const double amount = engine::toNumber(engine::getValue(rs->value("Amount")));
        line->Description = engine::textOf(rs->value("Description"));
        line->Quantity = 1;
        line->UnitPrice = amount;
        line->Total = amount;
        if (hasSource)
            line->SourceDocumentID =
                static_cast<std::int32_t>(engine::toNumber(engine::getValue(rs->value("DocumentID"))));
    }
    return CommissionRoadResult::LinesRebuilt;
}

}  // namespace editor
