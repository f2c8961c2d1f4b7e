// The load document of a document's good lines (ProductStatus 'BUENO'): a copy of the stored
// document row (folio and series included) dated on the load date the user chose, placed in the
// load module (type 61, recipient 7; its type and recipient stored from its parameters), with the
// live good lines in LineNumber order, numbered from 1, and the source named as its source. Made
// once per source: a document that another document already names as its source gets none.
// Raises on any failure; the caller's transaction undoes the rest.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Variant.h"

namespace engine {
class DataLayer;
class Engine;
}  // namespace engine

namespace generation {

// Whether a stored document is still without a document that names it as its source (an id of
// 0 or less, a document not yet saved, is).
bool NamedAsSourceByNone(engine::DataLayer& db, std::int32_t documentID);

// What the step has to tell the user once the save is over ("" for nothing): the installation
// lacks a load module, and nothing was written.
std::string CreateLoadFromGoodItems(engine::Engine& eng, std::int32_t sourceDocumentID, const rt::Variant& loadDate);

}  // namespace generation
