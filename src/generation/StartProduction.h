// Starting the production orders selected in the host's list. Each order's lines are exploded
// down to their raw materials (ComponentBill) and checked against the stock of the order's depot
// (or by the module's stock-validation plug-in); the user picks the depot the supplies leave
// (checked too when it is not the order's); then, in one transaction per order, the warehouse
// exit (a document of the module of type 17 for one depot) is saved with one line per leaf,
// applied to stock, and the order is marked started (StatusExtraID 2). The order is printed
// after the commit when the module asks for it.
//
// A selection holding a cancelled or deleted order, or one already started or ended, starts
// nothing. An order that is short of stock, whose bill leads back to itself, or for which no
// depot was chosen is told and skipped; the others go on, and the closing message counts the
// orders started.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "generation/ComponentBill.h"
#include "generation/ProductionServices.h"
#include "platform/engine/CatalogueIds.h"

namespace model {
class clsDocumentItems;
}

namespace generation {

inline constexpr std::int16_t kProductionStarted = engine::extraStatus::kProductionStarted;
inline constexpr std::int16_t kProductionEnded = engine::extraStatus::kProductionEnded;
inline constexpr const char* kProductionOrderTitle = "Orden de producción";

// The stock of products in one depot read so far by a check.
using DepotStock = std::unordered_map<std::int32_t, double>;

// Starts the orders of the selection (ids separated by commas) of the module; the number of
// orders started. Every outcome is told to the user.
std::int32_t StartProduction(std::string_view AllIDs, std::int32_t ModuleID, const ProductionServices& services);

// Starts one order that passed the selection's checks; true when its exit was saved, applied to
// stock and the order marked started.
bool CreateOutSuppliesOnStart(std::int32_t DocumentID, std::int32_t ModuleID, ComponentBill& bill,
                              const ProductionServices& services);

// Whether the order may start from the depot: the module's stock-validation plug-in when one is
// named, else every live line's raw materials in stock there (the first short line is told,
// after each of its short raw materials). Raises ComponentBill::Cycle.
bool ValidateProductionStock(std::int32_t DocumentID, std::int32_t ModuleID, std::int32_t DepotID, ComponentBill& bill);

// Whether the depot holds every raw material of `Quantity` units of the product, each path's
// quantity tested on its own; each short raw material is told. Raises ComponentBill::Cycle.
bool CheckComponentsStock(ComponentBill& bill, std::int32_t ProductID, std::int32_t DepotID, double Quantity,
                          DepotStock& stock);

// Appends one line per leaf of `Quantity` units of the product: ProductID, Description (the
// product's name), ProductKey and the exploded Quantity. Raises ComponentBill::Cycle.
void AddComponentItems(model::clsDocumentItems& Items, ComponentBill& bill, std::int32_t ProductID, double Quantity);

}  // namespace generation
