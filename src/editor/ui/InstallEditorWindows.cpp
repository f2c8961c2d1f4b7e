#include "editor/ui/InstallEditorWindows.h"

#include <memory>

#include "editor/CopyDocument.h"
#include "editor/DeliverItemsSource.h"
#include "editor/DeliveryConversion.h"
#include "editor/ui/frmModules.h"
#include "editor/ui/ucGeneral.h"
#include "generation/DocumentCopierService.h"
#include "host/ui/frmMainWindow.h"
#include "model/Services.h"

namespace editor {

namespace {

// The copier, as the invoicing of sales reaches it.
class LibraryCopier final : public generation::DocumentCopierService {
public:
    std::int32_t CopyDocument(std::int32_t FromDocumentID, std::int32_t* LastLineNumber) override {
        return editor::CopyDocument(FromDocumentID, true, false, 0, LastLineNumber);
    }
};

}  // namespace

void installEditorWindows() {
    document::services().set<generation::DocumentCopierService>(std::make_shared<LibraryCopier>());
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ucGeneral(parent); });
    installModuleChooser();
    installDeliverItemsSource();
    installDeliveryConversion();
}

}  // namespace editor
