#include "InstallCfdi.h"

#include "AddendaPreview.h"
#include "CancelMultipleDocument.h"
#include "LoadXML.h"
#include "RepresentacionGraficaXML.h"
#include "ShowCaptcha.h"
#include "TimbrarCFDI.h"

namespace cfdi {

void installCfdi() {
    installXMLFileReader();
    installTimbrarCFDI();
    installCancelMultipleDocument();
    installAddendaProcedures();
    installEditorSteps();
    installPrints();
}

}  // namespace cfdi
