// The import's choice of module, cost centre and product-key use, as the import asks for it.
#pragma once

#include "registration/ImportXMLDialogs.h"

namespace registration {

class DocumentTypeDialogService {
public:
    virtual ~DocumentTypeDialogService() = default;
    // The dialog on the proposals; what the user chose, or Cancelled.
    virtual DocumentTypeChoice ChooseDocumentType(const DocumentTypeChoice& proposal) = 0;
};

}  // namespace registration
