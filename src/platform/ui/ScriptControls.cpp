/*
 * Lets a script drive and read the controls of a Qt window by textual names. parseControlName
 * splits a name into its parts and findScriptControl finds the widget under a root; entering,
 * typing and pressing go through enabledControl, which refuses what a person could not use, while
 * reading works on hidden and disabled controls too. Input is replayed with the signals, focus
 * events and keys a person would cause, so that the form's own handlers run. Failures are thrown
 * as ScriptError carrying the name's text. settleEvents lets the work that an action posted or put
 * on a timer run out.
 */
#include "platform/ui/ScriptControls.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>

#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace ui {

namespace {

// Accepts a leading digit too. The cast is needed because isalnum is undefined for negative char
// values, which bytes of non-ASCII text can be.
bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// At most nine digits, so the largest value is 999999999 and std::stoi on an accepted text cannot
// overflow an int.
bool isNumber(std::string_view s) {
    return !s.empty() && s.size() < 10 &&
           std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Being noreturn, it may end a function that has to return a value, as in findScriptControl.
[[noreturn]] void fail(const std::string& what, const ControlName& name) { throw ScriptError(what + ": " + name.text); }

// A whole name "Control(INDEX)" or "Control".
bool validControlPart(std::string_view s) {
    const std::size_t open = s.find('(');
    if (open == std::string_view::npos) return isIdentifier(s);
    // For "Frame(3)" open is 5, so the name is "Frame" and the index is the single character "3".
    // The test for the closing parenthesis must come first: for "Frame(" the length s.size() -
    // open - 2 would wrap around.
    return s.back() == ')' && isIdentifier(s.substr(0, open)) && isNumber(s.substr(open + 1, s.size() - open - 2));
}

// A person's focus on the control, then leaving it: the focus events a form's validation hangs on.
void focusAndLeave(QWidget* w) {
    // The events are sent straight to the widget, so its handlers run but the application's focus
    // widget does not change.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &in);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(w, &out);
}

// Delivered to the given widget at once, whether or not it holds the focus.
void pressKey(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

void typeInto(QLineEdit* edit, const QString& text) {
    // With everything selected, insert replaces the old text, and an empty text clears the field.
    // setText would not emit textEdited, so handlers that listen for a person's typing would not
    // run.
    edit->selectAll();
    edit->insert(text);  // textEdited and textChanged, as typing gives them
}

// Leaves on untouched when the value is none of the accepted words.
bool parseFlag(std::string_view value, bool& on) {
    if (value == "1" || rt::iequals(value, "true") || rt::iequals(value, "si") || rt::iequals(value, "sí")) {
        on = true;
        return true;
    }
    if (value == "0" || rt::iequals(value, "false") || rt::iequals(value, "no")) {
        on = false;
        return true;
    }
    return false;
}

// A 1/0 value; raises naming the control otherwise.
bool flagOf(const ControlName& name, std::string_view value) {
    bool on = false;
    if (!parseFlag(value, on)) fail("Se espera 1 o 0 (" + std::string(value) + ")", name);
    return on;
}

// The tick of "List[ROW].Checked".
Qt::CheckState tickOf(const ControlName& name, std::string_view value) {
    if (!rt::iequals(name.column, "Checked")) fail("Se espera [FILA].Checked", name);
    return flagOf(name, value) ? Qt::Checked : Qt::Unchecked;
}

// The index of the entry the value found; raises when it found none (-1).
int offered(int index, const ControlName& name, std::string_view value) {
    // Returns the index unchanged, so a search and the choice that uses it fit in one expression
    // and the choice is not reached when the search failed.
    if (index < 0) fail("Valor que la lista no tiene (" + std::string(value) + ")", name);
    return index;
}

std::optional<QDate> parseIsoDate(std::string_view value) {
    const QDate d = QDate::fromString(qs(value), Qt::ISODate);
    // The length test admits exactly AAAA-MM-DD, so a date followed by a time or other text is
    // refused.
    if (!d.isValid() || value.size() != 10) return std::nullopt;
    return d;
}

// The combo item whose text or item data is the value; -1 when none.
int comboItemFor(const QComboBox* combo, std::string_view value) {
    const QString v = qs(value);
    // Two passes, so that a visible text anywhere in the list beats item data earlier in it. With
    // "2" (data 1) followed by "1" (data 2), the value 1 finds the second item.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == v) return i;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.isValid() && data.toString() == v) return i;
    }
    return -1;
}

void pickComboItem(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt keeps for a person's choice, even
    // when that choice is the item already current.
    emit combo->activated(index);  // the user's pick
}

// A listed entry is preferred over free text, even in an editable combo. With neither possible,
// offered(-1) throws, so the focus events are sent only after something was entered.
void enterInCombo(QComboBox* combo, const ControlName& name, std::string_view value) {
    const int index = comboItemFor(combo, value);
    if (index >= 0) {
        pickComboItem(combo, index);
    } else if (combo->isEditable() && combo->lineEdit()) {
        typeInto(combo->lineEdit(), qs(value));
    } else {
        offered(-1, name, value);
    }
    focusAndLeave(combo);
}

void enterDate(QDateTimeEdit* edit, const ControlName& name, std::string_view value) {
    const auto d = parseIsoDate(value);
    if (!d) fail("Fecha no válida, se espera AAAA-MM-DD (" + std::string(value) + ")", name);
    // The control would move the date to its nearest limit without a word: refused instead.
    if (*d < edit->minimumDate() || *d > edit->maximumDate())
        fail("La fecha " + std::string(value) + " está fuera de las que admite el control (" +
                 ss(edit->minimumDate().toString(Qt::ISODate)) + " a " + ss(edit->maximumDate().toString(Qt::ISODate)) +
                 ")",
             name);
    edit->setDate(*d);
    focusAndLeave(edit);
}

// Turns the 1-based row of the name into Qt's 0-based index. "[new]" has row 0 and is refused
// here; only grids take it.
int rowIndex(const ControlName& name, int count) {
    if (!name.hasRow || name.row < 1 || name.row > count) fail("No existe la fila", name);
    return name.row - 1;
}

int listRowByText(QListWidget* list, std::string_view value) {
    // The text must match exactly, case included, and the first of several equal rows is taken.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == qs(value)) return i;
    return -1;
}

int treeRowByText(QTreeWidget* tree, std::string_view value) {
    // Looks only at the top level and the first column; child items are not searched.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->text(0) == qs(value)) return i;
    return -1;
}

void chooseListRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->setCurrentItem(item);
    // Changing the current item does not emit itemClicked, so it is sent by hand for the handlers
    // that wait for a click. chooseTreeRow does the same, with column 0.
    emit list->itemClicked(item);
}

void chooseTreeRow(QTreeWidget* tree, int row) {
    QTreeWidgetItem* item = tree->topLevelItem(row);
    tree->setCurrentItem(item);
    emit tree->itemClicked(item, 0);
}

// The grid column by key or caption; 0 when none.
int gridColumn(UnboundGrid* grid, std::string_view column) {
    // Grid columns count from 1, which leaves 0 free to mean none. A key match wins over a caption
    // match on another column.
    if (const int byKey = grid->columnIndex(qs(column)); byKey > 0) return byKey;
    for (int i = 1; i <= grid->columnCount(); ++i)
        if (grid->column(i).Caption().compare(qs(column), Qt::CaseInsensitive) == 0) return i;
    return 0;
}

// Row 0 stands for "[new]", the line after the last item: in a grid of 12 items it gives 13,
// provided the grid allows additions.
int gridRow(UnboundGrid* grid, const ControlName& name) {
    if (name.row == 0) {
        if (!grid->AllowAddNew()) fail("La cuadrícula no admite filas nuevas", name);
        return grid->ItemCount() + 1;
    }
    if (name.row > grid->ItemCount()) fail("No existe la fila", name);
    return name.row;
}

// The editor the grid opened for its current cell.
QWidget* openGridEditor(UnboundGrid* grid) {
    // Looks first for a visible editor placed directly in the viewport, and asks the grid for its
    // own cell editor only when there is none.
    for (QWidget* w : grid->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisible() &&
            (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w)))
            return w;
    return grid->cellEditor();
}

