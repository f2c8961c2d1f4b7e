/*
 * Shows and edits rows that the grid does not own: values come from UnboundRead events, kept in a
 * cache, or straight from a GridRowSource. GridModel answers Qt by asking the grid, which maps
 * 0-based display rows to 1-based items, group lines or the new row. An edit runs from
 * GridDelegate through userBeginEdit and userCommit; for event rows it waits in buffer_ until
 * commitRow emits UnboundAdd or UnboundWrite, for source rows it goes to the source cell by cell.
 * Code that changes rows or columns must first end the open editor and then settle the buffer, in
 * that order, because closing the editor can still put a value into the buffer.
 */
#include "platform/ui/UnboundGrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <set>

#include "platform/ui/DisplayFormat.h"
#include "platform/ui/GridDropDown.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace ui {

// ---------------------------------------------------------------------------------------------
// Row values

const rt::Variant& GridRowValues::value(int colIndex) const {
    // The function returns a reference, so an index out of range needs an object that outlives the
    // call.
    static const rt::Variant empty;
    if (colIndex < 1 || colIndex > count()) return empty;
    return values_[static_cast<std::size_t>(colIndex - 1)];
}

// Grows the row on demand: setting column 5 of a 3-column row makes it 5 wide, with column 4 left
// at its default. Indexes below 1 are ignored.
void GridRowValues::setValue(int colIndex, rt::Variant v) {
    if (colIndex < 1) return;
    if (colIndex > count()) resize(colIndex);
    values_[static_cast<std::size_t>(colIndex - 1)] = std::move(v);
}

// ---------------------------------------------------------------------------------------------
// Columns

int GridColumn::Position() const { return grid_->columnPosition(index_); }

void GridColumn::setCaption(const QString& c) {
    caption_ = c;
    grid_->columnsChanged();
}

// Columns count from 1 and Qt's sections from 0, hence the -1 here and in the width calls.
void GridColumn::setVisible(bool v) {
    visible_ = v;
    grid_->setColumnHidden(index_ - 1, !v);
}

int GridColumn::Width() const { return grid_->columnWidth(index_ - 1); }

void GridColumn::setWidth(int pixels) { grid_->setColumnWidth(index_ - 1, pixels); }

// A twip is 1/1440 inch, so 1440 twips are 96 pixels at 96 dpi. The default stands in when the
// widget reports no resolution.
void GridColumn::setWidthTwips(int twips) {
    int dpi = grid_->logicalDpiX();
    setWidth(twipsToPixels(twips, dpi > 0 ? dpi : kDefaultDpi));
}

// A date editor turns the data kind to Date only while it is still Text, so a kind the caller set
// to Number stays.
void GridColumn::setEditType(GridEditType t) {
    editType_ = t;
    if (t == GridEditType::Date && DataType == GridDataType::Text) DataType = GridDataType::Date;
    grid_->columnsChanged();
}

// Does not repaint or check for duplicates; findValueListItem returns the first entry that
// matches.
void GridColumn::addValueListItem(const rt::Variant& value, const QString& text) {
    valueList_.emplace_back(value, text);
}

namespace {

// Decides whether an edit changed something, which list entry a value belongs to and which group a
// row joins. Null, Empty and "" are equal to each other and differ from the rest, so replacing
// Null by 0 is a change.
bool sameValue(const rt::Variant& a, const rt::Variant& b) {
    bool aBlank = a.isNull() || a.isEmpty() || (a.isString() && a.str().empty());
    bool bBlank = b.isNull() || b.isEmpty() || (b.isString() && b.str().empty());
    if (aBlank || bBlank) return aBlank && bBlank;
    if (a.type() != b.type() && (a.isString() != b.isString())) {
        // "5" typed over 5 stored counts as unchanged only when both read as the same number.
        try {
            return rt::IsNumeric(a) && rt::IsNumeric(b) && rt::CDbl(a) == rt::CDbl(b);
        } catch (...) {
            return false;
        }
    }
    // rt::equals may raise for kinds it cannot compare; same() then decides, so a comparison never
    // interrupts an edit or a paint.
    try {
        return rt::equals(a, b);
    } catch (...) {
        return a.same(b);
    }
}

}  // namespace

// The result counts from 0, unlike items and columns, and -1 means that the value is not in the
// list.
int GridColumn::findValueListItem(const rt::Variant& value) const {
    for (std::size_t i = 0; i < valueList_.size(); ++i)
        if (sameValue(valueList_[i].first, value)) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Model: a window on the grid's rows; every question goes back to the grid.

class GridModel : public QAbstractTableModel {
public:
    // The grid is also the QObject parent, so the model is destroyed with it.
    explicit GridModel(UnboundGrid* g) : QAbstractTableModel(g), grid_(g) {}

    // A table has no child rows, so a valid parent must give 0.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_->displayRowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : grid_->columnCount();
    }

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // These wrappers open the protected model calls to the grid. Each begin must be paired with
    // its end, with the grid's counts changed in between, since the views rely on the counts
    // before and after.
    void resetBegin() { beginResetModel(); }
    void resetEnd() { endResetModel(); }
    void insertBegin(int first, int last) { beginInsertRows({}, first, last); }
    void insertEnd() { endInsertRows(); }
    void removeBegin(int first, int last) { beginRemoveRows({}, first, last); }
    void removeEnd() { endRemoveRows(); }
    void layoutBegin() { emit layoutAboutToBeChanged(); }
    void layoutEnd() { emit layoutChanged(); }
    QModelIndexList persistent() const { return persistentIndexList(); }
    void movePersistent(const QModelIndex& from, const QModelIndex& to) { changePersistentIndex(from, to); }
    void changedAll() {
        // With no rows or no columns there is no valid corner index to report, so only the header
        // is announced.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
    }
    // The range test lets callers pass the -1 that displayRowOfItem gives for an item that is not
    // shown.
    void changedRow(int r) {
        if (r >= 0 && r < rowCount() && columnCount() > 0) emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    void changedCell(int r, int c) {
        if (r >= 0 && r < rowCount() && c >= 0 && c < columnCount()) emit dataChanged(index(r, c), index(r, c));
    }

private:
    UnboundGrid* grid_;
};

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < grid_->columnCount())
            return grid_->columns_[static_cast<std::size_t>(section)]->Caption();
        return {};
    }
    if (role == Qt::DisplayRole) {
        auto dr = grid_->displayRow(section);
        if (dr.kind == UnboundGrid::DisplayRow::NewRow) return QStringLiteral("*");
        return QString();
    }
    return {};
}

// Decides which cells Qt lets the user edit. Group lines are enabled but can be neither selected
// nor edited, and a grid with editing off offers neither editors nor ticks.
Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    auto dr = grid_->displayRow(index.row());
    if (dr.kind == UnboundGrid::DisplayRow::GroupHeader || dr.kind == UnboundGrid::DisplayRow::GroupFooter)
        return Qt::ItemIsEnabled;
    const GridColumn& col = *grid_->columns_[static_cast<std::size_t>(index.column())];
    Qt::ItemFlags f = Qt::ItemIsEnabled;
    if (col.Selectable) f |= Qt::ItemIsSelectable;
    if (!grid_->allowEdit_) return f;
    switch (col.EditType()) {
        case GridEditType::Text:
        case GridEditType::ValueList:
        case GridEditType::Date:
            f |= Qt::ItemIsEditable;
            break;
        case GridEditType::CheckBox:
            f |= Qt::ItemIsUserCheckable;
            break;
        // A button cell gets no editor; GridDelegate::editorEvent handles its clicks.
        case GridEditType::Button:
        case GridEditType::None:
            break;
    }
    return f;
}

