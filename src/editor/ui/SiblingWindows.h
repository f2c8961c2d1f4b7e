// The windows of the suite's other modules as this installation offers them: a search over the
// module's list, the record's view, and the window of a new record of each of the eight modules
// (frmNewModuleRecord: the record's mandatory fields, written in one transaction).
#pragma once

namespace editor {

// Registers the modules' classes and, unless screens are in place already, these windows.
void useSiblingWindows();

}  // namespace editor