// A person's click on a cell of the grid: the focus comes into the grid first (a control over the
// grid that held the typing loses it), then the current cell moves there.
void clickGridCell(UnboundGrid* grid, int row, int col) {
    if (QApplication::focusWidget() != grid) {
        grid->setFocus(Qt::MouseFocusReason);
        // Runs the handlers of the focus change before the row moves, so that a control losing the
        // focus can finish with the old current cell.
        QCoreApplication::processEvents();
    }
    grid->setRow(row);
    // A col of 0 moves the row only. setCol takes the position at which a column is shown, not its
    // index, hence the conversion.
    if (col > 0) grid->setCol(grid->columnPosition(col));
}

// Makes the cell current, then either sets a tick through the model or opens the cell's editor and
// fills it. With commit false, as typeScriptValue calls it, a text or date is left in the open
// editor without Return; ticks and combo picks take effect either way.
void enterInGrid(UnboundGrid* grid, const ControlName& name, std::string_view value, bool commit = true) {
    const int col = gridColumn(grid, name.column);
    if (col == 0) fail("No existe la columna", name);
    const GridColumn& column = grid->column(col);
    // A person neither sees nor reaches a hidden column.
    if (!column.Visible()) fail("Columna oculta", name);
    const int row = gridRow(grid, name);
    clickGridCell(grid, row, col);
    if (column.EditType() == GridEditType::CheckBox) {
        // A cell that already has the wanted state is not written. Otherwise the tick goes to
        // currentIndex(), so it depends on clickGridCell having made this cell current just
        // before.
        const bool on = flagOf(name, value);
        if (!grid->AllowEdit()) fail("Celda que no se puede modificar", name);
        // The grid refuses the tick when the form locks the cell (BeforeColEdit cancels it).
        if (grid->value(row, col).toBool() != on &&
            !grid->model()->setData(grid->currentIndex(), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole))
            fail("Celda que no se puede modificar", name);
        return;
    }
    // F2 asks the grid to edit the current cell. If no editor appears afterwards, the cell is
    // taken as locked and the value is refused.
    pressKey(grid, Qt::Key_F2);
    QWidget* editor = openGridEditor(grid);
    if (!editor) fail("Celda que no se puede modificar", name);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        pickComboItem(combo, offered(comboItemFor(combo, value), name, value));  // a pick ends the edit
        return;
    }
    if (auto* date = qobject_cast<QDateTimeEdit*>(editor)) {
        const auto d = parseIsoDate(value);
        if (!d) fail("Fecha no válida, se espera AAAA-MM-DD (" + std::string(value) + ")", name);
        date->setDate(*d);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        typeInto(edit, qs(value));
    }
    if (!commit) {
        // Lets the work that the typing posted run while the editor is still open.
        QCoreApplication::processEvents();
        return;
    }
    // Typing may hand the text over to another control (a search box over the cell): Return then
    // goes where the focus went, as a person's key does.
    QWidget* focus = QApplication::focusWidget();
    // The target changes only when the grid has left edit mode and the focus sits on another
    // widget of the same window; while the edit is still open, Return goes to the editor.
    if (!grid->EditMode() && focus && focus != editor && focus->window() == grid->window()) editor = focus;
    pressKey(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor commits on the next turn of the loop
}

