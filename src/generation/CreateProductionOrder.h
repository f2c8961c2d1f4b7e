// A production order made from the sales order open in a window (the window is saved first):
// one line per live line of a produced product (ProductTypeID below 4) for what has not gone to
// production yet. What live production orders already hold of a product is taken off that
// product's lines in line order, and lines with nothing left are not copied. The order is made
// with its module's kind, its folio when the module asks for one, in one transaction, and opens
// in a new window after the commit.
#pragma once

#include <cstdint>

#include "generation/ProductionServices.h"

namespace generation {

// Makes the production order of the source document of the module; its id, or 0 when none was
// made (the reason told to the user).
std::int32_t CreateProductionOrder(std::int32_t SourceDocumentID, std::int32_t SourceModuleID,
                                   const ProductionServices& services);

}  // namespace generation
