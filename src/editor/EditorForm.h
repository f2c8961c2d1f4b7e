// The editor panel ucGeneral as drawn: every control with its kind, container, place and size in
// twips (inside its container), caption, Tag and whether it starts shown. The Qt panel builds
// its widgets from this table and the logic starts from editorControls().
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/EditorControls.h"

namespace editor {

inline constexpr std::int32_t kEditorWidth = 13680;
inline constexpr std::int32_t kEditorHeight = 10500;

enum class ControlKind {
    Label,
    Text,
    Memo,
    Combo,
    Date,
    Check,
    Button,
    Picture,
    Frame,
    Tabs,
    Grid,
    Image,
    Hour,
    Option
};

struct EditorFormControl {
    const char* name;
    ControlKind kind;
    // "" for the editor itself; a container's name; "SSTab1.N" for the page of tab N.
    const char* parent;
    std::int32_t left, top, width, height;
    const char* caption;  // labels, check boxes, buttons, frames; tab captions separated by "|"
    const char* tag;      // the binding ("Title@", "|2CurrencyID@"), "" for none
    bool visible;
};

// The form's controls, containers before what they hold.
const std::vector<EditorFormControl>& editorForm();
// The form's control of that name; nullptr when it has none.
const EditorFormControl* editorFormControl(std::string_view name);
// The controls as the form leaves them.
EditorControls editorControls();

}  // namespace editor
