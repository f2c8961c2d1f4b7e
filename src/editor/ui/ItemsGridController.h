// The editor's items grid: the lines bound to the grid jgdItems (row i is line i), its row events
// and cell notifications, the grid's styles and value lists prepared once per editor, the cell
// rule of an edited column (the Qt-free ItemCellEdit on the grid's current row) and a product
// put into the current line (the Qt-free ProductLineFill with the price list dialog it asks
// through).
#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/ItemCellEdit.h"
#include "editor/ItemsBinding.h"

namespace engine {
class Engine;
}
namespace rt {
class Variant;
}
namespace ui {
class GridRowValues;
}

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class ItemsGridController : public QObject {
public:
    ItemsGridController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The lines as the grid's rows (once, with the panel): the grid reads and edits them in place,
    // and a refused cell is told in a message.
    void connectRowSource();
    // The lines to the grid, and the grid's notifications.
    void BindItemsToGrid();
    void jgdItems_AddRow(ui::GridRowValues& values);
    void jgdItems_UnboundDelete(int row);
    void jgdItems_ListValueChosen(int colIndex, const rt::Variant& value);
    void jgdItems_CurrentCellChanged();
    void jgdItems_LostFocus();
    // Asks before the grid deletes the selected rows; No cancels.
    void jgdItems_BeforeDelete(bool& cancel);
    void SetRowTaxPerc(std::int32_t taxTypeID);
    // Transfers (types 17, 18): warns when the current row moves more than the depot holds.
    void CheckTransferStock(std::int32_t productID, std::int32_t depotID);

    // The load's step: the grid's styles, the unit-price lock and the value lists; once per
    // editor. How many times it prepared the grid.
    void SetSubGrids(engine::Engine& eng);
    int subGridRuns() const noexcept { return subGridRuns_; }

    // The rule of the edited column on the grid's current row, then the totals and the delivery
    // status. Idle while SkipColumnUpdated is set.
    void jgdItems_ColumnUpdated(int colIndex);
    bool SkipColumnUpdated = false;
    ItemCellState& cellEditState() noexcept { return cellEdit_; }
    // Whether the lines carry the payment term's interest, as the load read them.
    void setLinesUseInterest(bool use) noexcept { cellEdit_.UseInterest = use; }
    // The grid's current row filled from the product; every caller runs UpdateTotal afterwards.
    void FillItemFromProduct(std::int32_t productID);

private:
    ItemsBinding::Columns gridColumns() const;
    std::vector<rt::Variant> rowValues(const ui::GridRowValues& values) const;
    void tellRefused(const std::vector<std::string>& refused);

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    int subGridRuns_ = 0;
    // The product lists and the interest flag kept between edits.
    ItemCellState cellEdit_;
};

}  // namespace editor
