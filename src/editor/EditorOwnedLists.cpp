/*
 * Tears down the lists the editor holds.
 */
#include "editor/EditorOwnedLists.h"

namespace editor {

void EditorOwnedLists::UserControl_Terminate() {
    for (Entry& e : entries_) {
        if (!e.list) continue;
        // clear keeps only a raw pointer to the list, so it must run before the release.
        if (e.clear) e.clear();
        e.clear = nullptr;
        e.list.reset();
    }
}

}  // namespace editor
