// The two cost procedures run after documents are saved.
//
// RecalcularReparticionGastosPedimento spreads the expenses booked against a customs import over
// the cost price of the goods received from suppliers for it, and carries each cost to the lines
// of the documents made from those receptions. Its writes are one unit (a savepoint inside the
// caller's transaction): a failure rolls them back and raises under the procedure's name, so the
// caller's save fails as a whole.
//
// RecalcularCostos recomputes through the engine the cost of every product on a document; it runs
// once the document's save has committed. Its cost writes are one transaction committed before it
// says anything; when the engine reports documents whose vouchers are affected it asks whether to
// rebuild them, and the rebuild is a unit of its own. A failure rolls back the unit it happened
// in and raises under the procedure's name.
//
// The editor's save runs the two halves apart: the cost writes inside the save's transaction
// (RecalculateDocumentCosts), what is said about them once the save has committed
// (ReportRecalculatedCosts).
#pragma once

#include <cstdint>

namespace model {

// Nothing for an import id of 0.
void RecalcularReparticionGastosPedimento(std::int32_t ProductImportID);
void RecalcularCostos(std::int32_t DocumentID);
// The cost writes alone, inside the caller's transaction; false when the document is not
// recalculated (setting "RecalcularCostos" at "0", a module that does not affect cost).
bool RecalculateDocumentCosts(std::int32_t DocumentID);
// Tells the user what the last recalculation changed and offers to rebuild affected vouchers.
void ReportRecalculatedCosts();

}  // namespace model
