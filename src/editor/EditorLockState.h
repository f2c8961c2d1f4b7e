// Which header fields stay editable on a locked document: with the right to edit, the lists,
// the references and the custom texts are enabled and unlocked while the rest stays as the
// engine locked it; the party, discount, transport, tender and import buttons follow the right
// to edit and the CFDi lock.
#pragma once

#include <string>
#include <vector>

#include "editor/EditorControls.h"

namespace editor {

// Enables the buttons and, with allowEdit, the fields in `controls`; gives back the fields to
// unlock, in order (none without allowEdit: the panel then stays as the caller left it).
std::vector<std::string> SetControlLockStatus(EditorControls& controls, bool allowEdit, bool lockCFDData);

}  // namespace editor
