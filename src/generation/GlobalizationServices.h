// What the globalizations use outside this area: the invoicing services (folio service, document
// window, stamping), the destination module of a conversion and the payment agenda of a payment
// term. Tests hand in their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "generation/GenerateCFD.h"
#include "runtime/Variant.h"

namespace generation {

struct GlobalizationServices : GenerateCFDServices {
    // The destination module of a conversion from ModuleID (the module parameter ParameterKey,
    // else the only module of the type and recipient, else the user's choice); 0 when none, -1 when
    // the choice is not available (the user was told).
    std::function<std::int32_t(std::int32_t ModuleID, const std::string& ParameterKey,
                               const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                               std::int32_t DocRecipient)>
        copyToModuleID;
    // Computes the payment agenda of the payment term for the date and total and stores it as the
    // document's, in the caller's transaction.
    std::function<void(std::int32_t DocumentID, const rt::Variant& DateDocument, double Total,
                       std::int32_t PaymentTermID)>
        savePaymentAgenda;
};

// The library's: libraryInvoicingServices() and the editor's ConversionHelpersService.
GlobalizationServices libraryGlobalizationServices();

}  // namespace generation
