// One control of the document editor as its logic sees it: place and size in twips (inside its
// container), whether it is shown and enabled, whether it still takes part in the binding (its
// Tag not emptied), its caption and the text it shows. The panel copies these to its widgets.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

struct EditorControl {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Visible = true;
    bool Enabled = true;
    bool Bound = false;   // the form gave it a Tag that a rule has not emptied
    std::string Caption;  // labels, check boxes, frames
    std::string Text;     // what a field shows (a date as text, "" when empty)
    // The width the control needs to show its text whole (a list: its widest entry), as the panel
    // measured it; 0 while not measured. The layout sizes labels and lists from it.
    std::int32_t TextWidth = 0;
};

}  // namespace editor
