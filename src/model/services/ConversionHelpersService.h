// The conversion helpers the globalizations ask of the editor, which owns the module choice and the
// payment agenda of a document; the editor installs it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace generation {

class ConversionHelpersService {
public:
    virtual ~ConversionHelpersService() = default;
    // The destination module of a conversion (0: none, or the user cancelled).
    virtual std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                                           const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                                           std::int32_t DocRecipient) = 0;
    // The agenda of the payment term for the date and total, stored as the document's.
    virtual void SavePaymentAgenda(std::int32_t DocumentID, const rt::Variant& DateDocument, double Total,
                                   std::int32_t PaymentTermID) = 0;
};

}  // namespace generation
