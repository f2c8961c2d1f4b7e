/*
 * Gathers the install calls of four registration windows, so that the library's load needs a
 * single call for all of them.
 */
#include "registration/ui/InstallRegistrationWindows.h"

#include "registration/ui/frmComprobante.h"
#include "registration/ui/frmDocumentType.h"
#include "registration/ui/frmProductAsignment.h"
#include "registration/ui/frmXMLCobros.h"

namespace registration {

void installRegistrationWindows() {
    installDocumentTypeDialog();
    installProductAssignmentDialog();
    installXMLCobrosWindow();
    installComprobanteDialog();
}

}  // namespace registration
