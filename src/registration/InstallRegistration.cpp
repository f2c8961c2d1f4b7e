#include "registration/InstallRegistration.h"

#include "registration/ConciliateXMLFolder.h"
#include "registration/ImportPDFSAT.h"
#include "registration/ImportXML.h"
#include "registration/SaveXMLToSAT.h"

namespace registration {

void installRegistration() {
    installConciliation();
    installImportXML();
    installImportPDFSAT();
    installStampedXMLRecording();
}

}  // namespace registration
