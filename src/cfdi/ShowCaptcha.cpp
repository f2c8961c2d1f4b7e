#include "ShowCaptcha.h"

#include "CancelMultipleDocument.h"
#include "host/HostHooks.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace cfdi {

namespace {

CaptchaDialog& captchaDialogSlot() {
    static CaptchaDialog dialog;
    return dialog;
}

}  // namespace

CaptchaDialog setCaptchaDialog(CaptchaDialog dialog) {
    CaptchaDialog previous = std::move(captchaDialogSlot());
    captchaDialogSlot() = std::move(dialog);
    return previous;
}

void ShowCaptcha(std::int32_t DocumentID) {
    if (DocumentID <= 0) return;
    engine::Engine& eng = model::currentEngine();
    if (!eng.FieldExistsInTable("CFDResponseValue", "docDocumentCFD")) return;
    const rt::Variant id(DocumentID);
    const std::string address = engine::textOf(
        eng.db().DLookup("CFDResponseValue", "docDocumentCFD", "CFDStatusID=-2 AND DocumentID=?", {id}));
    if (address.empty()) return;
    const std::string message = engine::textOf(eng.db().DLookup("CFDStatusError", "docDocumentCFD", "DocumentID=?", {id}));
    const CaptchaDialog& dialog = captchaDialogSlot();
    if (!dialog) rt::raise(document::kWindowNotAvailable, "La ventana de confirmación CFDI todavía no está disponible.");
    const std::optional<std::string> key = dialog(message, address);
    if (!key) return;
    eng.db().ExecuteNonQuery("UPDATE docDocumentCFD SET CFDClaveConfirmacion=? WHERE DocumentID=?", {rt::Variant(*key), id});
}

bool ShowCancellationReason(std::int32_t& reasonID, std::string& reasonName, double& cancelledOn) {
    const std::optional<CancellationReasonChoice> choice = askCancellationReason(reasonID);
    if (!choice) return false;
    reasonID = choice->CancellationReasonID;
    reasonName = choice->CancellationReasonName;
    cancelledOn = choice->CancelledOn;
    return true;
}

namespace {
// The editor reaches both through the host's procedure table as soon as the library is loaded.
const bool editorStepsInstalledAtLoad = [] {
    document::moduleProcedures().ShowCaptcha = ShowCaptcha;
    document::moduleProcedures().ShowCancellationReason = ShowCancellationReason;
    return true;
}();
}  // namespace

}  // namespace cfdi
