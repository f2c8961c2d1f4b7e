// The recovery date of goods on the lines of the open document: the date goes on every current
// line, selected in the grid or not, new ones included; the lines keep it until they are saved.
#pragma once

#include "runtime/Variant.h"

namespace model {
class clsDocumentItems;
}

namespace editor {

// Sets RecoveringDate on every line (marked changed). Returns how many lines took it.
int applyRecoveringDate(model::clsDocumentItems& lines, const rt::Variant& date);

}  // namespace editor
