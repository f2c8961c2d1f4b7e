#include "InstallRegistrationWindows.h"

#include "frmDocumentType.h"
#include "frmProductAsignment.h"

namespace registration {

void installRegistrationWindows() {
    installDocumentTypeDialog();
    installProductAssignmentDialog();
}

}  // namespace registration
