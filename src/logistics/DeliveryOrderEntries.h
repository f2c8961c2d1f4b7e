// The entries of the order chooser, without the window: one per candidate order, worded for
// purchase orders (recipient 2) or sales orders, and the order the edited document already
// comes from when the party is unchanged and that order is no longer a candidate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/DataLayer.h"

namespace logistics {

struct OrderCandidate {
    std::int32_t DocumentID = 0;
    std::string DocumentNumber;
};

struct OrderEntry {
    std::string Text;
    std::int32_t ItemData = 0;  // the order's DocumentID
};

// What the chooser lists from.
struct OrderEntriesInput {
    std::vector<OrderCandidate> candidates;
    std::int32_t DocRecipient = 0;
    std::int32_t BusinessEntityID = 0;
    std::int32_t BusinessEntityIDLoaded = 0;
    std::int32_t DocumentIDLoaded = 0;
};

inline constexpr const char* kChooseOrderMessage = "Tiene que seleccionar un pedido en la lista";

// The candidate orders of a recordset (columns DocumentID and DocumentNumber), read from its
// current row to its end; the recordset is handed back to the data layer.
std::vector<OrderCandidate> readOrderCandidates(engine::DataLayer& db, const engine::RecordsetRef& rst);
// The list's entries, candidates first.
std::vector<OrderEntry> orderEntries(engine::DataLayer& db, const OrderEntriesInput& input);
// An order's FolioPrefix followed by its Folio (a missing part adds nothing).
std::string orderFolio(engine::DataLayer& db, std::int32_t documentID);
// The dialog's caption when the caller gives none.
std::string orderWord(std::int32_t docRecipient);

}  // namespace logistics
