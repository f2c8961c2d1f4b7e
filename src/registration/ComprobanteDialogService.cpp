/*
 * Hands the receipt data to the registered dialog service and returns its answer, raising
 * CannotCreateObject when no service is found.
 */
#include "registration/ComprobanteDialogService.h"

#include "model/Services.h"
#include "runtime/Error.h"

namespace registration {

ComprobanteData askComprobante(const ComprobanteData& current) {
    auto* dialog = document::services().get<ComprobanteDialogService>();
    if (!dialog) rt::raise(rt::err::CannotCreateObject, "No está disponible la ventana de comprobante.");
    return dialog->AskComprobante(current);
}

}  // namespace registration