namespace {
// Copies only what the style sets, so styles can be laid over one another and a later one wins
// attribute by attribute.
void applyStyle(const GridFormatStyle* s, QColor& back, QColor& fore, std::optional<bool>& bold) {
    if (!s) return;
    if (s->backColor.isValid()) back = s->backColor;
    if (s->foreColor.isValid()) fore = s->foreColor;
    if (s->bold) bold = s->bold;
}
}  // namespace

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    auto dr = grid_->displayRow(index.row());
    int colIndex = index.column() + 1;
    const GridColumn& col = *grid_->columns_[static_cast<std::size_t>(index.column())];

    // Group lines belong to no item, so they are answered here and never reach the cell code
    // below.
    if (dr.kind == UnboundGrid::DisplayRow::GroupHeader || dr.kind == UnboundGrid::DisplayRow::GroupFooter) {
        const auto& group = grid_->groups_[static_cast<std::size_t>(dr.group)];
        if (role == Qt::FontRole) {
            QFont f = grid_->font();
            f.setBold(true);
            return f;
        }
        if (role == Qt::BackgroundRole) return QColor(0xEE, 0xEE, 0xEE);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(col.Alignment);
        if (role != Qt::DisplayRole) return {};
        if (dr.kind == UnboundGrid::DisplayRow::GroupHeader) {
            auto visible = grid_->visibleColumns();
            // The group's title appears once, in the column that is leftmost on screen at the
            // moment, even after the user has moved columns.
            if (visible.empty() || visible.front() != colIndex) return {};
            // A key found in the grouping column's value list is shown by its list text, otherwise
            // by the column's format, as in "City: Norte".
            const GridColumn& gc = *grid_->columns_[static_cast<std::size_t>(grid_->groupColumn_ - 1)];
            QString keyText = gc.HasValueList() && !gc.ValueListAsIs && gc.findValueListItem(group.key) >= 0
                                  ? gc.valueListText(gc.findValueListItem(group.key))
                                  : formatDisplayQ(group.key, gc.Format);
            return gc.Caption() + QStringLiteral(": ") + keyText;
        }
        if (!col.SumInGroupFooter) return {};
        double sum = 0;
        // The sum is taken at each paint from cell(), so it includes values still waiting in the
        // row buffer.
        for (int item : group.items) sum += grid_->cell(item, colIndex).toDouble();
        return formatDisplayQ(rt::Variant(sum), col.Format);
    }
    if (dr.kind == UnboundGrid::DisplayRow::None) return {};

    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // A check box cell shows only its tick; a text would appear beside it.
            if (col.EditType() == GridEditType::CheckBox) return {};
            return grid_->cellText(dr.item, colIndex);
        case Qt::CheckStateRole:
            if (col.EditType() != GridEditType::CheckBox) return {};
            return grid_->cell(dr.item, colIndex).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(col.Alignment);
        case Qt::BackgroundRole:
        case Qt::ForegroundRole:
        case Qt::FontRole: {
            // Three styles are laid over one another: odd or even row, then column, then the
            // single cell. A cell's fetched colour therefore beats the column's, which beats the
            // row's.
            QColor back, fore;
            std::optional<bool> bold;
            if (dr.kind == UnboundGrid::DisplayRow::Item) {
                // Parity goes by the item number, which starts at 1, so the first item is odd and
                // grouping does not change an item's stripe.
                const QString& rowStyle = (dr.item % 2 == 1) ? grid_->oddStyle_ : grid_->evenStyle_;
                if (!rowStyle.isEmpty()) applyStyle(grid_->formatStyle(rowStyle), back, fore, bold);
            }
            if (!col.CellStyle.isEmpty()) applyStyle(grid_->formatStyle(col.CellStyle), back, fore, bold);
            QString cellStyle = grid_->styleOf(dr.item, colIndex);
            if (!cellStyle.isEmpty()) applyStyle(grid_->formatStyle(cellStyle), back, fore, bold);
            if (role == Qt::BackgroundRole) return back.isValid() ? QVariant(back) : QVariant();
            if (role == Qt::ForegroundRole) {
                // The new row's text is grey unless a column style gives it a colour.
                if (!fore.isValid() && dr.kind == UnboundGrid::DisplayRow::NewRow) return QColor(Qt::gray);
                return fore.isValid() ? QVariant(fore) : QVariant();
            }
            if (!bold) return {};
            QFont f = grid_->font();
            f.setBold(*bold);
            return f;
        }
        default:
            return {};
    }
}

// Only ticks arrive here. Cell editors hand their values to userCommit from setModelData, so other
// roles are refused.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole) return false;
    bool checked = value.toInt() == Qt::Checked;
    return grid_->userToggleCheck(index, checked);
}

// ---------------------------------------------------------------------------------------------
// Delegate: the cell editors and the button cells.

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(UnboundGrid* g) : QStyledItemDelegate(g), grid_(g) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Forgets the editor only when it is the recorded one, so a late destruction of an old editor
    // does not hide a newer one.
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
        if (open_ == editor) open_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    QWidget* openEditor() const { return open_; }
    // Commits before closing, since commitData makes the view call setModelData, which needs the
    // editor's content. With commit false the typed value is dropped. Without an open editor this
    // does nothing, so callers need not check.
    void finish(bool commit) {
        QWidget* ed = open_;
        if (!ed) return;
        if (commit) emit commitData(ed);
        emit closeEditor(ed, QAbstractItemDelegate::NoHint);
        // The view may delete the closed editor later; clearing the pointer here makes EditMode
        // false at once.
        open_ = nullptr;
    }

private:
    // The new row counts as well as the items; a group line in a button column does not.
    bool isButton(const QModelIndex& index) const {
        if (!index.isValid()) return false;
        auto dr = grid_->displayRow(index.row());
        if (dr.kind != UnboundGrid::DisplayRow::Item && dr.kind != UnboundGrid::DisplayRow::NewRow) return false;
        return grid_->columns_[static_cast<std::size_t>(index.column())]->EditType() == GridEditType::Button;
    }
    UnboundGrid* grid_;
    // Mutable because createEditor and destroyEditor are const in Qt. QPointer turns null if the
    // widget is deleted by other means.
    mutable QPointer<QWidget> open_;
};