// Hidden from the user: the control, or a box holding it below root, was hidden (a button or a
// frame shown only in some states). A page not in front (a tab) is one click away and counts as
// reachable, unless its tab itself is hidden.
bool hiddenFromUser(QWidget* w, const QWidget* root) {
    // isHidden tells whether a widget itself was hidden, unlike isVisible, which is also false
    // when only an ancestor is not shown. Root is left out of the walk, so a window not on screen
    // does not make its controls count as hidden.
    for (QWidget* c = w; c && c != root; c = c->parentWidget()) {
        if (!c->isHidden()) continue;
        // A stacked widget hides the pages that are not in front, so a hidden page alone proves
        // nothing. A QTabWidget keeps its pages in such a stack, which is why the tab widget is
        // looked up as the stack's parent.
        auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget());
        if (!stack) return true;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int index = tabs->indexOf(c);
            if (index < 0 || !tabs->isTabVisible(index)) return true;
        }
    }
    return false;
}

// The common gate for entering, typing and pressing. isEnabled is also false when an ancestor is
// disabled, so controls in a disabled frame are refused too. The spin box test covers date editors
// as well, since they derive from QAbstractSpinBox.
QWidget* enabledControl(QWidget* root, const ControlName& name) {
    QWidget* w = findScriptControl(root, name);
    if (hiddenFromUser(w, root)) fail("Control oculto", name);
    if (!w->isEnabled()) fail("Control deshabilitado", name);
    if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly()) fail("Control de solo lectura", name);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && spin->isReadOnly())
        fail("Control de solo lectura", name);
    if (auto* grid = qobject_cast<UnboundGrid*>(w); grid && !grid->AllowEdit()) fail("Control de solo lectura", name);
    return w;
}

}  // namespace

