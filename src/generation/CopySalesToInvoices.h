// Invoicing the sales selected in the host's list, one invoice per sale (CopySaleToInvoice): each
// whole, or each one's next partiality. The selection is parsed into ids before anything is asked;
// an entry that is not an id is refused with a message and nothing is written. Each invoice is its
// own transaction, so a failure stops the run at that sale and the invoices made before it stay.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/CopySaleToInvoice.h"

namespace generation {

// The ids of the selection after the user confirmed making their invoices (question titled
// `title`); nothing when the selection is empty, refused (told, titled `title`) or not confirmed.
std::optional<std::vector<std::int32_t>> confirmedSales(std::string_view AllIDs, std::string_view title);

// Shows a failure that ends a run, titled with the routine that raised it (else `title`).
void showRunFailure(const std::exception& e, std::string_view title);

// Invoices each selected sale (ByAgenda: its next partiality) and opens each invoice unless the
// company issues CFDi. A failure is shown titled with the routine that failed and ends the run.
void CopySalesToInvoices(std::string_view AllIDs, bool ByAgenda, const SaleInvoiceServices& services);

}  // namespace generation