namespace {

// An editable drop-down whose text is not the shown text of its current entry: the user typed it.
bool typedIntoDropDown(const GridColumn& col, const QComboBox* combo) {
    if (!combo->isEditable()) return false;
    const int i = combo->currentIndex();
    // No current entry means that the text was typed. With "Norte" current and "Nor" in the field,
    // the comparison below also answers true.
    if (i < 0 || i >= col.valueListCount()) return true;
    const QString shown = col.ValueListAsIs ? qs(col.valueListValue(i).toString()) : col.valueListText(i);
    return combo->currentText() != shown;
}

}  // namespace

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    // Returning no widget tells the view to open no editor; the grid refuses this way for locked
    // cells or when the BeforeColEdit handler cancels.
    if (!grid_->userBeginEdit(index)) return nullptr;
    const GridColumn& col = *grid_->columns_[static_cast<std::size_t>(index.column())];
    QWidget* editor = nullptr;
    switch (col.EditType()) {
        case GridEditType::ValueList: {
            auto* combo = new QComboBox(parent);
            for (int i = 0; i < col.valueListCount(); ++i)
                combo->addItem(col.ValueListAsIs ? qs(col.valueListValue(i).toString()) : col.valueListText(i));
            // The handler below keeps the column's number and looks the column up on each pick,
            // instead of holding a reference to it.
            int colIndex = col.Index();
            // Only columns fed by a GridDropDown accept text outside the list; a plain value list
            // allows its own entries only.
            if (grid_->columnDropDown(colIndex)) {
                combo->setEditable(true);
                combo->setInsertPolicy(QComboBox::NoInsert);  // a typed text is the cell's, not the list's
            }
            // activated comes from the user's choice and not from setCurrentIndex, so filling the
            // editor is not taken for a pick.
            QObject::connect(combo, &QComboBox::activated, combo, [this, combo, colIndex](int i) {
                const GridColumn& c = *grid_->columns_[static_cast<std::size_t>(colIndex - 1)];
                if (i < 0 || i >= c.valueListCount()) return;
                grid_->userPicked(colIndex, c.valueListValue(i));
                // A pick ends the cell's edit.
                if (open_ == combo) {
                    // Reached only if the handlers of userPicked left this editor open; otherwise
                    // a closed editor would be committed again. The const_cast is needed because
                    // signals are not const.
                    auto* self = const_cast<GridDelegate*>(this);
                    emit self->commitData(combo);
                    emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
                }
            });
            editor = combo;
            break;
        }
        case GridEditType::Date: {
            auto* date = new QDateEdit(parent);
            date->setCalendarPopup(true);
            date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            editor = date;
            break;
        }
        // Serves the text editor. textEdited fires for typing but not for setText, so loading the
        // value raises no Change.
        default: {
            auto* line = new QLineEdit(parent);
            line->setFrame(false);
            QObject::connect(line, &QLineEdit::textEdited, line, [this](const QString&) { grid_->userChanged(); });
            editor = line;
            break;
        }
    }
    open_ = editor;
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The editor is filled once; later data changes of the row must not undo the user's typing.
    if (editor->property("gridFilled").toBool()) return;
    editor->setProperty("gridFilled", true);
    auto dr = grid_->displayRow(index.row());
    int colIndex = index.column() + 1;
    rt::Variant v = grid_->cell(dr.item, colIndex);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A text given by setEditText during BeforeColEdit replaces the stored value at the start
        // of the edit.
        line->setText(grid_->editText_ ? *grid_->editText_ : qs(v.toString()));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const GridColumn& col = *grid_->columns_[static_cast<std::size_t>(index.column())];
        // Keeps the loading of the value from firing the combo's signals.
        QSignalBlocker block(combo);
        // A value outside the list gives -1, that is no current entry; an editable drop-down then
        // shows the value as text.
        combo->setCurrentIndex(col.findValueListItem(v));
        if (combo->isEditable() && combo->currentIndex() < 0) combo->setEditText(qs(v.toString()));
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        // The value is loaded with signals blocked, and dateChanged is connected only afterwards,
        // so the first date raises no Change.
        QSignalBlocker block(date);
        auto dt = dateTimeFromVariant(v);
        date->setDate(dt ? dt->date() : QDate::currentDate());
        // One Change per new date: the editor may report the same date again while it re-reads its text.
        QObject::connect(date, &QDateEdit::dateChanged, date, [this, last = date->date()](const QDate& d) mutable {
            if (d == last) return;
            last = d;
            grid_->userChanged();
        });
    }
    // The replacement text is good for one edit, whatever kind of editor was opened.
    grid_->editText_.reset();
}

// Turns the editor's content into a value of the column's kind. An early return commits nothing,
// so the cell keeps its old value.
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    const GridColumn& col = *grid_->columns_[static_cast<std::size_t>(index.column())];
    rt::Variant value;
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (!grid_->parseTyped(col, line->text(), value)) return;
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Typed text goes through the column's parser; an entry of the list gives its stored
        // value, which may differ from the text shown.
        if (typedIntoDropDown(col, combo)) {
            if (!grid_->parseTyped(col, combo->currentText(), value)) return;
        } else {
            int i = combo->currentIndex();
            if (i < 0 || i >= col.valueListCount()) return;
            value = col.valueListValue(i);
        }
    } else if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        QDate d = date->date();
        // The serial is built from year, month and day, so the stored value has no time of day.
        value = rt::Variant::date(rt::DateSerial(d.year(), d.month(), d.day()));
    } else {
        return;
    }
    grid_->userCommit(index, value);
}

void GridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    if (!isButton(index)) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    QStyleOptionButton button;
    // One pixel is left free on each side, so the grid lines stay visible around the button.
    button.rect = option.rect.adjusted(1, 1, -1, -1);
    button.text = index.data(Qt::DisplayRole).toString();
    // A grid that takes no edit shows its line buttons disabled.
    button.state = QStyle::State_Raised;
    if (grid_->AllowEdit()) button.state |= QStyle::State_Enabled;
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, p, w);
}

// A button cell fires on release of the left button inside the cell, so dragging out before the
// release gives no click. Returning true marks the event as handled.
bool GridDelegate::editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (isButton(index)) {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (grid_->AllowEdit() && me->button() == Qt::LeftButton && option.rect.contains(me->position().toPoint()))
                emit grid_->ButtonClick(index.column() + 1);
            return true;
        }
        // The press is used up here so that the base class does not act on it; the click follows
        // at the release.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) return true;
    }
    return QStyledItemDelegate::editorEvent(e, model, option, index);
}

// ---------------------------------------------------------------------------------------------
// Selection: every move of the current cell passes here (keys, a click, code), so an open cell
// edit is committed while its own row is still the current one.

class GridSelection : public QItemSelectionModel {
public:
    GridSelection(QAbstractItemModel* model, UnboundGrid* g) : QItemSelectionModel(model, g), grid_(g) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        // Qt is given the index that commitBeforeMove returns and not the one asked for, because
        // the commit's handlers may have rebuilt the rows.
        QItemSelectionModel::setCurrentIndex(grid_->commitBeforeMove(index), command);
    }

private:
    UnboundGrid* grid_;
};

// ---------------------------------------------------------------------------------------------
// Grid

namespace {
// While one or more of these exist, the grid's own changes raise no SelectionChange, ColumnResize
// or CurrentCellChanged. A counter and not a flag, so that nested uses end correctly.
struct Quiet {
    explicit Quiet(int& n) : n_(n) { ++n_; }
    ~Quiet() { --n_; }
    int& n_;
};
}  // namespace

UnboundGrid::UnboundGrid(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), delegate_(new GridDelegate(this)) {
    setModel(model_);
    // setModel has already created a selection model, and replacing it does not delete it, so it
    // is deleted by hand after the swap.
    QItemSelectionModel* plain = selectionModel();
    setSelectionModel(new GridSelection(model_, this));
    delete plain;
    setItemDelegate(delegate_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);

    // Must follow the swap above, since the connection belongs to the selection model that is
    // current at this point.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (quiet_ == 0) emit SelectionChange();
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex&) { emit Click(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { emit DblClick(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int) {
        if (quiet_ == 0) emit ColumnResize(logical + 1);
    });
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Cell editors are descendants of the grid, so focus passing between the grid and its
        // editor counts as staying inside and raises neither GotFocus nor LostFocus.
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        bool wasIn = inside(old), isIn = inside(now);
        if (wasIn && !isIn) {
            // Leaving the grid for another control of the same window ends the row's edit; a
            // message box or another window taking the focus does not.
            if (now && now->window() == window() && !committing_) {
                // The editor is closed first, which moves its value into the row buffer; commitRow
                // then writes the row with that value in it.
                delegate_->finish(true);
                commitRow();
            }
            emit LostFocus();
        } else if (!wasIn && isIn) {
            emit GotFocus();
        }
    });
}