// "Orders.Grid[3].Qty" gives owner Orders, control Grid, row 3 and column Qty; "Orders.Frame(2)"
// keeps "Frame(2)" whole as the control. The full text is kept for error messages. Any malformed
// part makes the whole result nullopt.
std::optional<ControlName> parseControlName(std::string_view text) {
    ControlName n;
    n.text = std::string(text);
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    n.owner = std::string(text.substr(0, dot));
    if (!isIdentifier(n.owner)) return std::nullopt;
    std::string_view rest = text.substr(dot + 1);
    const std::size_t bracket = rest.find('[');
    // Without a bracket the position is npos and substr takes all the rest. A second dot then
    // fails validControlPart, so a column can only follow a row.
    std::string_view control = rest.substr(0, bracket);
    if (!validControlPart(control)) return std::nullopt;
    n.control = std::string(control);
    if (bracket == std::string_view::npos) return n;
    const std::size_t close = rest.find(']', bracket);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view row = rest.substr(bracket + 1, close - bracket - 1);
    n.hasRow = true;
    // "[0]" is refused: row 0 is reachable only by writing "new", in any case.
    if (rt::iequals(row, "new"))
        n.row = 0;
    else if (isNumber(row) && std::stoi(std::string(row)) > 0)
        n.row = std::stoi(std::string(row));
    else
        return std::nullopt;
    std::string_view after = rest.substr(close + 1);
    if (after.empty()) return n;
    if (after.front() != '.' || !isIdentifier(after.substr(1))) return std::nullopt;
    n.column = std::string(after.substr(1));
    return n;
}

// Never returns null: an unknown control throws. Only descendants of root are searched, and
// name.owner plays no part, so the caller must pass the root that belongs to the owner.
QWidget* findScriptControl(QWidget* root, const ControlName& name) {
    if (!root) fail("Control desconocido", name);
    const QString wanted = qs(name.control);
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    // An exact match anywhere in the tree comes before one that ignores case, so two names
    // differing only in case can still be told apart.
    for (QWidget* w : all)
        if (w->objectName() == wanted) return w;
    for (QWidget* w : all)
        if (w->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return w;
    fail("Control desconocido", name);
}

// Picks the way of entering by the widget's class. Lists and trees have two meanings: with a row
// the value is the tick of that row, without one it is the text of the row to choose. The other
// controls past these take no row.
void enterScriptValue(QWidget* root, const ControlName& name, std::string_view value) {
    QWidget* w = enabledControl(root, name);
    const QString text = qs(value);
    if (auto* grid = qobject_cast<UnboundGrid*>(w)) {
        if (!name.hasRow || name.column.empty()) fail("Falta la fila y la columna de la cuadrícula", name);
        enterInGrid(grid, name, value);
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (name.hasRow)
            list->item(rowIndex(name, list->count()))->setCheckState(tickOf(name, value));
        else
            chooseListRow(list, offered(listRowByText(list, value), name, value));
        return;
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        if (name.hasRow)
            tree->topLevelItem(rowIndex(name, tree->topLevelItemCount()))->setCheckState(0, tickOf(name, value));
        else
            chooseTreeRow(tree, offered(treeRowByText(tree, value), name, value));
        return;
    }
    if (name.hasRow) fail("El control no tiene filas", name);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        enterInCombo(combo, name, value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // The control would cut a longer text without a word: refused instead.
        if (text.size() > edit->maxLength())
            fail("El texto tiene " + std::to_string(text.size()) + " caracteres y el control admite " +
                     std::to_string(edit->maxLength()),
                 name);
        typeInto(edit, text);
        focusAndLeave(edit);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(text);
        focusAndLeave(plain);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(text);
        focusAndLeave(rich);
    } else if (auto* nullable = qobject_cast<NullableDateTimeEdit*>(w)) {
        // Ticks the box by a click before the date goes in, so that its handlers run as they would
        // for a person and the control is switched on when the date arrives.
        if (nullable->checkable() && !nullable->isChecked()) nullable->checkBox()->click();
        enterDate(nullable->editor(), name, value);
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
        enterDate(date, name, value);
    } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
        double d = 0;
        if (!rt::parseNumber(value, d)) fail("Número no válido (" + std::string(value) + ")", name);
        spin->setValue(static_cast<int>(d));
        focusAndLeave(spin);
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(w)) {
        double d = 0;
        if (!rt::parseNumber(value, d)) fail("Número no válido (" + std::string(value) + ")", name);
        dspin->setValue(d);
        focusAndLeave(dspin);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && button->isCheckable()) {
        const bool on = flagOf(name, value);
        // click() toggles, so it must be called only when the state differs; a button already in
        // the wanted state gets no click and its handlers do not run.
        if (button->isChecked() == on) return;
        // In an exclusive group, clicking the chosen radio button leaves it chosen, so switching
        // it off is refused.
        if (!on && qobject_cast<QRadioButton*>(button)) fail("Una opción se quita eligiendo otra", name);
        button->click();
    } else {
        fail("El control no admite valores", name);
    }
}

