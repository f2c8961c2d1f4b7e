/*
 * Passes the import's two questions to whatever dialog the service registry holds at that moment,
 * so callers need no window class. Each call looks its dialog up again and raises an error if
 * there is none, which keeps a missing dialog distinct from a cancelled one.
 */
#include "registration/ImportXMLDialogs.h"

#include "model/Services.h"
#include "registration/DocumentTypeDialogService.h"
#include "registration/ProductAssignmentDialogService.h"
#include "runtime/Error.h"

namespace registration {

DocumentTypeChoice chooseDocumentType(const DocumentTypeChoice& proposal) {
    auto* dialog = document::services().get<DocumentTypeDialogService>();
    if (!dialog) rt::raise(rt::err::CannotCreateObject, "No está disponible la ventana de tipo de documento.");
    return dialog->ChooseDocumentType(proposal);
}

bool assignProducts(model::clsDocuments& Documents, bool TomarEncuentaClave) {
    auto* dialog = document::services().get<ProductAssignmentDialogService>();
    if (!dialog) rt::raise(rt::err::CannotCreateObject, "No está disponible la asignación de productos.");
    return dialog->AssignProducts(Documents, TomarEncuentaClave);
}

}  // namespace registration
