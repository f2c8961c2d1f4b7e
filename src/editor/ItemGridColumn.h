// One column of the editor's item grid as the editor's logic sees it: key, caption, whether it is
// shown, width in twips, place, display format, data field, tag text, the grid's stored column and
// edit type codes, and its value list. The panel copies these to the grid's columns.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

namespace editor {

struct ItemGridColumn {
    std::string Key;
    std::string Caption;
    bool Visible = true;
    std::int32_t Width = 1200;  // twips
    std::int32_t Position = 0;  // 0: after the columns before it
    std::string Format;         // "" leaves the grid's default
    std::string DataField;
    std::string Tag;
    std::int32_t ColType = 0;  // the grid's stored codes (see ui::gridCellKind)
    std::int32_t ColEditType = 1;
    bool ReadOnly = false;  // shown but never edited
    bool HasValueList = false;
    bool ValueListAsIs = false;  // the value list shows the stored values as they are
    bool Selectable = true;      // false: the current cell never stops on it
    bool WordWrap = false;
    rt::Variant DefaultValue;                                    // the value of the column in a row the user adds
    std::vector<std::pair<rt::Variant, std::string>> ValueList;  // (stored value, shown text)
};

}  // namespace editor
