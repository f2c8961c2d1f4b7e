// The list tool that brings every document's paid amount, balance and paid status back in line
// with its live payments.
#pragma once

#include <cstdint>
#include <vector>

namespace finance {

// The documents, by ascending id, of modules whose "FinancialAffectation" parameter is not "0"
// and whose stored TotalPaid differs from the sum of their live payments (0 without any) by more
// than 0.1, compared in cents. Deleted and cancelled documents are included.
std::vector<std::int32_t> DocumentsWithPaidMismatch();

// Recomputes the paid information of each of those documents through the engine, each in its own
// unit, under the engine's progress window (moved every ten documents), then says "Actualización
// terminada". A failure is shown under the command's name; the documents recomputed before it
// stay recomputed, and the progress window is closed on every way out.
void UpdateAllDocumentsPaidInfo();

// Registers the tool under its command's name.
void installUpdateAllDocumentsPaidInfo();

}  // namespace finance