// QWidget's destructor hands the focus on, which signals focusChanged once this grid is only a
// QWidget: the watch ends first.
UnboundGrid::~UnboundGrid() { QObject::disconnect(focusWatch_); }

// The returned reference stays good while more columns are added, because each column is a
// separate object; clearColumns ends it.
GridColumn& UnboundGrid::addColumn(const QString& caption, const QString& key, GridEditType editType) {
    // The edit in progress is written while the row still has the old number of columns.
    delegate_->finish(true);
    commitRow();
    int index = columnCount() + 1;
    model_->resetBegin();
    columns_.push_back(std::unique_ptr<GridColumn>(new GridColumn(this, index, caption, key)));
    // Set directly and not through setEditType, which would announce changed data in the middle of
    // the model reset.
    columns_.back()->editType_ = editType;
    if (editType == GridEditType::Date) columns_.back()->DataType = GridDataType::Date;
    // Cached rows were read for fewer columns and would lack the new one.
    cache_.clear();
    model_->resetEnd();
    return *columns_.back();
}

GridColumn& UnboundGrid::column(int colIndex) {
    if (colIndex < 1 || colIndex > columnCount()) rt::raise(rt::err::SubscriptOutOfRange);
    return *columns_[static_cast<std::size_t>(colIndex - 1)];
}

const GridColumn& UnboundGrid::column(int colIndex) const {
    if (colIndex < 1 || colIndex > columnCount()) rt::raise(rt::err::SubscriptOutOfRange);
    return *columns_[static_cast<std::size_t>(colIndex - 1)];
}

