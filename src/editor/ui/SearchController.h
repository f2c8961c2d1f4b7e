// The in-grid search of the editor's items grid: the box txtSearch and the list lstSearch over
// the current cell, filled by the Qt-free GridSearch from the searched column's list; the choice
// of an entry written into the line; the grid's keys (Ctrl+I, F3) and its column resize; the
// student columns of document model 1. Owns the box, the list and the product matchers.
#pragma once

#include <QObject>
#include <cstdint>
#include <vector>

#include "editor/GridSearch.h"

class QLineEdit;
namespace ui {
class ItemList;
}
namespace rt {
class Variant;
}

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;

class SearchController : public QObject {
public:
    SearchController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // Builds the box and the list and connects the grid's typing, keys and resize (once).
    void buildControls();

    bool SearchControlsVisible() const;
    void ShowSearchControls();
    // The index of the column shown at a display position (0 when none).
    std::int16_t GetColumnIndexByPosition(std::int16_t position) const;
    void txtSearch_Change();
    void ChooseSearchEntry();
    // Ctrl+I: an empty line before the current one (appended without a current row).
    void InsertGridLine();
    // The three student columns of document model 1, each added once; whether they exist.
    void SetStudentColumns();
    bool HasStudentColumns() const;
    // The grid's content change while the user types (the hand-over of typing to the box).
    void jgdItems_SearchChange();
    // The line typing still open when the lines are read (a save, the question of changes): text
    // in the search box taken as Enter takes it, then the grid's open cell and row committed.
    void finishLineTyping();

    // The display position of the column last searched (0 before any) and the armed flag.
    std::int16_t SearchColumn = 0;
    bool SearchArmed = false;

private:
    void jgdItems_KeyDown(int& keyCode, int shift);
    void jgdItems_ColumnResize(int colIndex);
    void txtSearch_KeyDown(int keyCode);
    void confirmSearchText();
    void txtSearch_GotFocus();
    void txtSearch_LostFocus(bool intoList);
    void lstSearch_GotFocus();
    void focusGrid();
    void hideSearchControls();
    void writeSearchColumn(const rt::Variant& value);
    int searchRow(bool studentsOnly) const;
    std::vector<SearchEntry> searchEntries(int row);

    // The product lists' matchers, whose entries are taken once per list and again only when the
    // list grows.
    struct ProductMatcher {
        GridSearch search;
        const void* source = nullptr;
        std::int32_t count = -1;
    };

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    QLineEdit* txtSearch_ = nullptr;
    ui::ItemList* lstSearch_ = nullptr;
    ProductMatcher keys_, names_;
};

}  // namespace editor
