#include "editor/ui/InstallEditorWindows.h"

#include "host/ui/frmMainWindow.h"
#include "editor/ui/frmModules.h"
#include "editor/ui/ucGeneral.h"

namespace editor {

void installEditorWindows() {
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ucGeneral(parent); });
    installModuleChooser();
}

}  // namespace editor
