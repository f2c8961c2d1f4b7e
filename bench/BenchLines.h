// The line n of the line-list benchmarks: the same values on a file and on a server, so that
// their figures compare.
#pragma once

#include <string>

#include "model/clsDocumentItem.h"
#include "runtime/Variant.h"

namespace bench {

inline void fillLine(model::clsDocumentItem& line, int n) {
    line.DateItem = rt::Variant("2024-01-31 14:05:09");
    line.Quantity = n % 7 + 1;
    line.QuantityInventory = line.Quantity;
    line.ProductID = n % 50 + 1;
    line.Description = "Artículo de prueba " + std::to_string(n);
    line.DiscountPerc = 0.05;
    line.TaxTypeID = 1;
    line.TaxPerc = 0.16;
    line.UnitPrice = 12.5 + n;
    line.Total = line.UnitPrice * line.Quantity;
    line.CostPrice = 8.25;
    line.Unit = "pieza";
    line.ProductKey = "P" + std::to_string(n % 50 + 1);
    line.CurrencyID = 3;
    line.DepotID = 1;
    line.CoefUnit = 1;
}

}  // namespace bench
