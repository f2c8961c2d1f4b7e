#include "ImportXMLDialogs.h"

#include <utility>

#include "runtime/Error.h"

namespace registration {

namespace {

DocumentTypeDialog& installedTypeDialog() {
    static DocumentTypeDialog dialog;
    return dialog;
}
ProductAssignmentDialog& installedAssignmentDialog() {
    static ProductAssignmentDialog dialog;
    return dialog;
}

}  // namespace

DocumentTypeDialog setDocumentTypeDialog(DocumentTypeDialog dialog) {
    return std::exchange(installedTypeDialog(), std::move(dialog));
}

DocumentTypeChoice chooseDocumentType(const DocumentTypeChoice& proposal) {
    if (!installedTypeDialog()) rt::raise(rt::err::CannotCreateObject, "No está disponible la ventana de tipo de documento.");
    return installedTypeDialog()(proposal);
}

ProductAssignmentDialog setProductAssignmentDialog(ProductAssignmentDialog dialog) {
    return std::exchange(installedAssignmentDialog(), std::move(dialog));
}

bool assignProducts(model::clsDocuments& Documents, bool TomarEncuentaClave) {
    if (!installedAssignmentDialog())
        rt::raise(rt::err::CannotCreateObject, "No está disponible la asignación de productos.");
    return installedAssignmentDialog()(Documents, TomarEncuentaClave);
}

}  // namespace registration
