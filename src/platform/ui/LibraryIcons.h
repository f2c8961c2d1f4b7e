// Icons shipped in the "Icons" folder beside the library (or program) that holds a given address:
// the status icons of the editor's badges and of the delivery summary come from there.
#pragma once

#include <QIcon>

namespace ui {

// The icon file `file` of the Icons folder beside the binary holding `anchor`; a missing file
// fails (75) with its path.
QIcon libraryIcon(const void* anchor, const char* file);

}  // namespace ui
