// The editor's CFDi 3.3 header set-up (the payment-fields flag and the lists it shows) and its
// fitting to a size: widths of the title bar, tab strip, grids, comments and CFDi frame, places
// of the totals, balance and footer panels, then the totals, footer and status-label steps.
#pragma once

#include <cstdint>

#include "EditorControls.h"

namespace editor {

// True for the document types that carry the CFDi payment fields: 5, 6, 7, 8, 9, 12, 13, 39.
bool cfdiPaymentFields(std::int32_t documentTypeID) noexcept;

// Shows the CFDi use, payment-form and payment-method lists and their labels by the flag.
void SetControlsAnexo20v33(EditorControls& c, bool paymentFields);

// width, height: the editor's size; payment: the module parameter "Payment" as a number.
void UserControl_Resize(EditorControls& c, std::int32_t width, std::int32_t height, std::int32_t payment);

}  // namespace editor
