// The status records a document's save writes beside its row: a row of the extra-status history
// and the rack status of docDocument. Every value is bound; both run on the save's connection.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class DataLayer;
}

namespace editor {

// The recipient kind of documents that move goods between two depots: their rack status
// combines the outgoing and the incoming side.
constexpr std::int32_t kTwoDepotRecipient = 4;
// The side of a document's lines the rack status source is asked about.
constexpr std::int16_t kIncomingSide = 1;
constexpr std::int16_t kOutgoingSide = -1;
// The rack statuses, as the delivery statuses: complete, partial, none, over.
constexpr std::int16_t kRackComplete = 1;
constexpr std::int16_t kRackPartial = 2;
constexpr std::int16_t kRackNone = 3;
constexpr std::int16_t kRackOver = 4;

// A history row for the document's new extra status, dated now, by the user.
void recordExtraStatus(engine::DataLayer& db, std::int32_t documentID, std::int32_t statusExtraID, std::int32_t userID);

// The rack status of a side of the document's lines (kIncomingSide or kOutgoingSide).
using RackSideStatus = std::function<std::int16_t(std::int16_t side)>;
// Stores the document's rack status: the incoming side, combined with the outgoing side for a
// two-depot document (which alone asks for it). Returns what it stored.
std::int16_t storeRackStatus(engine::DataLayer& db, std::int32_t documentID, std::int32_t docRecipient,
                             const RackSideStatus& side);

}  // namespace editor
