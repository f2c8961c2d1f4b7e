/*
 * Registers, in one call, the services and windows by which other areas reach the editor. The
 * small classes hold no data: they adapt a service interface to a function or class that does the
 * work. installEditorWindows has to run before a document window asks for its panel or a
 * conversion asks for one of these services.
 */
#include "editor/ui/InstallEditorWindows.h"

#include <memory>

#include "editor/CopyDocument.h"
#include "editor/DeliverItemsSource.h"
#include "editor/DeliveryConversion.h"
#include "editor/EditorServices.h"
#include "editor/GetCopyToModuleID.h"
#include "editor/RackStatusSource.h"
#include "editor/ui/InstallDeliveryChoices.h"
#include "editor/ui/frmImportExcelFIle.h"
#include "editor/ui/frmModules.h"
#include "editor/ui/ucGeneral.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "host/ui/frmMainWindow.h"
#include "model/Services.h"
#include "model/services/ConversionHelpersService.h"
#include "model/services/DocumentCopierService.h"
#include "panels/ui/frmComments.h"

namespace editor {

namespace {

// The copier, as the invoicing of sales reaches it.
class LibraryCopier final : public generation::DocumentCopierService {
public:
    std::int32_t CopyDocument(std::int32_t FromDocumentID, std::int32_t* LastLineNumber) override {
        // Callers of the service choose just the source document and the line counter; the three
        // arguments between are fixed here for all of them.
        return editor::CopyDocument(FromDocumentID, true, false, 0, LastLineNumber);
    }
};

// The module choice and the payment agenda, as the globalizations reach them.
class LibraryConversionHelpers final : public generation::ConversionHelpersService {
public:
    std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                                   const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                                   std::int32_t DocRecipient) override {
        // The namespace prefix is needed: without it the name would find this method itself, which
        // would then call itself without end.
        return editor::GetCopyToModuleID(ModuleID, ParameterKey, ParameterCaption, DocumentTypeID, DocRecipient);
    }
    void SavePaymentAgenda(std::int32_t DocumentID, const rt::Variant& DateDocument, double Total,
                           std::int32_t PaymentTermID) override {
        finance::clsDocumentPaymentAgendas agenda;
        // The agenda is calculated before Save writes it. The object is new on each call, so
        // nothing from another document's agenda can be stored with this one.
        agenda.CalculatePaymentAgenda(DateDocument, Total, PaymentTermID);
        agenda.Save(DocumentID);
    }
};

// The line comments dialog, as the item grid's "Comments" cell opens it.
class LibraryCommentsDialog final : public CommentsDialogService {
public:
    // The text is edited in place through the reference, and the return value goes back through
    // the callback set in jgdItems_DblClick.
    bool EditComments(std::string& comments) override { return panels::frmComments::editComments(comments); }
};

}  // namespace

void installEditorWindows() {
    document::services().set<CommentsDialogService>(std::make_shared<LibraryCommentsDialog>());
    document::services().set<generation::DocumentCopierService>(std::make_shared<LibraryCopier>());
    document::services().set<generation::ConversionHelpersService>(std::make_shared<LibraryConversionHelpers>());
    // The panel is created on request under this name. Its parent widget owns it and deletes it
    // along with itself, as is usual in Qt.
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ucGeneral(parent); });
    installModuleChooser();
    installExcelImportDialog();
    installDeliverItemsSource();
    installRackStatusSource();
    installDeliveryConversion();
    installDeliveryChoices();
}

}  // namespace editor
