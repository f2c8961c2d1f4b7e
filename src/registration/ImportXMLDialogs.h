// The two dialogs the import of received CFDi files shows, reached from code without Qt: the
// choice of module, cost centre and product-key use (DocumentTypeDialogService), and the
// assignment of products to lines that have none (ProductAssignmentDialogService). The
// registration area's windows install both; tests install their own.
#pragma once

#include <cstdint>

namespace model {
class clsDocuments;
}

namespace registration {

// In: the proposals (ModuleID 0 = none; UseProductKey 0 never chosen, 1 use, -1 do not;
// CostCenterID 0 = none). Out: Cancelled, or the chosen module with its type and recipient, the
// cost centre (0 = none) and UseProductKey (1 or -1).
struct DocumentTypeChoice {
    bool Cancelled = true;
    std::int32_t ModuleID = 0;
    std::int16_t DocumentTypeID = 0;
    std::int16_t DocRecipientID = 0;
    std::int32_t CostCenterID = 0;
    std::int16_t UseProductKey = 0;
};
// Shows the installed dialog; raises 429 when none is installed.
DocumentTypeChoice chooseDocumentType(const DocumentTypeChoice& proposal);

// Gives products to the lines of Documents that have none (TomarEncuentaClave: the lines' keys
// count) through the installed dialog; true when the user cancelled. Raises 429 when none is
// installed.
bool assignProducts(model::clsDocuments& Documents, bool TomarEncuentaClave);

}  // namespace registration
