#include "InstallCfdi.h"

#include "AddendaPreview.h"
#include "CancelMultipleDocument.h"
#include "LoadXML.h"
#include "LoadXML33.h"
#include "RepresentacionGraficaXML.h"
#include "RetrieveTaxes.h"
#include "ShowCaptcha.h"
#include "TimbrarCFDI.h"

namespace cfdi {

void installCfdi() {
    installXMLFileReader();
    installLoadXML33();
    installRetrieveTaxes();
    installTimbrarCFDI();
    installCancelMultipleDocument();
    installAddendaProcedures();
    installEditorSteps();
    installPrints();
}

}  // namespace cfdi
