#include "editor/ui/InstallEditorWindows.h"

#include "editor/DeliverItemsSource.h"
#include "editor/DeliveryConversion.h"
#include "editor/ui/frmModules.h"
#include "editor/ui/ucGeneral.h"
#include "host/ui/frmMainWindow.h"

namespace editor {

void installEditorWindows() {
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ucGeneral(parent); });
    installModuleChooser();
    installDeliverItemsSource();
    installDeliveryConversion();
}

}  // namespace editor
