/*
 * Runs the installers of the host's windows one after another, so loading the library takes a
 * single call.
 */
#include "host/ui/InstallHostWindows.h"

#include "host/ui/EmailPreviewWindow.h"
#include "host/ui/PanelMembers.h"
#include "host/ui/frmChangeDocumentStatus.h"
#include "host/ui/frmMainWindow.h"

namespace document {

void installHostWindows() {
    installQtDocumentWindow();
    installPanelMemberProbe();
    installStatusDialog();
    installEmailPreview();
}

}  // namespace document
