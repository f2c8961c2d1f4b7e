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
#pragma once

#include <cstdint>

namespace model {

// Nothing for an import id of 0.
void RecalcularReparticionGastosPedimento(std::int32_t ProductImportID);
void RecalcularCostos(std::int32_t DocumentID);

}  // namespace model