// An unknown key gives null here, while column() raises an error for a bad number.
GridColumn* UnboundGrid::columnByKey(const QString& key) {
    int i = columnIndex(key);
    return i ? columns_[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

// Keys are compared without regard to case and the first match counts. 0 means not found, which is
// free because columns start at 1.
int UnboundGrid::columnIndex(const QString& key) const {
    if (key.isEmpty()) return 0;
    for (const auto& c : columns_)
        if (c->Key().compare(key, Qt::CaseInsensitive) == 0) return c->Index();
    return 0;
}

// Turns a place on screen into a column number, both from 1. With column 3 dragged to the front,
// position 1 gives 3. Hidden columns keep their position.
int UnboundGrid::columnIndexByPosition(int position) const {
    if (position < 1 || position > columnCount()) return 0;
    int logical = horizontalHeader()->logicalIndex(position - 1);
    return logical < 0 ? 0 : logical + 1;
}

// The inverse of columnIndexByPosition: with column 3 at the front it gives 1 for column 3. 0
// means that there is no such column.
int UnboundGrid::columnPosition(int colIndex) const {
    if (colIndex < 1 || colIndex > columnCount()) return 0;
    return horizontalHeader()->visualIndex(colIndex - 1) + 1;
}

// Pairs the values with the columns' keys; cells whose value is Empty are left out.
std::vector<std::pair<std::string, rt::Variant>> UnboundGrid::namedCells(const GridRowValues& values) const {
    std::vector<std::pair<std::string, rt::Variant>> cells;
    for (int c = 1; c <= columnCount(); ++c)
        if (!values.value(c).isEmpty()) cells.emplace_back(column(c).keyText(), values.value(c));
    return cells;
}

void UnboundGrid::setColumnPosition(int colIndex, int position) {
    if (colIndex < 1 || colIndex > columnCount() || position < 1 || position > columnCount()) return;
    Quiet q(quiet_);
    // moveSection takes screen places for both arguments, so the column is first looked up by
    // where it stands now.
    horizontalHeader()->moveSection(horizontalHeader()->visualIndex(colIndex - 1), position - 1);
}

// Drops the edit in progress instead of writing it. References obtained from column() or addColumn
// end here, and grouping is switched off because its column is gone.
void UnboundGrid::clearColumns() {
    delegate_->finish(false);
    discardBuffer();
    model_->resetBegin();
    columns_.clear();
    cache_.clear();
    groupColumn_ = 0;
    groups_.clear();
    groupRows_.clear();
    model_->resetEnd();
}

// A caption, an edit type or a list can alter the look of the whole column, so all cells and the
// header are announced.
void UnboundGrid::columnsChanged() { model_->changedAll(); }

// --- rows ---

UnboundGrid::DisplayRow UnboundGrid::displayRow(int r) const {
    DisplayRow d;
    if (r < 0) return d;
    // With grouping on, the lines come from the table that rebuildGroups made; there is no new row
    // in it.
    if (groupColumn_) {
        if (static_cast<std::size_t>(r) < groupRows_.size()) return groupRows_[static_cast<std::size_t>(r)];
        return d;
    }
    if (r < itemCount_) {
        d.kind = DisplayRow::Item;
        d.item = r + 1;
    } else if (allowAddNew_ && r == itemCount_) {
        d.kind = DisplayRow::NewRow;
        d.item = itemCount_ + 1;
    }
    return d;
}

// The inverse of displayRow for items and the new row. -1 means that the item has no line, which
// callers pass on or test.
int UnboundGrid::displayRowOfItem(int item) const {
    if (groupColumn_) {
        for (std::size_t i = 0; i < groupRows_.size(); ++i)
            if (groupRows_[i].kind == DisplayRow::Item && groupRows_[i].item == item) return static_cast<int>(i);
        return -1;
    }
    if (item >= 1 && item <= itemCount_) return item - 1;
    if (allowAddNew_ && item == itemCount_ + 1) return itemCount_;
    return -1;
}

int UnboundGrid::displayRowCount() const {
    if (groupColumn_) return static_cast<int>(groupRows_.size());
    return itemCount_ + (allowAddNew_ ? 1 : 0);
}

// Does not count the new row, unlike displayRowCount. With grouping on it counts the group headers
// and footers too.
int UnboundGrid::RowCount() const {
    if (groupColumn_) return static_cast<int>(groupRows_.size());
    return itemCount_;
}

GridRowValues UnboundGrid::newRowDefaults() const {
    GridRowValues v(columnCount());
    for (const auto& c : columns_) v.setValue(c->Index(), c->DefaultValue);
    return v;
}

// Asks the owner for a row once and keeps it until the cache drops it, so painting does not repeat
// UnboundRead. With a row source only the cell styles are fetched here; the values come from the
// source.
const UnboundGrid::CachedRow& UnboundGrid::cachedRow(int item) const {
    auto f = cache_.find(item);
    if (f != cache_.end()) return f->second;
    CachedRow row;
    row.values = GridRowValues(columnCount());
    // Painting reaches this through const methods, but signals are not const.
    auto* self = const_cast<UnboundGrid*>(this);
    if (item >= 1 && item <= itemCount_) {
        if (!source_) emit self->UnboundRead(item, row.values);
        // The handler receives the row by reference and may leave it shorter; it is widened again
        // to cover all columns.
        if (row.values.count() < columnCount()) row.values.resize(columnCount());
        if (fetchCellStyles_) {
            row.styles.resize(static_cast<std::size_t>(columnCount()));
            for (int c = 1; c <= columnCount(); ++c)
                emit self->FetchCellStyle(item, c, row.styles[static_cast<std::size_t>(c - 1)]);
        }
    }
    // Stored only after the handlers have run. If one of them made the grid cache the same item
    // meanwhile, emplace keeps that entry.
    return cache_.emplace(item, std::move(row)).first->second;
}

// The row being edited comes first, so unwritten values are shown; then the new row's defaults,
// then the cache.
const GridRowValues& UnboundGrid::rowValues(int item) const {
    if (buffer_.item != 0 && buffer_.item == item) return buffer_.values;
    if (allowAddNew_ && !groupColumn_ && item == itemCount_ + 1) {
        // Kept static so that the returned reference stays valid. The next request for the new row
        // overwrites it, so copy what must last.
        static thread_local GridRowValues defaults;
        defaults = newRowDefaults();
        return defaults;
    }
    return cachedRow(item).values;
}

rt::Variant UnboundGrid::cell(int item, int colIndex) const {
    if (!sourceRow(item) || (buffer_.item != 0 && buffer_.item == item)) return rowValues(item).value(colIndex);
    // During BeforeColUpdate on a source row the handler sees the new value here although the
    // source does not have it yet.
    if (pending_.item == item && pending_.colIndex == colIndex) return pending_.value;
    if (colIndex < 1 || colIndex > columnCount()) return {};
    // Source rows are asked at each read and never cached, so a repaint is enough to show a change
    // in the source.
    return source_->cellValue(item, colIndex, columns_[static_cast<std::size_t>(colIndex - 1)]->keyText());
}

// The open edit is written to the old source before the switch. The grid keeps the pointer, so the
// source must live as long as it is set; nullptr goes back to the events.
void UnboundGrid::setRowSource(GridRowSource* source) {
    delegate_->finish(true);
    commitRow();
    source_ = source;
    resetModel();
}

// Styles come with the cached row, so the first request can also raise UnboundRead for that item.
QString UnboundGrid::styleOf(int item, int colIndex) const {
    if (!fetchCellStyles_ || item < 1 || item > itemCount_) return {};
    const CachedRow& row = cachedRow(item);
    if (colIndex < 1 || static_cast<std::size_t>(colIndex) > row.styles.size()) return {};
    return row.styles[static_cast<std::size_t>(colIndex - 1)];
}

// A fixed button text wins, then the list text of the value, then the column's format. A value
// missing from the list is therefore shown formatted and not blank.
QString UnboundGrid::cellText(int item, int colIndex) const {
    const GridColumn& col = *columns_[static_cast<std::size_t>(colIndex - 1)];
    const rt::Variant v = cell(item, colIndex);
    if (col.EditType() == GridEditType::Button && !col.ButtonText.isEmpty()) return col.ButtonText;
    if (col.HasValueList() && !col.ValueListAsIs) {
        int i = col.findValueListItem(v);
        if (i >= 0) return col.valueListText(i);
    }
    return formatDisplayQ(v, col.Format);
}

// Only one row is buffered at a time, so starting on another row first writes the one before.
void UnboundGrid::ensureBuffer(int item) {
    if (buffer_.item == item) return;
    if (buffer_.item != 0) commitRow();
    // The values are fetched before buffer_.item is set, because from then on rowValues would
    // answer with the buffer itself.
    GridRowValues values = rowValues(item);
    buffer_.item = item;
    buffer_.values = std::move(values);
    buffer_.values.resize(std::max(buffer_.values.count(), columnCount()));
    buffer_.dirty = false;
}

void UnboundGrid::discardBuffer() {
    int item = buffer_.item;
    // Emptied before the repaint is announced, so that the line shows its stored values again.
    buffer_ = RowBuffer{};
    if (item) rowDataChanged(item);
}

void UnboundGrid::commitRow() {
    if (buffer_.item == 0) return;
    // The buffer is taken out before the events are raised, so a handler that calls Update or
    // moves the current cell finds nothing left to write and does not write the row twice.
    RowBuffer b = std::move(buffer_);
    buffer_ = RowBuffer{};
    // Nothing was changed in the row, so no event is raised.
    if (!b.dirty) {
        rowDataChanged(b.item);
        return;
    }
    bool isNew = allowAddNew_ && !groupColumn_ && b.item == itemCount_ + 1;
    if (isNew) {
        // setItemCount raises this number even when the count stays the same, which makes it a
        // surer sign than comparing counts.
        int generation = itemCountGeneration_;
        emit UnboundAdd(b.values);
        // The handler may have set ItemCount itself; the grid then shows what it was told.
        if (generation != itemCountGeneration_) return;
        int newLine = displayRowCount();
        model_->insertBegin(newLine, newLine);
        ++itemCount_;
        // An entry may have been cached under this number before the item existed.
        cache_.erase(itemCount_);
        model_->insertEnd();
        rowDataChanged(itemCount_);
        return;
    }
    emit UnboundWrite(b.item, b.values);
    // Dropped so that the next paint reads the row again and shows what the owner really stored.
    cache_.erase(b.item);
    // The edit may have changed the grouping value, so the row may belong under another header.
    if (groupColumn_)
        rebuildGroups();
    else
        rowDataChanged(b.item);
}

void UnboundGrid::closeOpenEditor(bool commit) { delegate_->finish(commit); }

void UnboundGrid::Update() {
    delegate_->finish(true);
    commitRow();
}

// Rebuilds the model and puts the current cell back. A model reset loses it, so it is remembered
// by item number and column and restored without raising events.
void UnboundGrid::resetModel() {
    Quiet q(quiet_);
    QModelIndex cur = currentIndex();
    int curItem = cur.isValid() ? displayRow(cur.row()).item : 0;
    int curCol = cur.isValid() ? cur.column() : -1;
    model_->resetBegin();
    cache_.clear();
    if (groupColumn_) {
        groups_.clear();
        // The grid reports no lines while the reset runs; rebuildGroups then brings the grouped
        // lines in as a layout change.
        groupRows_.clear();
    }
    model_->resetEnd();
    if (groupColumn_) rebuildGroups();
    if (curItem > 0 && curCol >= 0) {
        // An item number past the end goes to the last item: current item 9 with 5 left lands on
        // 5. With no items at all, the new row is chosen if there is one.
        int r = displayRowOfItem(std::min(curItem, std::max(1, itemCount_)));
        if (r >= 0)
            selectionModel()->setCurrentIndex(model_->index(r, curCol),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// The open edit is written first, while the old count still tells an existing row from the new
// one. Negative counts become 0.
void UnboundGrid::setItemCount(int n) {
    if (n < 0) n = 0;
    delegate_->finish(true);
    commitRow();
    itemCount_ = n;
    ++itemCountGeneration_;
    // An edit waiting in sourceCommit loses its cell here, and that is how sourceCommit notices
    // that the rows have moved.
    pending_ = PendingCell{};
    resetModel();
}

// Reads the rows again without changing their number. With grouping on, the groups are also
// rebuilt, since the keys may differ.
void UnboundGrid::refetch() {
    delegate_->finish(true);
    commitRow();
    cache_.clear();
    if (groupColumn_) {
        resetModel();
        return;
    }
    if (!redraw_) {
        // With redraw off, changes are only noted; setRedraw(true) announces them together.
        heldChanges_ = true;
        return;
    }
    model_->changedAll();
}

void UnboundGrid::rowDataChanged(int item) {
    if (!redraw_) {
        heldChanges_ = true;
        return;
    }
    model_->changedRow(displayRowOfItem(item));
}

void UnboundGrid::cellDataChanged(int item, int colIndex) {
    if (!redraw_) {
        heldChanges_ = true;
        return;
    }
    model_->changedCell(displayRowOfItem(item), colIndex - 1);
}

void UnboundGrid::rebuildGroups() {
    if (!groupColumn_) return;
    // Qt's persistent indexes, such as the current cell and the selection, hold line numbers. What
    // each line shows is noted before the regrouping, so that they can follow their items
    // afterwards.
    QModelIndexList persistent = model_->persistent();
    std::vector<DisplayRow> before;
    for (const auto& p : persistent) before.push_back(displayRow(p.row()));
    model_->layoutBegin();
    std::vector<Group> groups;
    for (int item = 1; item <= itemCount_; ++item) {
        // For event rows the key is read from the cache and not from the edit buffer, so a row
        // does not change group until it is written.
        const rt::Variant key = source_ ? cell(item, groupColumn_) : cachedRow(item).values.value(groupColumn_);
        // Groups are matched with sameValue, so 5 and "5" share a group, and so do Null and "".
        auto found = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return sameValue(g.key, key); });
        if (found == groups.end()) {
            groups.push_back(Group{key, {item}});
        } else {
            found->items.push_back(item);
        }
    }
    // Keys that cannot be compared are ordered by their text. The sort is stable, so groups that
    // compare equal keep the order in which they first appeared.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        try {
            return rt::compare(a.key, b.key) < 0;
        } catch (...) {
            return a.key.toString() < b.key.toString();
        }
    });
    groups_ = std::move(groups);
    groupRows_.clear();
    // Each group gives a header, its items and a footer: groups of 2 and 1 items make 7 lines.
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        groupRows_.push_back(DisplayRow{DisplayRow::GroupHeader, 0, static_cast<int>(g)});
        for (int item : groups_[g].items) groupRows_.push_back(DisplayRow{DisplayRow::Item, item, static_cast<int>(g)});
        groupRows_.push_back(DisplayRow{DisplayRow::GroupFooter, 0, static_cast<int>(g)});
    }
    for (int i = 0; i < persistent.size(); ++i) {
        const DisplayRow& d = before[static_cast<std::size_t>(i)];
        int r = -1;
        if (d.kind == DisplayRow::Item) {
            r = displayRowOfItem(d.item);
        } else if (d.kind == DisplayRow::GroupHeader || d.kind == DisplayRow::GroupFooter) {
            for (std::size_t k = 0; k < groupRows_.size(); ++k)
                if (groupRows_[k].kind == d.kind && groupRows_[k].group == d.group) r = static_cast<int>(k);
        }
        // An index whose line is gone becomes invalid instead of pointing at another item.
        model_->movePersistent(persistent[i], r >= 0 ? model_->index(r, persistent[i].column()) : QModelIndex());
    }
    model_->layoutEnd();
}

