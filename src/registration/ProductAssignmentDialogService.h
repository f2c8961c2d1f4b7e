// The import's assignment of products to lines that have none, as the import asks for it.
#pragma once

namespace model {
class clsDocuments;
}

namespace registration {

class ProductAssignmentDialogService {
public:
    virtual ~ProductAssignmentDialogService() = default;
    // Gives products to the lines of Documents that have none (TomarEncuentaClave: the lines'
    // keys count); true when the user cancelled.
    virtual bool AssignProducts(model::clsDocuments& Documents, bool TomarEncuentaClave) = 0;
};

}  // namespace registration
