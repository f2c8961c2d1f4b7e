#include "InstallCfdiWindows.h"

#include "frmAddendaPreview.h"
#include "frmCancellationReason.h"
#include "frmCaptcha.h"
#include "frmCurrency.h"
#include "ucDocRelacionados.h"

namespace cfdi {

void installCfdiWindows() {
    installCaptchaDialog();
    installAddendaPreviewWindow();
    installCancellationReasonDialog();
    installCurrencyChooser();
    registerRelatedCfdiPanel();
}

}  // namespace cfdi
