#include "registration/InstallRegistration.h"

#include "registration/ConciliateXMLFolder.h"
#include "registration/ImportPDFSAT.h"
#include "registration/ImportXML.h"

namespace registration {

void installRegistration() {
    installConciliation();
    installImportXML();
    installImportPDFSAT();
}

}  // namespace registration
