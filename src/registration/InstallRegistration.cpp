#include "InstallRegistration.h"

#include "ConciliateXMLFolder.h"
#include "ImportXML.h"

namespace registration {

void installRegistration() {
    installConciliation();
    installImportXML();
}

}  // namespace registration
