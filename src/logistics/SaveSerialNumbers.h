// The editor's serial-number save step: completes the document's serial entries (creation stamp,
// document, depot, the stock direction's sign where none is set, the saved id of a new line),
// writes each line's serial text NumSeries from its live entries (a transfer's incoming mirrors
// left out), mirrors every outgoing serial of a transfer into the destination depot once, writes
// the entries marked Dirty and clears the lines' free-text SerialNumber. Runs inside the window's
// save: a failure raises and the caller rolls the save back.
#pragma once

#include <memory>

#include "logistics/TrackedDocument.h"

namespace model {
class clsDocumentItems;
}  // namespace model

namespace logistics {

class clsSerialNumbers;

void SaveSerialNumbers(const TrackedDocument& doc, const std::shared_ptr<clsSerialNumbers>& SerialNumbers,
                       model::clsDocumentItems& lines);

}  // namespace logistics
