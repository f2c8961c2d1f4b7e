// The unbound grid: a table whose rows live in the caller's collection and reach the grid only
// through events.
//
// Rows are numbered from 1 and stand for the items of the owning collection by position. The
// grid asks UnboundRead(row, values) when it needs a row (whole row at once, cached) and hands
// edits back with UnboundWrite(row, values) when the user leaves a row he changed, UnboundAdd
// (values) for the new-row line and UnboundDelete(row) for each deleted row.
//
// Editing a cell, in this order:
//   BeforeColEdit(colIndex, cancel)      - before the editor opens; cancel = no editor. The
//                                          handler may set the text the editor shows (setEditText).
//   Change()                             - each keystroke / tick / pick while editing.
//   ListValueChosen(colIndex, value)     - the user picked a value of a value list.
//   BeforeColUpdate(row, colIndex, old, cancel)
//                                        - the new value is already in the row buffer (Value(col)
//                                          reads it, and the handler may change it); cancel puts
//                                          the old value back and nothing else happens.
//   ColumnUpdated(colIndex)              - the value stays in the row buffer.
// An open editor is committed before the current cell moves, however it moves (keys, a click,
// setRow / setCol), so these events run while the edited row is still Row().
// Leaving the row (another row, the focus leaving the grid, refetch, ItemCount, Update()) then
// raises UnboundWrite(row, buffer) once, or UnboundAdd(buffer) for the new-row line, which then
// becomes row ItemCount + 1.
//
// Writes made by code (setValue, setItemCount, refetch) raise none of the editing events; a
// value that code writes into the current row goes into the row buffer and is handed back with
// the row as the user's edits are.
//
// With a row source (setRowSource) the grid keeps no copy of its item rows: a cell shows the
// source's value, and an edit, or a value code writes, goes into the source at once (during
// BeforeColUpdate the new value is held by the grid, so that Value(col) reads it and the handler
// may change it; the source gets it after). Only the new-row line has a row buffer then, and
// UnboundRead and UnboundWrite are not raised.
//
// Columns have a fixed Index (1-based, the order they were added) and a Position (1-based, the
// order shown); Col() is the current cell's position.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ui/GridRowSource.h"
#include "runtime/Variant.h"

class QLineEdit;

namespace ui {

class UnboundGrid;
class GridDropDown;

// The values of one row, by column Index (1-based).
class GridRowValues {
public:
    GridRowValues() = default;
    explicit GridRowValues(int columns) : values_(static_cast<std::size_t>(columns)) {}
    const rt::Variant& value(int colIndex) const;  // Empty for an index out of range
    void setValue(int colIndex, rt::Variant v);    // grows to the index
    int count() const { return static_cast<int>(values_.size()); }
    void resize(int columns) { values_.resize(static_cast<std::size_t>(columns)); }

private:
    std::vector<rt::Variant> values_;
};

enum class GridEditType { None, Text, ValueList, CheckBox, Date, Button };
// How the text typed into a cell is read: as text, as a number (Null when empty), as a date.
enum class GridDataType { Text, Number, Date };

// The fill, text colour and boldness of a named format style.
struct GridFormatStyle {
    QColor backColor;  // invalid = not set
    QColor foreColor;
    std::optional<bool> bold;
};

class GridColumn {
public:
    int Index() const { return index_; }
    int Position() const;
    const QString& Key() const { return key_; }
    const std::string& keyText() const { return keyText_; }  // the key as UTF-8
    const QString& Caption() const { return caption_; }
    void setCaption(const QString& c);
    QString DataField;
    QString Tag;
    bool Visible() const { return visible_; }
    void setVisible(bool v);
    int Width() const;  // pixels
    void setWidth(int pixels);
    void setWidthTwips(int twips);
    bool Selectable = true;

    // Display format for the formatter ("Standard", "Percent", "Medium Date", "#,##0.00" ...).
    std::string Format;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    GridEditType EditType() const { return editType_; }
    void setEditType(GridEditType t);
    GridDataType DataType = GridDataType::Text;
    rt::Variant DefaultValue;  // the value of this column in the new-row line
    // Named format style of the column's cells ("" = none).
    QString CellStyle;
    // Sum shown in the group footers.
    bool SumInGroupFooter = false;

    // Value list: pairs of stored value and shown text. With ValueListAsIs the stored value is
    // shown as it is.
    bool HasValueList() const { return !valueList_.empty() || editType_ == GridEditType::ValueList; }
    void addValueListItem(const rt::Variant& value, const QString& text);
    void clearValueList() { valueList_.clear(); }
    int findValueListItem(const rt::Variant& value) const;  // 0-based; -1 when none
    int valueListCount() const { return static_cast<int>(valueList_.size()); }
    const rt::Variant& valueListValue(int i) const { return valueList_.at(static_cast<std::size_t>(i)).first; }
    const QString& valueListText(int i) const { return valueList_.at(static_cast<std::size_t>(i)).second; }
    bool ValueListAsIs = false;

