// The selected purchases made into supplier invoices, one per supplier, currency and payment term:
// payment rows copied, purchases marked, lines detailed (a heading per purchase and its lines at
// net prices) or summarized (one line per purchase and tax type), dated by the chosen rule, with
// the payment term's agenda. Documents already globalized or that are not purchases are left out
// (the user is told how many). Each invoice is one transaction with its payment copies and marks.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "generation/GlobalizationServices.h"
#include "generation/GlobalizeInvoiceOptions.h"

namespace generation {

// Asks the options for the invoice module and the selection (frmGlobalizeInvoice); nothing when
// cancelled.
using GlobalizeInvoiceAsker =
    std::function<std::optional<GlobalizeInvoiceOptions>(std::int32_t ModuleID, std::string_view AllIDs)>;

void GlobalizedBuysToInvoice(std::string_view AllIDs, const GlobalizeInvoiceAsker& askOptions,
                             const GlobalizationServices& services);

}  // namespace generation
