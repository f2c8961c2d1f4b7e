/*
 * Decides from the facts alone whether a history row is due and, if so, adds it through an
 * updatable recordset. The decision reads no database, so it can be asked separately.
 */
#include "editor/SaveDeliveryHistory.h"

#include <cstdlib>

#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace editor {

// Boundaries are counted, not elapsed time: 10:00:59 against 10:01:00 counts 1 and is not due,
// 10:00 against 10:02 counts 2 and is.
bool deliveryHistoryDue(const DeliveryHistoryFacts& facts) {
    if (!facts.AppointmentDate) return false;
    if (facts.StatusDeliveryID != facts.LoadedStatusDeliveryID) return true;
    // Minute boundaries between the two, either way.
    return std::llabs(rt::DateDiff("n", *facts.AppointmentDate, facts.LoadedDeliveryDateTime)) > 1;
}

bool SaveDeliveryHistory(engine::DataLayer& db, const DeliveryHistoryFacts& facts) {
    if (!deliveryHistoryDue(facts)) return false;
    // The dereference relies on the check above, which is false without an AppointmentDate.
    const rt::Variant when = rt::Variant::date(*facts.AppointmentDate);
    // Opened only to add a row; no existing row is read.
    engine::RecordsetRef rs =
        db.GetUpdatableRecordset("SELECT * FROM docDocumentDeliveryHistory WHERE DocumentDeliveryHistoryID is Null");
    engine::requireOpen(db, rs);
    const model::RecordsetGuard disposer{db, rs};
    rs->AddNew();
    rs->setValue("DocumentID", rt::Variant(facts.DocumentID));
    rs->setValue("DateDelivery", rt::Variant(rt::Format(when, "YYYY-MM-DD") + " " + rt::Format(when, "HH:NN:SS")));
    rs->setValue("StatusDeliveryID", rt::Variant(facts.StatusDeliveryID));
    if (!facts.Comments.empty()) rs->setValue("Comments", rt::Variant(facts.Comments));
    rs->setValue("CreatedOn", rt::Variant(rt::Format(rt::Variant::date(facts.Now), "YYYY-MM-DD hh:nn:ss")));
    rs->setValue("CreatedBy", rt::Variant(facts.UserID));
    rs->Update();
    return true;
}

}  // namespace editor
