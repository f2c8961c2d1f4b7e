/*
 * Connects the editor to the confirmation-key and cancellation-reason dialogs. The key step reads
 * the waiting document's page address and message, asks for the key and stores it; the reason step
 * copies the dialog's choice into the caller's variables. Two small adapter classes expose these
 * functions as services, and installEditorSteps registers them.
 */
#include "cfdi/ShowCaptcha.h"

#include "cfdi/CancelMultipleDocument.h"
#include "cfdi/CaptchaDialogService.h"
#include "host/HostHooks.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/CancellationReasonService.h"
#include "model/services/CaptchaService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace cfdi {

void ShowCaptcha(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    engine::Engine& eng = model::currentEngine();
    if (!eng.FieldExistsInTable("CFDResponseValue", "docDocumentCFD")) return;
    const rt::Variant id(DocumentID);
    // With the status in the criteria, a missing row, another status and an empty address all give
    // empty text and end the step without a dialog.
    const std::string address = engine::textOf(eng.db().DLookup(
        "CFDResponseValue", "docDocumentCFD",
        "CFDStatusID=" + engine::idText(engine::cfdStatus::kAwaitingConfirmation) + " AND DocumentID=?", {id}));
    if (address.empty()) return;
    const std::string message =
        engine::textOf(eng.db().DLookup("CFDStatusError", "docDocumentCFD", "DocumentID=?", {id}));
    CaptchaDialogService* dialog = document::services().get<CaptchaDialogService>();
    if (!dialog)
        rt::raise(document::kWindowNotAvailable, "La ventana de confirmación CFDI todavía no está disponible.");
    const std::optional<std::string> key = dialog->AskConfirmationKey(message, address);
    // Only a cancelled dialog stops here; an empty key that was confirmed would still be stored.
    if (!key) return;
    eng.db().ExecuteNonQuery("UPDATE docDocumentCFD SET CFDClaveConfirmacion=? WHERE DocumentID=?",
                             {rt::Variant(*key), id});
}

bool ShowCancellationReason(std::int32_t& reasonID, std::string& reasonName, double& cancelledOn) {
    const std::optional<CancellationReasonChoice> choice = askCancellationReason(reasonID);
    // The caller's three variables are untouched on cancel, since they are written only after this
    // test.
    if (!choice) return false;
    reasonID = choice->CancellationReasonID;
    reasonName = choice->CancellationReasonName;
    cancelledOn = choice->CancelledOn;
    return true;
}

namespace {

class CaptchaProvider final : public CaptchaService {
public:
    // The cfdi:: prefix is needed: without it the name would resolve to this member, which would
    // call itself without end.
    void ShowCaptcha(std::int32_t DocumentID) override { cfdi::ShowCaptcha(DocumentID); }
};

class CancellationReasonProvider final : public CancellationReasonService {
public:
    bool ShowCancellationReason(std::int32_t& reasonID, std::string& reasonName, double& cancelledOn) override {
        return cfdi::ShowCancellationReason(reasonID, reasonName, cancelledOn);
    }
};

}  // namespace

void installEditorSteps() {
    document::services().set<CaptchaService>(std::make_shared<CaptchaProvider>());
    document::services().set<CancellationReasonService>(std::make_shared<CancellationReasonProvider>());
}

}  // namespace cfdi
