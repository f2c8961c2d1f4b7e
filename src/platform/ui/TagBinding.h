// Binding of a panel's controls to the columns of a recordset through each control's Tag.
//
// A control's Tag is kept in its dynamic property "tag" (setControlTag). The shapes:
//   "Column@"                 an edit, date or check control bound to Column;
//   "query|2Column@"          a combo whose list the query fills with key and text (the key is
//                             the item data); "query|1Column@": one column, text and value;
//   "|2Column@"               the same with the list filled by the panel itself;
//   "SELECT …" (no bar)       a list the query fills, bound to no column;
//   the same shapes without the final "@"; an empty Tag binds nothing, unless the control names
//   a column in its property "dataField".
// Bound kinds: QLineEdit, QPlainTextEdit, QComboBox (ItemDataCombo), NullableDateTimeEdit,
// QDateTimeEdit, QCheckBox.
//
// The snapshot text is "Column=value;" for each bound control in the order of the controls, with
// values normalised (combo with key: item data or ""; one-column combo: its text; date:
// "YYYY-MM-DD" or ""; check: -1/0), so unchanged controls always give the same text.
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/Variant.h"

class QComboBox;
class QWidget;

namespace engine {
class DataLayer;
class Recordset;
}  // namespace engine

namespace ui {

struct TagSpec {
    bool bound = false;
    std::string query;    // the combo's list query ("" when the panel fills the list)
    int listColumns = 0;  // 2 key and text, 1 one column, 0 none given
    std::string column;
};
// Reads a Tag text (the shapes above).
TagSpec parseTag(std::string_view tag);

void setControlTag(QWidget* w, std::string_view tag);
std::string controlTag(const QWidget* w);
// The binding of a control: its Tag, else its "dataField".
TagSpec controlBinding(const QWidget* w);

// The current row of a recordset, as the binding reads and writes it: the data layer's recordset
// or any late-bound object with EOF and Fields(name).Value.
class RowAccess {
public:
    explicit RowAccess(const rt::Variant& recordset);
    explicit RowAccess(engine::Recordset& rs);
    bool eof() const;
    bool has(std::string_view column) const;
    rt::Variant get(std::string_view column) const;
    void set(std::string_view column, const rt::Variant& value) const;

private:
    engine::Recordset* rs_ = nullptr;
    rt::Variant object_;
};

// The controls of a collection: the widget's descendants in creation order (the widget itself
// first when it is an input control and not a container).
QList<QWidget*> controlsOf(QWidget* root);

// The engine's binding services. db runs the combos' list queries (nullptr: lists stay as
// they are).
std::string FillDataForm(QWidget* controls, const RowAccess& row, engine::DataLayer* db);
std::string GetValuesForm(QWidget* controls);
void SaveDataUC(QWidget* controls, const RowAccess& row);
void ClearData(QWidget* controls);
// Marks a combo that its panel has emptied for a new source: the next fill adds the query's
// rows after whatever the panel puts into the list first (a list with items is otherwise
// left as it is).
void resetComboList(QComboBox* combo);
void LockAllFields(QWidget* controls);
void UnlockAllFields(QWidget* controls);
void PaintLockedControls(QWidget* controls);
bool isLocked(const QWidget* w);

// The value a bound control holds as it is written to a row (Null when empty).
rt::Variant controlValue(QWidget* w, const TagSpec& binding);

// Installs these services as the panels' bindings (snapshot, clear, lock, unlock).
void installTagBindings();

}  // namespace ui
