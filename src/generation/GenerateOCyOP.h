// Purchase and production orders from the proposals of the open product requests: the rows of
// vwPXQGenerateOC become one purchase order per supplier (module "PurchaseOrderModuleID", 183 by
// default; every line at tax type 16 and 0.16, the header's totals those of its lines), the rows
// of vwPXQGenerateOP one production order each (module "ProductionOrderModuleID", 294 by
// default, from the default entrance depot). Then every open request is marked processed
// (StatusExtraID 0 to 1), used or not, and the documents written are counted.
//
// Each order is written in its own transaction and the requests are marked last in theirs: a
// failure leaves the orders written before it whole, nothing of the failing one, and the requests
// unmarked. A missing module stops the command before anything is written. With nothing to
// produce the run ends before the requests are marked and without the count.
#pragma once

#include <cstdint>

#include "generation/FolioServices.h"

namespace generation {

inline constexpr const char* kGenerateOCyOPTitle = "Generación de OC y OP";

// Writes the orders and marks the requests; the number of orders written (also told).
std::int32_t GenerateOCyOP(const FolioServices& folio);

}  // namespace generation
