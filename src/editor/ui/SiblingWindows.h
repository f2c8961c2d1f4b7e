// The windows of the suite's other modules as this installation offers them: a search over the
// module's list, the record's view, and for business entities, contacts, customs entries, tenders
// and financial entities a new record of its one mandatory field typed in an input box and written
// through the engine.
#pragma once

namespace editor {

// Registers the modules' classes and, unless screens are in place already, these windows.
void useSiblingWindows();

}  // namespace editor
