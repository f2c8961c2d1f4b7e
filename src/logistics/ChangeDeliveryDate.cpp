/*
 * Parses the selected ids, asks for the date and writes it to each document inside one
 * transaction, so either all the updates are kept or none.
 */
#include "logistics/ChangeDeliveryDate.h"

#include <exception>
#include <vector>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/MessageService.h"

namespace logistics {

void ChangeDeliveryDate(std::int32_t /*ModuleID*/, const std::string& AllIDs, const DeliveryDateDialog& dialog) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) return;
        const std::optional<std::string> date = dialog();
        // A cancelled dialog ends here, before any transaction is opened, so none stays open while
        // the user chooses.
        if (!date) return;
        engine::DataLayer& db = model::dataLayer();
        engine::Transaction tx(db);
        for (const std::int32_t id : ids)
            db.ExecuteNonQuery("UPDATE docDocument SET DateDelivery=? WHERE DocumentID=?",
                               {rt::Variant(*date), rt::Variant(id)});
        // An exception before this point leaves the scope uncommitted. An id without a document
        // matches no row and does not stop the others.
        tx.commit();
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "ChangeDeliveryDate");
    }
}

}  // namespace logistics
