// Product requests from the reorder proposals: the rows of vwPXQProductReorder with NewRequest
// above 0 become one request per depot (module "ProductRequestModuleID", 1131 by default) with
// one numbered line per product. Each request is written in its own transaction, so a failure
// leaves the requests written before it whole and writes nothing of the failing one; a missing
// module stops the command before anything is written. The closing message counts the requests.
#pragma once

#include <cstdint>

#include "generation/FolioServices.h"

namespace generation {

inline constexpr const char* kProductRequestTitle = "Generar solicitud de productos";

// Writes the requests; the number written (also told). Every outcome is told to the user.
std::int32_t GenerateProductRequest(const FolioServices& folio);

}  // namespace generation