// 0 turns grouping off, and so does a number outside the columns. The edit is written first
// because the new row disappears under grouping.
void UnboundGrid::setGroupColumn(int colIndex) {
    if (colIndex < 0 || colIndex > columnCount()) colIndex = 0;
    delegate_->finish(true);
    commitRow();
    groupColumn_ = colIndex;
    resetModel();
}

// The row is an item number, not a line number. The result is the sum for the group that holds it,
// and 0 without grouping or for an unknown item.
double UnboundGrid::groupSum(int row, int colIndex) const {
    if (!groupColumn_) return 0;
    for (const auto& g : groups_) {
        if (std::find(g.items.begin(), g.items.end(), row) == g.items.end()) continue;
        double sum = 0;
        for (int item : g.items) sum += cell(item, colIndex).toDouble();
        return sum;
    }
    return 0;
}

// --- current cell ---

int UnboundGrid::Row() const {
    QModelIndex cur = currentIndex();
    if (!cur.isValid()) return 0;
    DisplayRow d = displayRow(cur.row());
    return (d.kind == DisplayRow::Item || d.kind == DisplayRow::NewRow) ? d.item : 0;
}

// Keeps the current column, or takes the first visible one when there is none. An item without a
// line is ignored.
void UnboundGrid::setRow(int row) {
    int r = displayRowOfItem(row);
    if (r < 0) return;
    int col = currentIndex().isValid() ? currentIndex().column() : -1;
    if (col < 0) {
        auto visible = visibleColumns();
        col = visible.empty() ? 0 : visible.front() - 1;
    }
    setCurrentIndex(model_->index(r, col));
}

// Gives the place on screen, which changes when the user drags columns; currentColumnIndex gives
// the fixed column number.
int UnboundGrid::Col() const {
    QModelIndex cur = currentIndex();
    return cur.isValid() ? horizontalHeader()->visualIndex(cur.column()) + 1 : 0;
}

void UnboundGrid::setCol(int position) {
    int colIndex = columnIndexByPosition(position);
    if (!colIndex) return;
    int r = currentIndex().isValid() ? currentIndex().row() : 0;
    if (r >= displayRowCount()) return;
    setCurrentIndex(model_->index(r, colIndex - 1));
}

int UnboundGrid::currentColumnIndex() const {
    QModelIndex cur = currentIndex();
    return cur.isValid() ? cur.column() + 1 : 0;
}

bool UnboundGrid::isNewRowCurrent() const {
    QModelIndex cur = currentIndex();
    return cur.isValid() && displayRow(cur.row()).kind == DisplayRow::NewRow;
}

QModelIndex UnboundGrid::commitBeforeMove(const QModelIndex& target) {
    // A move made by the edit's own handlers goes as they ask.
    if (!delegate_->openEditor() || committing_ || target == currentIndex()) return target;
    // A persistent index follows its cell when the commit inserts lines or regroups, and turns
    // invalid when the model is reset.
    const QPersistentModelIndex kept(target);
    const int row = target.row(), col = target.column();
    delegate_->finish(true);
    if (kept.isValid() || !target.isValid()) return kept;
    // The handlers built the rows anew: the same place, when it is still there.
    if (row < model_->rowCount() && col < model_->columnCount()) return model_->index(row, col);
    return {};
}

void UnboundGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // An open editor was committed before the move (GridSelection).
    QTableView::currentChanged(current, previous);
    int prevItem = previous.isValid() ? displayRow(previous.row()).item : 0;
    int prevCol = previous.isValid() ? horizontalHeader()->visualIndex(previous.column()) + 1 : 0;
    // Leaving the row writes it, while a move within the same row keeps the buffer. During a
    // running commit nothing is written, since the handler's own moves must not start a second
    // one.
    if (buffer_.item != 0 && !committing_) {
        int curItem = current.isValid() ? displayRow(current.row()).item : 0;
        if (curItem != buffer_.item) commitRow();
    }
    if (quiet_ == 0) emit CurrentCellChanged(prevItem, prevCol);
}

rt::Variant UnboundGrid::Value(int colIndex) const {
    int item = Row();
    if (!item) return {};
    return cell(item, colIndex);
}

// Sets a value from code without BeforeColUpdate or ColumnUpdated. On event rows it waits in the
// buffer until the row is left or Update is called; on source rows it is handed over at once.
void UnboundGrid::setValue(int colIndex, const rt::Variant& v) {
    int item = Row();
    if (!item) rt::raise(rt::err::InvalidProcedureCall, "No hay un renglón actual");
    if (colIndex < 1 || colIndex > columnCount()) rt::raise(rt::err::SubscriptOutOfRange);
    if (sourceRow(item)) {
        // Within BeforeColUpdate this replaces the value about to be stored, so a handler can
        // correct what the user typed.
        if (pending_.item == item && pending_.colIndex == colIndex)
            pending_.value = v;
        else
            source_->setCellValue(item, colIndex, columns_[static_cast<std::size_t>(colIndex - 1)]->keyText(), v);
        cellDataChanged(item, colIndex);
        return;
    }
    ensureBuffer(item);
    buffer_.values.setValue(colIndex, v);
    buffer_.dirty = true;
    cellDataChanged(item, colIndex);
}

rt::Variant UnboundGrid::value(int row, int colIndex) const {
    // The new row may be read too, one past the item count, but not under grouping, where it does
    // not exist.
    if (row < 1 || row > itemCount_ + ((allowAddNew_ && !groupColumn_) ? 1 : 0)) return {};
    return cell(row, colIndex);
}

