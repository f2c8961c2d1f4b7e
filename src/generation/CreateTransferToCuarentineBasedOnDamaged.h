// The quarantine transfer of a document's damaged quantities: one companion transfer (the
// quarantine module, SourceDocumentID the document) that moves the damage of the document's live
// lines, summed by product and lot, from the document's depot to the first live quarantine depot
// (DepotTypeID 4; none leaves DepotIDTo Null). The first save with damage creates it; later saves
// bring its lines up to date (a new product and lot adds a line, a changed sum rewrites it and
// revives it when it had been deleted, damage that has gone soft-deletes it) and never touch its
// header. Its stock is posted every time it exists. Raises on any failure; the caller's
// transaction undoes the rest.
#pragma once

#include <cstdint>

namespace engine {
class Engine;
}  // namespace engine

namespace generation {

// The module of the quarantine transfers; its type and recipient come from its parameters.
inline constexpr std::int32_t kQuarantineModuleID = 204;
// The depot type of the quarantine depots.
inline constexpr std::int32_t kQuarantineDepotTypeID = 4;

void CreateTransferToCuarentineBasedOnDamaged(engine::Engine& eng, std::int32_t documentID);

}  // namespace generation
