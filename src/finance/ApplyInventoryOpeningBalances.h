// The stock counts of the staged workbook: one inventory-count document (the first module of
// document type 19; its kind from the module's parameters) per depot, found by name or created,
// dated with the depot's first row. One line per depot and product, the counts of a product's
// rows summed: the counted quantity, and as its quantity the count less what the kardex holds
// for that depot and product up to the count's date, valued at the workbook's cost and taxed
// at the product's own tax type and rate. A product missing from the catalogue is created with
// the default tax. Once every line is stored, each document affects the stock. Without a module
// of type 19 nothing is written and the reason raised; every other failure raises too: the phase
// runs inside the import's transaction.
#pragma once

namespace engine {
class Engine;
}

namespace finance {

void ApplyInventoryOpeningBalances(engine::Engine& eng);

}  // namespace finance
