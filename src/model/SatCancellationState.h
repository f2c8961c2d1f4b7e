// A stamped record cancelled only in the books: its CancelledOn is set while the SAT has not
// cancelled its CFDi (CFDStatusID 3, CFDCancelledStatusID not 3), so the CFDi is still valid
// there. The lists, the document window and the printed page tell it apart from a record the SAT
// cancelled; the cancellation can still ask the SAT for it later.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class DataLayer;
}

namespace model {

// What the lists, the window and the printed page say of such a record.
inline constexpr const char* kCancelledValidAtSat = "Cancelado; vigente ante el SAT";
inline constexpr const char* kCancelledText = "Cancelado";

// A Jet condition over a docDocumentCFD row written under the alias `cfd`: stamped, and not
// cancelled at the SAT.
std::string stampedValidAtSatCondition(const std::string& cfd);

// True when the live document is cancelled in the books and its stamped CFDi is still valid at
// the SAT.
bool CancelledOnlyInBooks(engine::DataLayer& db, std::int32_t DocumentID);

// The state a printed CFDi shows, found by its folio fiscal: "Cancelado" when the SAT cancelled
// it, kCancelledValidAtSat when its document or collection is cancelled only in the books, ""
// otherwise (also when no record holds the UUID).
std::string PrintedCancellationState(engine::DataLayer& db, const std::string& UUID);

}  // namespace model
