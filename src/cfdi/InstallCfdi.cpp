/*
 * Calls the area's installers one after another; the first registers the reader behind the
 * record's own LoadXMLFile, and the others follow in fixed order.
 */
#include "cfdi/InstallCfdi.h"

#include "cfdi/AddendaPreview.h"
#include "cfdi/CancelMultipleDocument.h"
#include "cfdi/LoadXML.h"
#include "cfdi/OpenXML.h"
#include "cfdi/RepresentacionGraficaXML.h"
#include "cfdi/ShowCaptcha.h"
#include "cfdi/TimbrarCFDI.h"

namespace cfdi {

void installCfdi() {
    installXMLFileReader();
    installTimbrarCFDI();
    installCancelMultipleDocument();
    installAddendaProcedures();
    installEditorSteps();
    installPrints();
    installOpenXML();
}

}  // namespace cfdi
