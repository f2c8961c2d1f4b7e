// The CFDi data row (docDocumentCFD) of a document, written column by column: the row is added
// (FinancialOperationID 0) when the document has none, else only the columns given change.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace registration {

// Column names come from code; every value is bound.
using CFDColumns = std::vector<std::pair<std::string, rt::Variant>>;
void storeDocumentCFDColumns(engine::DataLayer& db, std::int32_t DocumentID, const CFDColumns& columns);

}  // namespace registration
