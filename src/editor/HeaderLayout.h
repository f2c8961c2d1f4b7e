// The header of the editor without gaps: the party list and its shown buttons in one row, the
// visible fields of its two columns stacked 360
// twips apart with their labels 60 lower (the document date last on the left), the tab strip
// moved below the taller column, the folio
// label beside the folio fields and the footer's summary strip fitted; and the place of the
// cancelled mark in the title bar. Only visible controls are placed.
#pragma once

#include "EditorControls.h"

namespace editor {

void ArrangeHeaderControls(EditorControls& c);
void ArrangeStatusLabels(EditorControls& c);

}  // namespace editor
