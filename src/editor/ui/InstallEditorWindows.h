// The editor's windows' part of the library's load: the editor panel every document window
// carries, and the dialog conversions choose their destination module with.
#pragma once

namespace editor {

void installEditorWindows();

}  // namespace editor
