// The stored row of a document as the editor's load reads it: docDocument with its extra columns
// (docDocumentExtra). A new document has no row: the reader sees an empty recordset.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class DataLayer;
class Recordset;
}  // namespace engine

namespace editor {

// Hands the document's row to `read` and releases it afterwards, also when `read` raises. A
// statement that fails raises before `read` runs.
void readDocumentRow(engine::DataLayer& db, std::int32_t documentID,
                     const std::function<void(engine::Recordset& row)>& read);

}  // namespace editor
