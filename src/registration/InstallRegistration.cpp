#include "registration/InstallRegistration.h"

#include "registration/ConciliateXMLFolder.h"
#include "registration/ImportPDFSAT.h"
#include "registration/ImportXML.h"
#include "registration/ImportarXMLPago.h"

namespace registration {

void installRegistration() {
    installConciliation();
    installImportXML();
    installImportPDFSAT();
    installImportarXMLPago();
}

}  // namespace registration
