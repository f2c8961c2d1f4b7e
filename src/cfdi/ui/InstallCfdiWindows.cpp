/*
 * Calls the CFDi windows' install functions in turn; the addenda preview and the cancellation
 * reason set a service object, while ShowCFDErrors and ValidateXML become named tools.
 */
#include "cfdi/ui/InstallCfdiWindows.h"

#include "cfdi/ui/frmAddendaPreview.h"
#include "cfdi/ui/frmCFDError.h"
#include "cfdi/ui/frmCFDiSATXMLStatus.h"
#include "cfdi/ui/frmCancellationReason.h"
#include "cfdi/ui/frmCaptcha.h"
#include "cfdi/ui/frmCurrency.h"
#include "cfdi/ui/ucDocRelacionados.h"

namespace cfdi {

void installCfdiWindows() {
    installCaptchaDialog();
    installAddendaPreviewWindow();
    installCancellationReasonDialog();
    installCurrencyChooser();
    registerRelatedCfdiPanel();
    installShowCFDErrors();
    installValidateXML();
}

}  // namespace cfdi
