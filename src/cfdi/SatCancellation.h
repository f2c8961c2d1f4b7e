// A record cancelled in the books and before the SAT together: the local cancellation and the
// SAT's run in a savepoint of the caller's transaction, kept only when the SAT cancelled the CFDi.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace cfdi {

// `key` is "DocumentID" or "FinancialOperationID", the column of the record's docDocumentCFD row;
// `DocumentTypeID` the type handed to the stamping library. Runs `cancelHere`, then asks the SAT
// (StampingService::CancelAtSAT). Gives "" when the SAT cancelled it (all kept); otherwise
// everything is undone, the reason is written into CFDCancelStatusError and given back.
std::string CancelHereAndAtSAT(engine::Engine& eng, const char* key, std::int32_t id, std::int16_t DocumentTypeID,
                               const std::function<void()>& cancelHere);

}  // namespace cfdi
