// What delivery generation asks of other parts, found at run time (model/Services.h): the
// document conversion's module choice and header copy, installed by the editor, and the depot
// validation dialog, installed by this area's windows.
#pragma once

#include <cstdint>
#include <string>

namespace model {
class clsProducts;
}  // namespace model

namespace logistics {

class DeliveryConversionService {
public:
    virtual ~DeliveryConversionService() = default;
    // The destination module of a conversion (0: none chosen).
    virtual std::int32_t GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                                           const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                                           std::int32_t DocRecipient) = 0;
    // A new document holding a copy of the header of DocumentID, without its lines.
    virtual std::int32_t CopyDocumentHeader(std::int32_t DocumentID) = 0;
};

class ProductDeliveryDialogService {
public:
    virtual ~ProductDeliveryDialogService() = default;
    // Shows the depot validation for the products; false when the user cancelled. On true,
    // DepotID holds the depot chosen and each product its QtyToDeliver.
    virtual bool ValidateDepot(model::clsProducts& Products, std::int32_t& DepotID) = 0;
};

}  // namespace logistics
