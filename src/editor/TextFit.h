// Texts shown whole: the label columns of the header, the footer, the totals and the balance
// take the width of their widest visible label (each field of the column then starts that much
// further right and keeps its right edge), and the footer's counters (cost, volume, units) stand
// at the footer's right edge as wide as their texts, the fields beside them ending before them.
// Widths come from the controls' TextWidth, measured by the panel; the form's widths are the least
// a control takes. Running it again gives the same places.
#pragma once

#include "editor/EditorControls.h"

namespace editor {

void FitTexts(EditorControls& c);

}  // namespace editor
