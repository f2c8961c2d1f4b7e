// The stamped CFDi that substitute a document: those related to it by substitution (relation 04),
// stamped, not cancelled, whose stamped relation carries the document's folio fiscal. The SAT
// cancels a CFDi with its reason 01 (issued with errors, with relation) only naming one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class DataLayer;
}

namespace cfdi {

struct SubstituteCfdi {
    std::int32_t DocumentID = 0;
    std::string folio;  // "FolioPrefix Folio"
    std::string UUID;   // its folio fiscal
};

// The substitutes of `DocumentID`, oldest first; none when the document has no folio fiscal.
std::vector<SubstituteCfdi> SubstitutesOf(engine::DataLayer& db, std::int32_t DocumentID);

// The SAT's reason (c_Motivo, "01" to "04") of the cancellation reason `CancellationReasonID`; ""
// when the reason has none.
std::string SatMotivoOf(engine::DataLayer& db, std::int32_t CancellationReasonID);

}  // namespace cfdi
