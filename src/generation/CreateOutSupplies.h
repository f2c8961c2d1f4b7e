// The supplies exit of a production order, made on request from the order's window: a document of
// type 24 for one depot whose lines are what the order still has to move, exploded down to its
// raw materials (ComponentBill, with its cycle guard). Where the exit's module asks for lots
// ("ItemLot" 1), a lot-handled raw material leaves lot by lot, the lot that expires last first,
// and what no lot covers becomes a "No disponible" line; lots that cannot cover a raw material of
// the order's own lines stop the exit with the list of what is missing. Other raw materials get
// one line of what is needed less what already left for the order; none when nothing is left.
//
// The exit's module is the one kept under "ProductionOUTModuleID" for the order's module (the
// finished-goods entrance keeps its own under "ProductionINModuleID"). The exit is saved in one
// transaction, without booking its stock, and opened in a new window; the first failure stops it
// unsaved.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generation/ComponentBill.h"
#include "generation/ProductionServices.h"

namespace model {
class clsDocumentItems;
}

namespace generation {

inline constexpr const char* kOutSuppliesTitle = "Salida de insumos";

// For one line of the order: "<missing> <unit> <name>" and a line break when the lots of a
// lot-handled raw material cannot cover `Quantity`, else "". Raises on a failure.
std::string GetMissingLotsText(ComponentBill& bill, std::int32_t ProductID, double Quantity);

// Appends the exit lines of `Quantity` of the product (see above). Raises on a failure, and
// ComponentBill::Cycle when the bill leads back to a product on its path.
void AddSuppliesItemsWithLots(model::clsDocumentItems& Items, ComponentBill& bill, std::int32_t SourceDocumentID,
                              std::int32_t ProductID, double Quantity, const std::string& Unit, bool UseItemLot);

// Makes the supplies exit of the order of the module; EditorDepotID is the depot chosen in the
// order's editor (0: the company's or a shared default exit depot). Every outcome is told; the
// new exit's id, or 0 when none was made.
std::int32_t CreateOutSupplies(std::int32_t DocumentID, std::int32_t ModuleID, std::int32_t EditorDepotID,
                               const ProductionServices& services);

}  // namespace generation
