// The lists the items grid prepares once per editor for the in-grid search and the per-row value
// lists (each absent unless the module asks for it).
#pragma once

#include <memory>

namespace model {
class clsBusinessEntities;
class clsContacts;
class clsExpenses;
class clsProducts;
class engMatrixItems;
}  // namespace model
namespace logistics {
class clsDepotRacks;
}  // namespace logistics

namespace editor {

struct EditorSearchLists {
    std::shared_ptr<model::clsProducts> SupplierKeyProducts;
    std::shared_ptr<model::clsBusinessEntities> Suppliers;
    std::shared_ptr<model::clsExpenses> Expenses;
    std::shared_ptr<model::clsContacts> Contacts;
    std::shared_ptr<logistics::clsDepotRacks> DepotRacks;
    std::shared_ptr<model::engMatrixItems> MatrixItems1;
    std::shared_ptr<model::engMatrixItems> MatrixItems2;
};

}  // namespace editor
