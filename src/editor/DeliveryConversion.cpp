/*
 * Adapts the editor's free copy functions to the DeliveryConversionService interface, so that
 * delivery generation reaches them through the service registry. The object holds no state.
 */
#include "editor/DeliveryConversion.h"

#include <memory>

#include "editor/CopyDocument.h"
#include "editor/GetCopyToModuleID.h"
#include "model/Services.h"

namespace editor {

std::int32_t DeliveryConversion::GetCopyToModuleID(std::int32_t ModuleID, const std::string& ParameterKey,
                                                   const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                                                   std::int32_t DocRecipient) {
    // The qualifier is needed: without it the name would find this method first and call itself
    // without end.
    return editor::GetCopyToModuleID(ModuleID, ParameterKey, ParameterCaption, DocumentTypeID, DocRecipient);
}

std::int32_t DeliveryConversion::CopyDocumentHeader(std::int32_t DocumentID) {
    return CopyDocument(DocumentID, false, false, 0);
}

void installDeliveryConversion() {
    document::services().set<logistics::DeliveryConversionService>(std::make_shared<DeliveryConversion>());
}

}  // namespace editor
