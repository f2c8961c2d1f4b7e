// The item grid's events besides the committed cell value and the in-grid search: percentages
// typed as whole numbers, the totals after a delivery tick, the delete question and the totals
// after, the quick quantity entry, the line addenda button, the double-click, the grid's own errors
// and the focus. The rules are Qt-free (ItemGridEvents, ItemDoubleClick).
#pragma once

#include <QObject>

namespace rt {
class Variant;
}

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class GridEventsController : public QObject {
public:
    GridEventsController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Connects the grid's events and the tab strip's change.
    void connectGridEvents();
    // Percentages are typed as whole numbers and kept as fractions; the totals follow a delivery
    // tick and a deletion; a click on the quantity selects it; the cell button edits the line's
    // addenda values; the double-click opens the source document, the comments or the
    // document-item module; the grid's errors are told in the editor's own message.
    void jgdItems_BeforeColEdit(int colIndex, bool& cancel);
    void jgdItems_BeforeColUpdate(int row, int colIndex, const rt::Variant& oldValue, bool& cancel);
    void jgdItems_Change();
    void jgdItems_AfterDelete();
    void jgdItems_Click();
    void jgdItems_ButtonClick(int colIndex);
    void jgdItems_DblClick();
    void jgdItems_Error(int errNo, bool& showMessage);
    void jgdItems_GotFocus();

private:
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
};

}  // namespace editor
