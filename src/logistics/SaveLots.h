// The editor's lot save step: writes the document's lots (only lots of the document's lines, never
// a list of lots on offer), points each at its line's saved id, gives each line the earliest
// expiry of its lots and its lot text NumLotes, mirrors every outgoing lot of a transfer into the
// destination depot (once, however often the document is saved), takes back the depot's lot stock
// of each counted product once per product, and, for customer documents under the installation
// default UseLotAutomatic, covers the lines whose lots do not add up with automatic lots. Runs
// inside the window's save: a failure raises and the caller rolls the save back.
#pragma once

#include <memory>
#include <string>

#include "logistics/TrackedDocument.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

class clsLot;
class clsLots;

// One lot as a line's lot text shows it: "2.5x" unless the quantity is 1 or -1, the lot, and
// " Exp." with the medium date when it has an expiry and withExpiry is set.
std::string lotPrintText(const clsLot& lot, bool withExpiry);

// Returns what the automatic lots left uncovered, one sentence per line ("" when nothing), for the
// caller to tell once the save has committed.
std::string SaveLots(const TrackedDocument& doc, std::shared_ptr<clsLots>& Lots, model::clsDocumentItems& lines);

}  // namespace logistics
