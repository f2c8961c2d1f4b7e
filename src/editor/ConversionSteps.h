// Steps the conversions of the open document share: the credit and overdue checks, the per-line
// depot switch of the destination, and the copy of detail rows onto the new document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/ConversionSource.h"

namespace engine {
class DataLayer;
class Engine;
class Recordset;
}  // namespace engine

namespace editor {

// False when the credit limit or the overdue invoices refuse a customer document (recipient 1);
// a warning is shown and the conversion goes on where the window's values ask for one.
// creditRefusal is the text of the credit limit's refusal.
bool creditAllows(engine::Engine& eng, const ConversionSource& source, std::int32_t destination,
                  std::string_view creditRefusal);

// The right to add documents in the destination: group 1 always may; otherwise only a row of the
// company, the group and the destination that forbids it refuses.
bool groupMayAdd(engine::Engine& eng, std::int32_t destination);

// True when the destination keeps a depot per line as the source does, or the user lets it be
// switched on (asked at most once, with the question given); false on No.
bool depotColumnReady(engine::Engine& eng, const ConversionSource& source, std::int32_t destination,
                      std::string_view question);

// The series and folio of a copy into the destination, drawn before the copy is made. FolioPrefix
// receives the folio service's series for the destination (and depot), "" when it has none; when
// the destination's "FolioMandatory" is not 0, Folio receives the next folio of the series the copy
// will carry (the service's, else copiedSeries), and the series when the service changed it. False
// when a folio is required and none can be had: nothing must be written then.
bool drawFolio(engine::Engine& eng, const ConversionServices& services, std::int32_t destination, std::int32_t depotID,
               const std::string& copiedSeries, std::string& FolioPrefix, std::string& Folio);

// Writes a conversion's new document in one transaction: `write` gives its id, 0 when nothing may
// be written (rolled back). A failure rolls back and raises.
std::int32_t writeInOneTransaction(engine::DataLayer& db, const std::function<std::int32_t()>& write);

// Opens the committed document in its window; a failure of that is shown titled `command`.
void openCommitted(std::string_view command, const ConversionServices& services, std::int32_t moduleID,
                   std::int32_t documentID);

// Rows of a detail table of one document as new rows of another: every column but the key and
// DocumentID, in key order; each new row's DocumentID is the new document's, and `adjust` may set
// more. With liveOnly, rows with DeletedOn set are left out.
void copyDetailRows(engine::DataLayer& db, std::string_view table, std::string_view key, std::int32_t fromID,
                    std::int32_t newID,
                    const std::function<void(const engine::Recordset&, engine::Recordset&)>& adjust = {},
                    bool liveOnly = false);

// The source's extra data (docDocumentExtra) on the new document's own row.
void copyExtraData(engine::DataLayer& db, std::int32_t fromID, std::int32_t newID);

}  // namespace editor
