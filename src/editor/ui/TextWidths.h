// The width a label's text needs in the label's own font, in twips, kept in the control's
// TextWidth for the layout: the caption the logic gave it, else the text shown (0 for none, or for
// a picture).
#pragma once

#include "editor/EditorControl.h"

class QWidget;

namespace editor {

void measureTextWidth(EditorControl& control, const QWidget* widget);

}  // namespace editor
