// Ties the lines of a customer document to the customs import declarations its goods come from,
// and writes per line the text of the declaration numbers (and, when rebuilt, of the customs
// agents' patent numbers).
//
// Two modes, chosen by the installation default "PedimentoProcess" at each call: "2" spreads each
// line without assignment over the declarations still available for its product, oldest first;
// any other value rebuilds the document's assignment from the justification views. Both run in
// the caller's transaction as one unit (a savepoint): a failure rolls the step's writes back and
// raises under the step's name, so the caller's save or conversion fails as a whole.
#pragma once

#include <cstdint>

namespace editor {

// Nothing happens unless UseProductImport (the window's flag from the installation default of
// the same name) is set.
void JustificarPedimentos(std::int32_t DocumentID, bool UseProductImport);

}  // namespace editor
