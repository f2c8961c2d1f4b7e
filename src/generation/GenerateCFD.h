// Invoicing the sales selected in the host's list without opening the invoices, then one offer to
// stamp every invoice made, as CFDi, at once.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "generation/CopySaleToInvoice.h"

namespace generation {

struct GenerateCFDServices : SaleInvoiceServices {
    // The stamping of the listed documents of a type (ids joined by ",").
    std::function<bool(std::int16_t DocumentTypeID, const std::string& IDs, bool Force)> stamp;
};

// Invoices each selected sale (ByAgenda: its next partiality), collecting the invoices made;
// then, when there is any, asks whether to stamp them and on Yes stamps exactly those. A failure
// is shown titled with the routine that failed and ends the run with no stamping offer.
void GenerateCFD(std::string_view AllIDs, bool ByAgenda, const GenerateCFDServices& services);

}  // namespace generation