bool UnboundGrid::EditMode() const { return delegate_->openEditor() != nullptr; }

// Null also when the open editor is a list or a date.
QLineEdit* UnboundGrid::cellEditor() const { return qobject_cast<QLineEdit*>(delegate_->openEditor()); }

// Meant for a BeforeColEdit handler: userBeginEdit clears the text just before that event, so one
// set earlier has no effect.
void UnboundGrid::setEditText(const QString& text) { editText_ = text; }

void UnboundGrid::CancelEdit() { delegate_->finish(false); }

void UnboundGrid::setAllowAddNew(bool on) {
    if (on == allowAddNew_) return;
    // The buffer is settled before the switch, because commitRow recognises a new row by
    // allowAddNew_.
    delegate_->finish(true);
    commitRow();
    allowAddNew_ = on;
    resetModel();
}

void UnboundGrid::setMultiSelect(bool on) {
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void UnboundGrid::setRowHeaders(bool on) { verticalHeader()->setVisible(on); }

// At 96 dpi a height of 300 twips gives 20 pixels.
void UnboundGrid::setRowHeightTwips(int twips) {
    int dpi = logicalDpiY() > 0 ? logicalDpiY() : static_cast<int>(kDefaultDpi);
    verticalHeader()->setDefaultSectionSize(twipsToPixels(twips, dpi));
}

void UnboundGrid::setHeaderHeightTwips(int twips) {
    int dpi = logicalDpiY() > 0 ? logicalDpiY() : static_cast<int>(kDefaultDpi);
    horizontalHeader()->setFixedHeight(twipsToPixels(twips, dpi));
}

std::vector<int> UnboundGrid::SelectedItems() const {
    // Selecting a row yields one index per cell; the set reduces them to one number per item, in
    // rising order.
    std::set<int> items;
    for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
        DisplayRow d = displayRow(i.row());
        if (d.kind == DisplayRow::Item) items.insert(d.item);
    }
    // Without a selected item the current row counts as selected, so Delete works on the row under
    // the cursor.
    if (items.empty()) {
        QModelIndex cur = currentIndex();
        if (cur.isValid()) {
            DisplayRow d = displayRow(cur.row());
            if (d.kind == DisplayRow::Item) items.insert(d.item);
        }
    }
    return {items.begin(), items.end()};
}

// Removes the selected rows through events: BeforeDelete may cancel, UnboundDelete comes once per
// row, and AfterDelete follows before the grid shrinks.
void UnboundGrid::Delete() {
    if (!allowDelete_) return;
    std::vector<int> rows = SelectedItems();
    if (rows.empty()) return;
    delegate_->finish(true);
    // Edits to a row that is about to go are dropped, while those of another row are written
    // first. This happens before BeforeDelete, so a cancelled delete does not bring dropped edits
    // back.
    if (buffer_.item != 0 && std::find(rows.begin(), rows.end(), buffer_.item) != rows.end())
        discardBuffer();
    else
        commitRow();
    bool cancel = false;
    emit BeforeDelete(cancel);
    if (cancel) return;
    // From the highest number down, so that removing row 7 does not renumber row 3 before its
    // turn.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows) emit UnboundDelete(r);
    int generation = itemCountGeneration_;
    // With 10 items and 3 rows deleted this is 7; it is used only when the AfterDelete handler
    // sets no count itself.
    int expected = std::max(0, itemCount_ - static_cast<int>(rows.size()));
    emit AfterDelete();
    // AfterDelete may have set ItemCount itself.
    if (generation == itemCountGeneration_) {
        itemCount_ = expected;
        ++itemCountGeneration_;
        resetModel();
    }
}

