// The confirmation-key step of a document whose stamping waits for a key: the key dialog shows the
// stamping library's message and page, and the key typed is stored for the next stamping.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

// For a saved document whose docDocumentCFD row has CFDStatusID -2 and a page address: shows the
// key dialog (CaptchaDialogService) with CFDStatusError and CFDResponseValue and, unless cancelled, stores the text
// typed in CFDClaveConfirmacion (the status is left as it is). Otherwise does nothing. Failures go to the caller.
void ShowCaptcha(std::int32_t DocumentID);

// The editor's cancellation-reason command: the shared dialog on `reasonID`; True after OK.
bool ShowCancellationReason(std::int32_t& reasonID, std::string& reasonName, double& cancelledOn);

// Installs both as the editor's services (CaptchaService, CancellationReasonService).
void installEditorSteps();

}  // namespace cfdi
