#include "registration/ui/InstallRegistrationWindows.h"

#include "registration/ui/frmComprobante.h"
#include "registration/ui/frmDocumentType.h"
#include "registration/ui/frmProductAsignment.h"

namespace registration {

void installRegistrationWindows() {
    installDocumentTypeDialog();
    installProductAssignmentDialog();
    installComprobanteDialog();
}

}  // namespace registration
