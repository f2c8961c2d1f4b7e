// The one road to the stamping library "Fiscora.clsMain", for stamping and for the SAT
// cancellation of cancelled documents.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

// Hands the documents `IDs` (as received: one id, or ids joined by commas) of type
// `DocumentTypeID` to the stamping library. Without `Force`, a single document already stamped is
// refused with a message. The installation default CFDI_DLL must read exactly "Fiscora". Returns
// the library's Timbrar result (its failure is also shown); False after a refusal, a missing
// library setting or a failure (shown under "Timbrar CFDI").
bool TimbrarCFDI(std::int16_t DocumentTypeID, const std::string& IDs, bool Force);

// Installs TimbrarCFDI as the StampingService (the addenda check the window command runs first is
// installed by installAddendaProcedures).
void installTimbrarCFDI();

}  // namespace cfdi
