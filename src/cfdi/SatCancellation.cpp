/*
 * Cancels a record in the books and at the SAT as one step: the local work runs in an inner
 * transaction, the stamping service is asked, and a commit follows only when the stored status
 * confirms the cancellation. Otherwise the inner work is undone, and the reason is stored and
 * returned.
 */
#include "cfdi/SatCancellation.h"

#include "model/Services.h"
#include "model/services/StampingService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"

namespace cfdi {

std::string CancelHereAndAtSAT(engine::Engine& eng, const char* key, std::int32_t id, std::int16_t DocumentTypeID,
                               const std::function<void()>& cancelHere) {
    engine::DataLayer& db = eng.db();
    const std::string criteria = std::string(key) + "=?";
    const rt::Variant record(id);
    StampingService* stamping = document::services().get<StampingService>();
    std::string problem;
    {
        engine::Transaction one(db);
        cancelHere();
        bool accepted = false;
        if (stamping)
            accepted = stamping->CancelAtSAT(DocumentTypeID, std::to_string(id), problem) &&
                       engine::toNumber(eng.Dlookupvalue("CFDCancelledStatusID", "docDocumentCFD", criteria,
                                                         {record})) == engine::cfdCancelStatus::kCancelled;
        else
            problem = "El timbrado no está disponible.";
        if (accepted) {
            one.commit();
            return {};
        }
        // Read inside the block: the undo at its end would take back an error text written to the
        // row in this transaction.
        if (problem.empty())
            problem = engine::textOf(db.DLookup("CFDCancelStatusError", "docDocumentCFD", criteria, {record}));
        if (problem.empty()) problem = "El SAT no aceptó la cancelación.";
    }
    // Runs after the undo, so the reason outlives it.
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET CFDCancelStatusError=? WHERE " + criteria,
                       {rt::Variant(problem), record});
    return problem;
}

}  // namespace cfdi
