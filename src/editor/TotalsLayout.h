// The panels below the editor's tab strip: the totals rows stacked 210 twips apart, the footer
// fields in their columns 360 apart, and the heights of footer, totals, balance, tab strip and
// grids fitted into the editor's height. Every step places only what is visible; a height a
// control cannot take (negative, in an editor too short) leaves that control as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "editor/EditorControls.h"

namespace editor {

// "Retention" shows or hides the retention row, "Discount" the global-discount button; any
// other name (also in another case) changes nothing.
void ShowTotalsRow(EditorControls& c, std::string_view row, bool visible);
// Stacks the totals rows and sizes the totals panel, then arranges the header and the footer.
void ArrangeTotalsPanel(EditorControls& c);
void RearrangeControlsFooter(EditorControls& c);
// height: the editor's height; payment: the module parameter "Payment" read as a number.
void ResizeFooterHeight(EditorControls& c, std::int32_t height, std::int32_t payment);
// The grid and the panels below it placed anew after the "Payment" row (height: the editor's).
void PlaceAfterPayment(EditorControls& c, std::int32_t height);

}  // namespace editor
