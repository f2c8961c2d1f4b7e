// The editor's CFDi 3.3 header set-up (the payment-fields flag and the lists it shows), its
// fitting to a size (the alternate header fields on the party's row, the totals and footer
// heights, the widths of the title bar, tab strip, comments, grids and CFDi frame, the places of
// the totals and balance panels, the footer's width, the status labels and the XML total warning
// centred on the window) and the tab strip's change (the additional-information fields placed,
// the CFDi lists locked on a stamped document).
#pragma once

#include <cstdint>

#include "editor/EditorControls.h"

namespace editor {

// True for the document types that carry the CFDi payment fields: 5, 6, 7, 8, 9, 12, 13, 39.
bool cfdiPaymentFields(std::int32_t documentTypeID) noexcept;

// Shows the CFDi use, payment-form and payment-method lists and their labels by the flag.
void SetControlsAnexo20v33(EditorControls& c, bool paymentFields);

struct EditorSize {
    std::int32_t Width = 0;  // the editor's size
    std::int32_t Height = 0;
    std::int32_t Payment = 0;  // the module parameters "Payment" and "Totals" as numbers
    std::int32_t Totals = 0;
    std::int32_t WindowWidth = 0;  // the document window's size
    std::int32_t WindowHeight = 0;
};

// Each step runs by itself: a failing step leaves its controls where they were and the next runs.
void UserControl_Resize(EditorControls& c, const EditorSize& size);

// The tab change: the labels and fields of the additional-information page at their places.
void placeAdditionalFields(EditorControls& c);
// The CFDi form-of-payment and bank-account lists: enabled unless the document is stamped
// (CFDStatusID 3); always for a document not saved yet (ID 0).
bool cfdiListsEnabled(std::int32_t cfdStatusID, std::int32_t documentID) noexcept;

}  // namespace editor
