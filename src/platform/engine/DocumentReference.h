// How a message names a document to a clerk: by its series and folio, as printed together ("F5");
// by its key only when it has no folio (the key is the database's, which a clerk never typed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/DataLayer.h"

namespace engine {

// The series and folio together, trimmed; "" when the document has no folio (a series alone
// names no document).
std::string folioText(const rt::Variant& folioPrefix, const rt::Variant& folio);

// The stored document's folio text; "" when it has no folio (or no row).
std::string documentFolio(DataLayer& db, std::int32_t documentID);

// The stored document's folio text, or `keyWord` followed by its key when it has no folio (or no
// row): documentReference(db, 6) gives "F1"; a document without a folio gives "ID 6".
std::string documentReference(DataLayer& db, std::int32_t documentID, std::string_view keyWord = "ID ");

}  // namespace engine