void UnboundGrid::keyPressEvent(QKeyEvent* e) {
    int code = e->key();
    int shift = 0;
    // Builds the modifier mask passed to KeyDown: Shift 1, Ctrl 2, Alt 4, so Ctrl+Shift gives 3.
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    emit KeyDown(code, shift);
    // The handler swallows a key by setting the code to 0; neither the grid nor Qt then acts on
    // it.
    if (code == 0) {
        e->accept();
        return;
    }
    // While a cell is being edited the key belongs to the text, so rows are deleted only outside
    // an edit.
    if (code == Qt::Key_Delete && allowDelete_ && !EditMode()) {
        Delete();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

void UnboundGrid::setRedraw(bool on) {
    if (on == redraw_) return;
    redraw_ = on;
    if (!on) {
        setUpdatesEnabled(false);
        return;
    }
    // However many changes were held back, a single announcement covers them.
    if (heldChanges_) {
        heldChanges_ = false;
        model_->changedAll();
    }
    setUpdatesEnabled(true);
    viewport()->update();
}

// Creates the style when the name is new and otherwise returns the existing one, so a second call
// with the same name changes that style.
GridFormatStyle& UnboundGrid::addFormatStyle(const QString& name) { return styles_[name]; }

const GridFormatStyle* UnboundGrid::formatStyle(const QString& name) const {
    auto f = styles_.find(name);
    return f == styles_.end() ? nullptr : &f->second;
}

void UnboundGrid::setRowStyles(const QString& odd, const QString& even) {
    oddStyle_ = odd;
    evenStyle_ = even;
    if (redraw_) model_->changedAll();
}

// Column numbers from left to right as they stand on screen, without the hidden ones.
std::vector<int> UnboundGrid::visibleColumns() const {
    std::vector<int> out;
    for (int v = 0; v < columnCount(); ++v) {
        int logical = horizontalHeader()->logicalIndex(v);
        if (logical >= 0 && !isColumnHidden(logical)) out.push_back(logical + 1);
    }
    return out;
}

QString UnboundGrid::columnCaption(int colIndex) const {
    if (colIndex < 1 || colIndex > columnCount()) return {};
    return columns_[static_cast<std::size_t>(colIndex - 1)]->Caption();
}

// The text of a cell for use outside the grid. A check box gives True or False, since its display
// text is empty.
QString UnboundGrid::formattedValue(int row, int colIndex) const {
    if (colIndex < 1 || colIndex > columnCount()) return {};
    if (row < 1 || row > itemCount_ + ((allowAddNew_ && !groupColumn_) ? 1 : 0)) return {};
    const GridColumn& col = *columns_[static_cast<std::size_t>(colIndex - 1)];
    if (col.EditType() == GridEditType::CheckBox)
        return cell(row, colIndex).toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return cellText(row, colIndex);
}

QRect UnboundGrid::currentCellRect() const { return visualRect(currentIndex()); }

QModelIndex UnboundGrid::indexOf(int item, int colIndex) const {
    int r = displayRowOfItem(item);
    if (r < 0 || colIndex < 1 || colIndex > columnCount()) return {};
    return model_->index(r, colIndex - 1);
}

// --- the user's actions ---

bool UnboundGrid::userBeginEdit(const QModelIndex& index) {
    // Cleared before the event, so that only a text set by this edit's own handler reaches the
    // editor.
    editText_.reset();
    if (!index.isValid() || !allowEdit_) return false;
    DisplayRow d = displayRow(index.row());
    if (d.kind != DisplayRow::Item && d.kind != DisplayRow::NewRow) return false;
    const GridColumn& col = *columns_[static_cast<std::size_t>(index.column())];
    // Check boxes change through userToggleCheck and buttons fire from the delegate, so neither
    // opens an editor.
    if (col.EditType() == GridEditType::None || col.EditType() == GridEditType::CheckBox ||
        col.EditType() == GridEditType::Button)
        return false;
    bool cancel = false;
    emit BeforeColEdit(col.Index(), cancel);
    if (cancel) {
        editText_.reset();
        return false;
    }
    return true;
}

void UnboundGrid::userChanged() { emit Change(); }

// Change comes first and ListValueChosen second, both before the value is committed to the cell.
void UnboundGrid::userPicked(int colIndex, const rt::Variant& value) {
    emit Change();
    emit ListValueChosen(colIndex, value);
}

// Raises the same events as an edit in an editor, in the same order. True means that the click was
// handled, even if BeforeColUpdate then rejects the value.
bool UnboundGrid::userToggleCheck(const QModelIndex& index, bool checked) {
    if (!index.isValid() || !allowEdit_) return false;
    DisplayRow d = displayRow(index.row());
    if (d.kind != DisplayRow::Item && d.kind != DisplayRow::NewRow) return false;
    int colIndex = index.column() + 1;
    bool cancel = false;
    emit BeforeColEdit(colIndex, cancel);
    editText_.reset();
    if (cancel) return false;
    emit Change();
    userCommit(index, rt::Variant(checked));
    return true;
}

// Takes a finished edit into the row: the value goes into the buffer, BeforeColUpdate may reject
// it, and ColumnUpdated confirms it. The row itself is written later by commitRow.
void UnboundGrid::userCommit(const QModelIndex& index, const rt::Variant& newValue) {
    DisplayRow d = displayRow(index.row());
    if (d.kind != DisplayRow::Item && d.kind != DisplayRow::NewRow) return;
    int item = d.item;
    int colIndex = index.column() + 1;
    if (sourceRow(item)) {
        sourceCommit(item, colIndex, newValue);
        return;
    }
    ensureBuffer(item);
    rt::Variant old = buffer_.values.value(colIndex);
    // Opening and closing an editor without a real change raises no events and does not mark the
    // row.
    if (sameValue(old, newValue)) return;
    // Stored before the event, so that the handler reads the new value from the grid and gets the
    // old one as an argument.
    buffer_.values.setValue(colIndex, newValue);
    bool cancel = false;
    // While this is set, the focus watch, currentChanged and commitBeforeMove start no further
    // commit, so a handler may show a message or move the cell. The guard below clears it on each
    // way out, exceptions included.
    committing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{committing_};
    emit BeforeColUpdate(item, colIndex, old, cancel);
    if (buffer_.item != item) return;  // the handler moved the grid away
    if (cancel) {
        // Only this cell goes back. The dirty mark is left alone, since earlier edits of the row
        // may still need writing.
        buffer_.values.setValue(colIndex, old);
        rowDataChanged(item);
        return;
    }
    // Set before ColumnUpdated, so that a handler calling Update really writes the row.
    buffer_.dirty = true;
    emit ColumnUpdated(colIndex);
    rowDataChanged(item);
}

// The counterpart of userCommit for source rows, with no row buffer: the value waits in pending_
// during BeforeColUpdate and then goes straight to the source.
void UnboundGrid::sourceCommit(int item, int colIndex, const rt::Variant& newValue) {
    const rt::Variant old = cell(item, colIndex);
    if (sameValue(old, newValue)) return;
    pending_ = PendingCell{item, colIndex, newValue};
    bool cancel = false;
    committing_ = true;
    struct Done {
        bool& flag;
        PendingCell& pending;
        ~Done() {
            flag = false;
            pending = PendingCell{};
        }
    } done{committing_, pending_};
    emit BeforeColUpdate(item, colIndex, old, cancel);
    // The handler moved the rows away: the edit has no row left.
    if (pending_.item != item || !sourceRow(item)) return;
    // Taken from pending_ and not from newValue, because the handler may have replaced it through
    // setValue.
    const rt::Variant value = std::move(pending_.value);
    pending_ = PendingCell{};
    // A source that answers false has refused the value; the repaint then shows what it still
    // holds, just as after a cancel.
    if (cancel ||
        !source_->setCellValue(item, colIndex, columns_[static_cast<std::size_t>(colIndex - 1)]->keyText(), value)) {
        rowDataChanged(item);
        return;
    }
    emit ColumnUpdated(colIndex);
    rowDataChanged(item);
}

// Turns typed text into a value of the column's kind. False means that nothing is to be committed.
// An empty number or date becomes Null, while text is kept with its spaces.
bool UnboundGrid::parseTyped(const GridColumn& col, const QString& text, rt::Variant& out) {
    QString t = text.trimmed();
    switch (col.DataType) {
        case GridDataType::Text:
            out = rt::Variant(text.toStdString());
            return true;
        case GridDataType::Number: {
            if (t.isEmpty()) {
                out = rt::Variant::null();
                return true;
            }
            QString cleaned = t;
            // Strips the marks a display format may add: "$1,250.50" reads as 1250.5, and "15%"
            // reads as 15, not 0.15.
            cleaned.remove(QLatin1Char(',')).remove(QLatin1Char('$')).remove(QLatin1Char('%')).remove(QLatin1Char(' '));
            double d = 0;
            if (rt::parseNumber(cleaned.toStdString(), d)) {
                out = rt::Variant(d);
                return true;
            }
            break;
        }
        case GridDataType::Date: {
            if (t.isEmpty()) {
                out = rt::Variant::null();
                return true;
            }
            double serial = 0;
            if (rt::parseDate(t.toStdString(), serial)) {
                out = rt::Variant::date(serial);
                return true;
            }
            break;
        }
    }
    // Not a value of the column's kind: the edit is dropped and the owner may silence the message.
    bool show = true;
    emit Error(rt::err::TypeMismatch, show);
    if (show) showExclamation("El valor capturado no es válido para esta columna.", "Captura");
    return false;
}

// ---- Drop-down list columns ------------------------------------------------------------------

void UnboundGrid::setColumnDropDown(int colIndex, GridDropDown* list) {
    GridColumn& col = column(colIndex);
    if (auto old = dropDowns_.find(colIndex); old != dropDowns_.end() && old->second)
        disconnect(old->second, &GridDropDown::Fetched, this, nullptr);
    if (!list) {
        dropDowns_.erase(colIndex);
        return;
    }
    dropDowns_[colIndex] = list;
    // The column must use the list editor; createEditor makes it editable because a drop-down is
    // registered for it.
    col.setEditType(GridEditType::ValueList);
    connect(list, &GridDropDown::Fetched, this, [this, colIndex] { fillFromDropDown(colIndex); });
    fillFromDropDown(colIndex);
}

// May be null even for a registered column, so callers test the result.
GridDropDown* UnboundGrid::columnDropDown(int colIndex) const {
    const auto it = dropDowns_.find(colIndex);
    return it == dropDowns_.end() ? nullptr : it->second.data();
}

void UnboundGrid::fillFromDropDown(int colIndex) {
    GridDropDown* list = columnDropDown(colIndex);
    if (!list || colIndex < 1 || colIndex > columnCount()) return;
    GridColumn& col = column(colIndex);
    col.clearValueList();
    // Without a ListField the bound column serves as both value and text.
    const QString shown = list->ListField.isEmpty() ? list->BoundColumn : list->ListField;
    for (int i = 0; i < list->rowCount(); ++i)
        col.addValueListItem(list->value(i, list->BoundColumn), qs(list->value(i, shown).toString()));
    // When value and text are the same column, cells and editor show the value itself and the list
    // is not searched for a text.
    col.ValueListAsIs = shown.compare(list->BoundColumn, Qt::CaseInsensitive) == 0;
    // Rows are read again and repainted, since the texts of stored values may have changed with
    // the list.
    cache_.clear();
    model_->changedAll();
}

}  // namespace ui
