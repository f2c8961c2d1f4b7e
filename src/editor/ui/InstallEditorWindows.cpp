#include "InstallEditorWindows.h"

#include "frmMainWindow.h"
#include "frmModules.h"
#include "ucGeneral.h"

namespace editor {

void installEditorWindows() {
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ucGeneral(parent); });
    installModuleChooser();
}

}  // namespace editor
