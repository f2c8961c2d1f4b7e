// The grid's stored column-type and edit-type codes (as kept in column definitions such as the
// extra line columns) and the cell kinds the unbound grid gives them. Column type 3 (a check
// box) always takes edit type 2 (the check box), whatever edit type is stored.
//
// Column types: 0 text, 1 number, 2 date, 3 check box.
// Edit types:   0 none, 1 text box, 2 check box, 3 value list, 4 drop-down value list,
//               5 calendar, 6 button. An unknown code reads as a text box.
#pragma once

#include "platform/ui/UnboundGrid.h"

namespace ui {

struct GridCellKind {
    GridEditType edit = GridEditType::Text;
    GridDataType data = GridDataType::Text;
};

GridCellKind gridCellKind(int colType, int colEditType);

}  // namespace ui
