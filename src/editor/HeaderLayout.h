// The header of the editor without gaps: the party list and its shown buttons in one row, the
// visible fields of its two columns stacked 360
// twips apart with their labels 60 lower (the document date last on the left), the tab strip
// moved below the taller column, the folio
// label beside the folio fields and the footer's summary strip fitted; and the title bar's
// caption, badges, cancelled mark and validated box in a row, each as wide as its text. Only
// visible controls are placed.
#pragma once

#include "editor/EditorControls.h"

namespace editor {

void ArrangeHeaderControls(EditorControls& c);
void ArrangeStatusLabels(EditorControls& c);

}  // namespace editor
