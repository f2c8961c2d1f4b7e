#include "registration/ui/InstallRegistrationWindows.h"

#include "registration/ui/frmDocumentType.h"
#include "registration/ui/frmProductAsignment.h"

namespace registration {

void installRegistrationWindows() {
    installDocumentTypeDialog();
    installProductAssignmentDialog();
}

}  // namespace registration
