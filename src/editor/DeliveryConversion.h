// The editor's conversion tools lent to delivery generation: the destination module choice and
// the copy of an order's header.
#pragma once

#include "model/services/DeliveryServices.h"

namespace editor {

class DeliveryConversion final : public logistics::DeliveryConversionService {
public:
    std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                                   const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                                   std::int32_t DocRecipient) override;
    std::int32_t CopyDocumentHeader(std::int32_t DocumentID) override;
};

// Installs it as the DeliveryConversionService.
void installDeliveryConversion();

}  // namespace editor