// Leaves the input unfinished, unlike enterScriptValue: a text box keeps the focus and gets no
// leaving event, and a grid cell's text or date editor gets no Return. What the form shows during
// typing, such as a search list, can then be examined.
void typeScriptValue(QWidget* root, const ControlName& name, std::string_view value) {
    QWidget* w = enabledControl(root, name);
    if (auto* grid = qobject_cast<UnboundGrid*>(w)) {
        if (!name.hasRow || name.column.empty()) fail("Falta la fila y la columna de la cuadrícula", name);
        enterInGrid(grid, name, value, false);
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(w);
    if (!edit || name.hasRow) fail("Solo se escribe con --type en una celda o un cuadro de texto", name);
    // Here the real focus is requested before typing, not just a focus event sent, because the
    // control is meant to stay in use afterwards.
    edit->setFocus();
    typeInto(edit, qs(value));
    QCoreApplication::processEvents();
}

void pressScriptControl(QWidget* root, const ControlName& name) {
    QWidget* w = enabledControl(root, name);
    // With a row, pressing means selecting that row. In a grid, column 0 tells clickGridCell to
    // keep the current column, and "[new]" is accepted if the grid allows additions.
    if (name.hasRow) {
        if (!name.column.empty()) fail("Se pulsa la fila, no una columna", name);
        if (auto* list = qobject_cast<QListWidget*>(w)) return chooseListRow(list, rowIndex(name, list->count()));
        if (auto* tree = qobject_cast<QTreeWidget*>(w))
            return chooseTreeRow(tree, rowIndex(name, tree->topLevelItemCount()));
        if (auto* grid = qobject_cast<UnboundGrid*>(w)) return clickGridCell(grid, gridRow(grid, name), 0);
        fail("El control no tiene filas", name);
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button) fail("El control no es un botón", name);
    // The button's slots run before click() returns, so a handler that executes a modal dialog
    // holds this call until the dialog closes.
    button->click();
}

// Keeps the text on one line: line breaks and tabs get their usual escapes, other control bytes
// two hex digits, so byte 0x1B becomes \x1B. Bytes from 0x80 up pass unchanged, which leaves UTF-8
// letters whole.
std::string printableText(std::string_view text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else {
            out += ch;
        }
    }
    return out;
}

