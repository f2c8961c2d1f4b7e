// The selected sales made into customer invoices, one per run of equal project and customer, each
// sale giving one product-less line per row of vwQTVGlobalizeSalesPerNoteItems (one per tax type
// of the sale, at its net amount in national currency). Sales already globalized go in again only
// when the user agrees. Each invoice is one transaction with the marks of its sales.
#pragma once

#include <string_view>

#include "generation/GlobalizationServices.h"

namespace generation {

void GlobalizedSalesToInvoicePerNote(std::string_view AllIDs, const GlobalizationServices& services);

// The command "GlobalizedInvoice": the per-note form when the default DocumentGlobalizationTypeID
// is 1, else the grouped form.
void GlobalizedInvoice(std::string_view AllIDs, const GlobalizationServices& services);

}  // namespace generation
