// The related documents' UUIDs of a document as its docDocumentCFD row keeps them: the
// CFDIFolioFiscal of each related document that has one, in the order the relation rows are
// read, joined by ", "; Null when none has a UUID. The editor's save and the related-CFDi panel
// both write the column through this one function.
#pragma once

#include <cstdint>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
}

namespace model {

rt::Variant CFDUUIDRelacionados(engine::DataLayer& db, std::int32_t DocumentID);

}  // namespace model
