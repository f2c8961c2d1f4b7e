/*
 * Maps stored column and edit codes to the grid's cell kinds by bounds-checked table lookup.
 */
#include "platform/ui/GridColumnCodes.h"

namespace ui {

namespace {

// The position in each table is the stored code, so entries must keep their order; edit codes 3
// and 4 both give ValueList.
constexpr GridEditType kEditTypes[] = {GridEditType::None,      GridEditType::Text,      GridEditType::CheckBox,
                                       GridEditType::ValueList, GridEditType::ValueList, GridEditType::Date,
                                       GridEditType::Button};
constexpr GridDataType kDataTypes[] = {GridDataType::Text, GridDataType::Number, GridDataType::Date,
                                       GridDataType::Number};

template <class T, std::size_t N>
T codeOf(const T (&table)[N], int code, T otherwise) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    return code >= 0 && static_cast<std::size_t>(code) < N ? table[code] : otherwise;
}

}  // namespace

GridCellKind gridCellKind(int colType, int colEditType) {
    GridCellKind kind;
    kind.data = codeOf(kDataTypes, colType, GridDataType::Text);
    kind.edit = codeOf(kEditTypes, colType == 3 ? 2 : colEditType, GridEditType::Text);
    return kind;
}

}  // namespace ui
