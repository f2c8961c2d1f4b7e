#include "InstallHostWindows.h"

#include "PanelMembers.h"
#include "frmChangeDocumentStatus.h"
#include "frmMainWindow.h"

namespace document {

void installHostWindows() {
    installQtDocumentWindow();
    installPanelMemberProbe();
    installStatusDialog();
}

}  // namespace document
