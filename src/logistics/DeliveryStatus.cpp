/*
 * Stamps one delivery outcome on a whole selection of documents. DeliveryStatus parses the ids,
 * takes the outcome from the dialog, turns it into bound values once, and then runs the same
 * writes for each document inside one transaction: the extra row, the status on the document and
 * the history. The refresh flag in the shared module state is set last.
 */
#include "logistics/DeliveryStatus.h"

#include <exception>
#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"

namespace logistics {

namespace {

constexpr const char* kDeliveryStatusTitle = "DeliveryStatus";

}  // namespace

void DeliveryStatus(const std::string& AllIDs, const DeliveryStatusDialog& dialog) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar por lo menos un elemento en la lista", "");
            return;
        }
        const std::optional<DeliveryOutcome> outcome = dialog();
        if (!outcome) return;
        engine::DataLayer& db = model::dataLayer();
        // The dialog must hand over a ready date-time text and status number; both are bound as
        // they come.
        const rt::Variant when(outcome->DeliveredOn);
        const rt::Variant status(outcome->StatusDeliveryID);
        const rt::Variant user(model::engineUserID());
        // Read once before the loop, so all history rows of a run carry the same creation time.
        const rt::Variant now(rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS"));
        engine::Transaction tx(db);
        for (const std::int32_t id : ids) {
            // An affected-row count of 0 is what shows that the extra row is missing. The INSERT
            // selects from docDocument, so an id without a document gets no extra row.
            const rt::Variant doc(id);
            // A document without its extra row gets one, so the date-time is not lost.
            if (db.ExecuteNonQuery("UPDATE docDocumentExtra SET TransportFechaHoraEntrega=? WHERE DocumentID=?",
                                   {when, doc}) == 0)
                db.ExecuteNonQuery(
                    "INSERT INTO docDocumentExtra (DocumentID, TransportFechaHoraEntrega) SELECT DocumentID, ? "
                    "FROM docDocument WHERE DocumentID=?",
                    {when, doc});
            db.ExecuteNonQuery("UPDATE docDocument SET StatusDeliveryID=? WHERE DocumentID=?", {status, doc});
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentDeliveryHistory (DocumentID, DateDelivery, StatusDeliveryID, Comments, "
                "CreatedOn, CreatedBy) VALUES (?, ?, ?, Null, ?, ?)",
                {doc, when, status, now, user});
        }
        tx.commit();
        document::moduleState().MustRefreshList = -1;
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kDeliveryStatusTitle);
    }
}

}  // namespace logistics
