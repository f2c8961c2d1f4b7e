// The editor's lot collection for the document it loads: a new collection (for a new document
// too) with the document's live lot rows of the sign its kind keeps, each given the sign
// coefficient with which the editor adds its quantity to the line's.
#pragma once

#include <cstdint>
#include <memory>

#include "logistics/TrackedDocument.h"

namespace logistics {

class clsLots;

// +1 for a customer document of type 4; -1 for any other customer or two-depot document and for
// types 17 and 4; +1 for the rest.
std::int16_t lotCoef(std::int16_t DocRecipient, std::int32_t DocumentTypeID);

// Nothing when the window keeps no lots (Lots stays as it is); otherwise Lots becomes a new
// collection holding the stored document's rows (outgoing ones of a transfer, positive ones of a
// count, every non-zero one otherwise) with their Coef.
void LoadLots(std::shared_ptr<clsLots>& Lots, const TrackedDocument& doc);

}  // namespace logistics
