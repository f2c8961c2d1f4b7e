/*
 * Puts one date on each line in memory and marks it dirty; nothing is stored here.
 */
#include "editor/RecoveringDate.h"

#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace editor {

int applyRecoveringDate(model::clsDocumentItems& lines, const rt::Variant& date) {
    int count = 0;
    for (const auto& line : lines) {
        line->RecoveringDate = date;
        line->isDirty = true;
        ++count;
    }
    return count;
}

}  // namespace editor
