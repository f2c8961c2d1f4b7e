// The list tools "RackIN" and "RackOUT": the goods of the one selected document placed on racks
// (incoming, sign 1) or taken from them (outgoing, sign -1) through the rack dialog, the rows
// saved and the document's StatusRackID stored. Every message is titled "Posicionamiento en Rack".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "logistics/clsDocumentRacks.h"
#include "model/clsProducts.h"

namespace logistics {

// What the rack dialog is opened with and hands back.
struct RackDialogRun {
    std::int32_t DocumentID = 0;
    // Quantities carry the direction's sign; AltID is the line when the dialog proposes rows.
    std::shared_ptr<model::clsProducts> Products;
    // The rows recorded so far, or null for the dialog to propose them; the rows to save after OK.
    std::shared_ptr<clsDocumentRacks> DocumentRacks;
    // The removal records of stored rows the user deleted, or null.
    std::shared_ptr<clsDocumentRacks> DocumentRacksDelete;
};
// Shows the dialog; true when the user accepted it.
using RackDialog = std::function<bool(RackDialogRun& run)>;

// The steps of both tools, for one direction sign. With rows of the direction already recorded
// the products are grouped per product and the rows handed over; otherwise one product per line
// (with AltID), refused when a product lacks BoxesPerPallet, with a question per product of
// quantity 0. A document without live lines is refused. On OK the rows and removals are saved
// and the status stored in one transaction; a failure rolls back and is shown.
void RackPositioningRun(const std::string& AllIDs, std::int16_t Sign, const RackDialog& dialog);
inline void RackIN(const std::string& AllIDs, const RackDialog& dialog) { RackPositioningRun(AllIDs, 1, dialog); }
inline void RackOUT(const std::string& AllIDs, const RackDialog& dialog) { RackPositioningRun(AllIDs, -1, dialog); }

}  // namespace logistics