    // Caption of the button of a button cell; empty = the cell's value.
    QString ButtonText;

private:
    friend class UnboundGrid;
    GridColumn(UnboundGrid* grid, int index, QString caption, QString key)
        : grid_(grid),
          index_(index),
          key_(std::move(key)),
          keyText_(key_.toStdString()),
          caption_(std::move(caption)) {}
    UnboundGrid* grid_;
    int index_;
    QString key_;
    std::string keyText_;
    QString caption_;
    bool visible_ = true;
    GridEditType editType_ = GridEditType::Text;
    std::vector<std::pair<rt::Variant, QString>> valueList_;
};

class GridModel;
class GridDelegate;
class GridSelection;

class UnboundGrid : public QTableView {
    Q_OBJECT
public:
    explicit UnboundGrid(QWidget* parent = nullptr);
    ~UnboundGrid() override;

    // Columns.
    GridColumn& addColumn(const QString& caption, const QString& key = {}, GridEditType editType = GridEditType::Text);
    int columnCount() const { return static_cast<int>(columns_.size()); }
    GridColumn& column(int colIndex);  // raises 9 out of range
    const GridColumn& column(int colIndex) const;
    GridColumn* columnByKey(const QString& key);    // case-insensitive; nullptr when none
    int columnIndex(const QString& key) const;      // 0 when none
    int columnIndexByPosition(int position) const;  // 0 when none
    int columnPosition(int colIndex) const;
    // The filled cells of a new row by their column keys, as a tab hands them to its row list.
    std::vector<std::pair<std::string, rt::Variant>> namedCells(const GridRowValues& values) const;
    void setColumnPosition(int colIndex, int position);
    void clearColumns();

    // Rows. A row source (nullptr = none) holds the item rows instead of the grid; it must outlive
    // the grid or be taken back first.
    void setRowSource(GridRowSource* source);
    GridRowSource* rowSource() const { return source_; }
    int ItemCount() const { return itemCount_; }
    void setItemCount(int n);  // commits the current row first; raises no editing event
    int RowCount() const;      // rows shown, group rows included, the new-row line not
    void refetch();            // commits the current row, then reads every shown row again
    // Writes the current row if it changed (what leaving the row does); commits an open editor.
    void Update();

    // Current cell. Row is the item row (1-based; ItemCount + 1 on the new-row line; 0 on none or
    // on a group row); Col the current column's position.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int position);
    int currentColumnIndex() const;  // Index of the current column, 0 when none
    bool isNewRowCurrent() const;

    // Value of a column of the current row: the row buffer while the row is being edited.
    rt::Variant Value(int colIndex) const;
    void setValue(int colIndex, const rt::Variant& v);  // code write: no editing event
    // Any row, through the cache (the current row's buffer included); no event besides a read.
    rt::Variant value(int row, int colIndex) const;

    // Editing state and the open cell editor (nullptr when none or not a text editor).
    bool EditMode() const;
    QLineEdit* cellEditor() const;
    // During BeforeColEdit: the text the editor will show instead of the cell's value.
    void setEditText(const QString& text);
    // Closes the open cell editor without writing its text (nothing when none is open).
    void CancelEdit();

    // Layout and behaviour.
    bool AllowAddNew() const { return allowAddNew_; }
    void setAllowAddNew(bool on);
    bool AllowDelete() const { return allowDelete_; }
    void setAllowDelete(bool on) { allowDelete_ = on; }
    bool AllowEdit() const { return allowEdit_; }
    void setAllowEdit(bool on) { allowEdit_ = on; }
    void setMultiSelect(bool on);
    void setRowHeaders(bool on);
    void setRowHeightTwips(int twips);
    void setHeaderHeightTwips(int twips);
    // Item rows selected, ascending (the current row when none is selected).
    std::vector<int> SelectedItems() const;
    // Deletes the selected rows: BeforeDelete(cancel) once, UnboundDelete(row) from the highest
    // row down, AfterDelete, then the grid shows ItemCount minus the deleted rows.
    void Delete();

    // Drop-down list columns: the column offers the rows of the list (sorted by its sort column),
    // stores the value of its bound column and shows its shown column; a text typed that the list
    // does not hold is kept as typed. The column's entries follow each fetch of the list.
    void setColumnDropDown(int colIndex, GridDropDown* list);
    GridDropDown* columnDropDown(int colIndex) const;

    // Redraw switch: while off nothing is painted and changes are held.
    bool Redraw() const { return redraw_; }
    void setRedraw(bool on);

    // Named format styles.
    GridFormatStyle& addFormatStyle(const QString& name);
    const GridFormatStyle* formatStyle(const QString& name) const;
    // Styles of odd and even item rows (1st, 3rd ... are odd); "" = none.
    void setRowStyles(const QString& odd, const QString& even);
    // Raise FetchCellStyle for every cell when a row is read.
    void setFetchCellStyles(bool on) { fetchCellStyles_ = on; }

    // Grouping by a column (usually hidden) with group-footer sums; 0 = none. Rows keep their
    // numbers; groups appear in ascending order of the column's value.
    void setGroupColumn(int colIndex);
    int groupColumn() const { return groupColumn_; }
    // Sum of a column over the rows of the group that holds this row.
    double groupSum(int row, int colIndex) const;