// Goes to findScriptControl directly, without the checks of enabledControl, so the value of a
// hidden, disabled or read-only control can be read. Ticks come back as "1" or "0", the form that
// enterScriptValue accepts.
std::string readScriptValue(QWidget* root, const ControlName& name) {
    QWidget* w = findScriptControl(root, name);
    if (auto* grid = qobject_cast<UnboundGrid*>(w)) {
        if (!name.hasRow || name.column.empty()) fail("Falta la fila y la columna de la cuadrícula", name);
        const int col = gridColumn(grid, name.column);
        if (col == 0) fail("No existe la columna", name);
        return ss(grid->formattedValue(gridRow(grid, name), col));
    }
    if (auto* list = qobject_cast<QListWidget*>(w)) {
        // Without a row the answer is the current item, and an empty text when nothing is current.
        if (!name.hasRow) return list->currentItem() ? ss(list->currentItem()->text()) : std::string();
        QListWidgetItem* item = list->item(rowIndex(name, list->count()));
        // A partially checked item reads as "0", since only Qt::Checked counts as ticked.
        if (rt::iequals(name.column, "Checked")) return item->checkState() == Qt::Checked ? "1" : "0";
        return ss(item->text());
    }
    if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        if (!name.hasRow) return tree->currentItem() ? ss(tree->currentItem()->text(0)) : std::string();
        QTreeWidgetItem* item = tree->topLevelItem(rowIndex(name, tree->topLevelItemCount()));
        if (rt::iequals(name.column, "Checked")) return item->checkState(0) == Qt::Checked ? "1" : "0";
        QStringList cells;
        // A whole tree row is returned as its cells joined by tabs.
        for (int i = 0; i < item->columnCount(); ++i) cells << item->text(i);
        return ss(cells.join('\t'));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) return ss(combo->currentText());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return ss(edit->text());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return ss(plain->toPlainText());
    if (auto* rich = qobject_cast<QTextEdit*>(w)) return ss(rich->toPlainText());
    if (auto* nullable = qobject_cast<NullableDateTimeEdit*>(w)) {
        const auto v = nullable->value();
        return v ? ss(v->date().toString(Qt::ISODate)) : std::string();
    }
    // Must stay ahead of the QAbstractSpinBox test, which a date editor would also pass and which
    // would give the text in the display format in place of the ISO date.
    if (auto* date = qobject_cast<QDateTimeEdit*>(w)) return ss(date->date().toString(Qt::ISODate));
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return ss(spin->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->isCheckable() ? (button->isChecked() ? "1" : "0") : ss(button->text());
    if (auto* label = qobject_cast<QLabel*>(w)) return ss(label->text());
    return ss(w->windowTitle());
}

// Repeats two steps until no counted timer is left or a limit is reached: run all that is pending,
// then wait for the longest timer still due. Firing timers may post events or start further
// timers, so one round is not enough. A null root takes the timers of all top-level windows.
void settleEvents(QWidget* root) {
    constexpr int kMomentMs = 2000;
    constexpr int kSettlingMs = 4000;
    QElapsedTimer clock;
    clock.start();
    for (int pass = 0;; ++pass) {
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are asked for by type because Qt holds them back from the ordinary
        // calls in some loop levels; objects given to deleteLater would otherwise linger, their
        // timers included.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        int due = -1;
        bool settling = false;
        QList<QTimer*> timers;
        for (QWidget* top : root ? QWidgetList{root} : QApplication::topLevelWidgets())
            timers << top->findChildren<QTimer*>();
        // Single-shot timers, and repeating ones that stop themselves: any other would never let
        // the moment end.
        for (QTimer* t : timers) {
            if (!t->isActive()) continue;
            // A single-shot timer with more than 2000 ms left is ignored and does not prolong the
            // wait.
            if (t->isSingleShot() && t->remainingTime() <= kMomentMs) {
                due = std::max(due, t->remainingTime());
            } else if (!t->isSingleShot() && t->property(kSettlingTimer).toBool()) {
                settling = true;
                due = std::max(due, t->interval());
            }
        }
        if (due < 0) return;
        // Without a settling timer at most four waits happen, after passes 0 to 3, and pass 4
        // returns. With one, passes go on until more than 4000 ms have gone by; the clock is read
        // once per pass, so the last wait may run past that.
        if (settling ? clock.elapsed() > kSettlingMs : pass >= 4) return;
        // Waits for the timers a person would see fire, then runs what they posted.
        QEventLoop wait;
        QTimer::singleShot(due + 1, &wait, &QEventLoop::quit);
        // Real mouse and key input is held back during the wait, so it cannot mix with what the
        // script does.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

}  // namespace ui
