// The SAT portal's PDF listing imported into the SAT register: each UUID the register lacks
// becomes a new row (without XML file), a registered row in "Vigente" that the listing gives as
// "Cancelado" becomes "Cancelado", and nothing else of a registered row changes, whatever its kind
// or company. The list commands ImportPDFSAT (received, 0) and ImportPDFSATEmitidos (issued, 1)
// run it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "registration/SatListingEntry.h"

namespace engine {
class DataLayer;
}

namespace registration {

struct SatListingCounts {
    std::int32_t added = 0;     // new register rows
    std::int32_t previous = 0;  // entries whose UUID the register held before
};

// Writes the entries into the register as one unit (all or nothing), every value bound. New rows
// take the company `OwnedBusinessEntityID` and the kind (1 issued, anything else received).
SatListingCounts writeSatListing(engine::DataLayer& db, const std::vector<SatListingEntry>& entries,
                                 std::int16_t TipoEmisionID, std::int32_t OwnedBusinessEntityID);

// "PDF Importado con éxito." and a line for each count above 0; "" when both are 0.
std::string satListingSummary(const SatListingCounts& counts);

// Asks for the PDF ("Abrir PDF"), converts and reads it, writes the register and tells the summary
// ("Importación PDF del SAT"), marking the host's list for refreshing. True when rows were added.
// A cancelled dialog does nothing; every failure is told and leaves the register as it was.
bool ImportPDFSAT(std::int16_t TipoEmisionID);

// Registers the tools "ImportPDFSAT" and "ImportPDFSATEmitidos".
void installImportPDFSAT();

}  // namespace registration