    // Read API: visible columns in display order, captions, shown texts.
    std::vector<int> visibleColumns() const;
    QString columnCaption(int colIndex) const;
    QString formattedValue(int row, int colIndex) const;
    // Where the current cell is drawn (viewport coordinates).
    QRect currentCellRect() const;

signals:
    void UnboundRead(int row, ui::GridRowValues& values);
    void UnboundWrite(int row, const ui::GridRowValues& values);
    void UnboundAdd(ui::GridRowValues& values);
    void UnboundDelete(int row);
    void BeforeDelete(bool& cancel);
    void AfterDelete();
    void BeforeColEdit(int colIndex, bool& cancel);
    void BeforeColUpdate(int row, int colIndex, const rt::Variant& oldValue, bool& cancel);
    void ColumnUpdated(int colIndex);
    void Change();
    void ListValueChosen(int colIndex, const rt::Variant& value);
    void FetchCellStyle(int row, int colIndex, QString& style);
    void CurrentCellChanged(int previousRow, int previousCol);
    void SelectionChange();
    void Click();
    void DblClick();
    void ButtonClick(int colIndex);
    void KeyDown(int& keyCode, int shift);
    void ColumnResize(int colIndex);
    void GotFocus();
    void LostFocus();
    void Error(int errNo, bool& showMessage);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    friend class GridColumn;
    friend class GridModel;
    friend class GridDelegate;
    friend class GridSelection;

    QMetaObject::Connection focusWatch_;  // the application's focus changes, until destruction

    struct DisplayRow {
        enum Kind { Item, NewRow, GroupHeader, GroupFooter, None } kind = None;
        int item = 0;    // Item: the row number; NewRow: ItemCount + 1
        int group = -1;  // GroupHeader / GroupFooter
    };
    struct Group {
        rt::Variant key;
        std::vector<int> items;
    };
    struct CachedRow {
        GridRowValues values;
        std::vector<QString> styles;  // by column, from FetchCellStyle
    };
    struct RowBuffer {
        int item = 0;  // 0 = no buffer
        GridRowValues values;
        bool dirty = false;
    };

    DisplayRow displayRow(int r) const;
    int displayRowOfItem(int item) const;
    int displayRowCount() const;
    const CachedRow& cachedRow(int item) const;
    const GridRowValues& rowValues(int item) const;
    // One cell of a row: the source's, the pending edit's, the buffer's or the cache's.
    rt::Variant cell(int item, int colIndex) const;
    bool sourceRow(int item) const { return source_ && item >= 1 && item <= itemCount_; }
    GridRowValues newRowDefaults() const;
    void ensureBuffer(int item);
    void commitRow();
    void discardBuffer();
    void closeOpenEditor(bool commit);
    void rebuildGroups();
    void resetModel();
    void rowDataChanged(int item);
    void cellDataChanged(int item, int colIndex);
    void columnsChanged();
    QModelIndex indexOf(int item, int colIndex) const;
    QString cellText(int item, int colIndex) const;
    QString styleOf(int item, int colIndex) const;

    // Called by the delegate and the model for the user's actions.
    bool userBeginEdit(const QModelIndex& index);
    void userCommit(const QModelIndex& index, const rt::Variant& newValue);
    void sourceCommit(int item, int colIndex, const rt::Variant& newValue);
    bool userToggleCheck(const QModelIndex& index, bool checked);
    void userPicked(int colIndex, const rt::Variant& value);
    void userChanged();
    bool parseTyped(const GridColumn& col, const QString& text, rt::Variant& out);
    // Before the current cell moves to `target`: an open editor commits to the row it edits;
    // gives where to move (the target, followed through rows the handlers rebuilt).
    QModelIndex commitBeforeMove(const QModelIndex& target);

    GridModel* model_;
    GridDelegate* delegate_;
    std::vector<std::unique_ptr<GridColumn>> columns_;
    int itemCount_ = 0;
    int itemCountGeneration_ = 0;
    bool allowAddNew_ = false;
    bool allowDelete_ = false;
    bool allowEdit_ = true;
    bool redraw_ = true;
    bool heldChanges_ = false;
    bool fetchCellStyles_ = false;
    int quiet_ = 0;  // code is moving the grid: no navigation events
    mutable std::unordered_map<int, CachedRow> cache_;
    RowBuffer buffer_;
    GridRowSource* source_ = nullptr;
    // With a source: the edited cell's new value while BeforeColUpdate runs.
    struct PendingCell {
        int item = 0;  // 0 = none
        int colIndex = 0;
        rt::Variant value;
    } pending_;
    std::map<QString, GridFormatStyle> styles_;
    QString oddStyle_, evenStyle_;
    int groupColumn_ = 0;
    std::vector<Group> groups_;
    std::vector<DisplayRow> groupRows_;
    std::optional<QString> editText_;
    bool committing_ = false;
    std::map<int, QPointer<GridDropDown>> dropDowns_;
    void fillFromDropDown(int colIndex);
};

}  // namespace ui
