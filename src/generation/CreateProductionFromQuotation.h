// The production document of a customer sale whose live lines carry quotation data: made the
// first time the sale is saved with such lines, in the module of the production documents (type
// 47, recipient 0; its type and recipient stored from its parameters), with those lines, a folio
// when that module requires one, and linked through the sale's DestinationDocumentID. A sale
// whose link names a live document (neither deleted nor cancelled) is left alone. In "TALQ"
// installations the sale's package label rows are rebuilt as well: one per whole unit of every
// live line, coded sale-product-unit, their text and barcode places growing by 110 from 50 and 40.
// Raises on any failure; the caller's transaction undoes the rest.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class Engine;
}  // namespace engine

namespace generation {

// What the step has to tell the user once the save is over ("" for nothing): the installation
// lacks a production module, and nothing was written.
std::string CreateProductionFromQuotation(engine::Engine& eng, std::int32_t documentID, std::int32_t destinationID,
                                          const rt::Variant& folioService);

// The label code of a sale's line unit: sale (5), product (5) and unit (3), each padded with "0".
std::string packageProductCode(std::int32_t saleID, std::int32_t productID, std::int32_t unit);

}  // namespace generation
