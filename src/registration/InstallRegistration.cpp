/*
 * Calls the area's installers one after another and without conditions, so that one call at load
 * registers its commands. An exception leaving one installer would keep the later ones from
 * running, and an installer that is added to the area takes effect only once it is called here.
 */
#include "registration/InstallRegistration.h"

#include "registration/AbrirGastosPorResponsable.h"
#include "registration/AnadirADocumentPorComprobar.h"
#include "registration/AssociateAndVerifyXML.h"
#include "registration/AssociateToNonCFDIReceipt.h"
#include "registration/AttachPrintedDocument.h"
#include "registration/ConciliateXMLFolder.h"
#include "registration/ImportPDFSAT.h"
#include "registration/ImportXML.h"
#include "registration/ImportXMLEmitidos.h"
#include "registration/ImportarXMLPago.h"
#include "registration/SaveXMLToSAT.h"

namespace registration {

void installRegistration() {
    installConciliation();
    installImportXML();
    installImportPDFSAT();
    installImportarXMLPago();
    installImportXMLEmitidos();
    installAnadirADocumentPorComprobar();
    installAbrirGastosPorResponsable();
    installAssociateAndVerifyXML();
    installAssociateToNonCFDIReceipt();
    installAttachPrintedDocument();
    installStampedXMLRecording();
}

}  // namespace registration
