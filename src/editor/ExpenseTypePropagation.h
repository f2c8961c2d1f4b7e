// Expense types taught by an expense document (types 9 and 39) when it is saved: the expense
// types its lines carry, matched by the line's description, are copied
// - into the party's items of the SAT register (issuer RFC = the party's RFC) that have none yet
//   (0 or Null), whether or not their CFDi was ever linked to a document;
// - into the lines of the party's other documents whose expense type is Null (0 counts as chosen).
// Every document of the party serves as a source. The saved document's own lines never change.
// Two Jet statements with bound values, run in the caller's transaction; a failure raises.
#pragma once

#include <cstdint>

namespace engine {
class DataLayer;
}

namespace editor {

// `documentTypeID` other than 9 and 39 changes nothing.
void PropagateExpenseTypes(engine::DataLayer& db, std::int32_t documentTypeID, std::int32_t documentID,
                           std::int32_t businessEntityID);

}  // namespace editor
