/*
 * Moves values between a panel's input widgets and one recordset row, steered by the text kept on
 * each widget. parseTag turns that text into a TagSpec, controlBinding adds the fallback property,
 * and forEachBound walks the controls in a fixed order and hands the bound ones to the code that
 * snapshots, loads, saves or clears them. kindOf classifies a widget, and its answer is what
 * permits the static_cast in each switch. FillDataForm loads lists before values and returns a
 * snapshot; comparing it with a later GetValuesForm shows whether the user changed something. The
 * state that outlives a call (tag, lock flag, saved focus policy, list source) lives in dynamic
 * properties on the widgets.
 */
#include "platform/ui/TagBinding.h"

#include <cctype>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVariant>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/QtConvert.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace ui {

namespace {

constexpr const char* kTagProperty = "tag";
constexpr const char* kDataFieldProperty = "dataField";
constexpr const char* kLockedProperty = "Locked";
// Holds a combo's own focus policy while it is locked. The property exists only during the lock,
// so its validity also tells setLocked whether a policy is already saved.
constexpr const char* kFocusProperty = "lockedFocusPolicy";
// The query that filled a combo's list; empty text after resetComboList.
constexpr const char* kListSourceProperty = "listSource";

// A control inside another control (the editor of a combo or picker, a grid's cell editor) is
// part of its owner, not a control of its own.
bool isInnerPart(const QWidget* w, const QWidget* root) {
    // The climb stops before root, so the kind of root itself never makes its children inner
    // parts; only the widgets between w and root count.
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const NullableDateTimeEdit*>(p))
            return true;
    }
    return false;
}

enum class Kind { None, Line, Text, Combo, NullableDate, Date, Check, Option };

// Subclasses count as their base: a QDateEdit or QTimeEdit is Date, while a QSpinBox is None and
// is ignored by the binding. NullableDateTimeEdit is tested before QDateTimeEdit, so the nullable
// handling wins if a widget answers to both.
Kind kindOf(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w)) return Kind::Line;
    if (qobject_cast<const QPlainTextEdit*>(w)) return Kind::Text;
    if (qobject_cast<const QComboBox*>(w)) return Kind::Combo;
    if (qobject_cast<const NullableDateTimeEdit*>(w)) return Kind::NullableDate;
    if (qobject_cast<const QDateTimeEdit*>(w)) return Kind::Date;
    if (qobject_cast<const QCheckBox*>(w)) return Kind::Check;
    if (qobject_cast<const QRadioButton*>(w)) return Kind::Option;
    return Kind::None;
}

// An item without data reads as key 0, because an invalid QVariant converts to 0.
std::int32_t comboKey(const QComboBox* c, int i) { return c->itemData(i, Qt::UserRole).toInt(); }

// ItemDataCombo has its own calls for choosing and adding entries, so here and in addComboItem
// they are used in place of the QComboBox ones.
void selectComboIndex(QComboBox* c, int i) {
    if (auto* idc = qobject_cast<ItemDataCombo*>(c))
        idc->setListIndex(i);
    else
        c->setCurrentIndex(i);
}

void addComboItem(QComboBox* c, const QString& text, std::int32_t key) {
    if (auto* idc = qobject_cast<ItemDataCombo*>(c))
        idc->AddItem(text, key, -1);
    else
        c->addItem(text, QVariant(key));
}

// One-column combos and combos without a digit go by text.
bool comboByKey(const TagSpec& s) { return s.listColumns == 2; }

// Empty for a nullable picker without a value and for a widget of another kind; a QDateTimeEdit
// has no blank state and gives its current value.
std::optional<QDateTime> dateOf(QWidget* w) {
    if (auto* n = qobject_cast<NullableDateTimeEdit*>(w)) return n->value();
    if (auto* d = qobject_cast<QDateTimeEdit*>(w)) return d->dateTime();
    return std::nullopt;
}

// A plain QDateTimeEdit is judged by its display format: "HH:mm" has neither a d nor a y and
// counts as time only, while a format with a day or a year counts as a date.
bool isTimeOnly(QWidget* w) {
    if (auto* n = qobject_cast<NullableDateTimeEdit*>(w)) return n->format() == NullableDateTimeEdit::Time;
    if (auto* d = qobject_cast<QDateTimeEdit*>(w))
        return !d->displayFormat().contains('d') && !d->displayFormat().contains('y');
    return false;
}

// Gives the normalised text that GetValuesForm compares. controlValue also reads texts and ticks
// through it, so a change of the "-1" and "0" used for ticks must be made in both places.
std::string snapshotValue(QWidget* w, const TagSpec& binding) {
    switch (kindOf(w)) {
        case Kind::Line:
            return ss(static_cast<QLineEdit*>(w)->text());
        case Kind::Text:
            return ss(static_cast<QPlainTextEdit*>(w)->toPlainText());
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(w);
            if (comboByKey(binding)) {
                const int i = c->currentIndex();
                // A list bound by key gives the key, not the shown text: an entry "Norte" with key
                // 7 gives "7", and no choice gives "".
                return i < 0 ? std::string() : std::to_string(comboKey(c, i));
            }
            return ss(c->currentText());
        }
        case Kind::NullableDate:
        case Kind::Date: {
            auto d = dateOf(w);
            if (!d || !d->isValid()) return {};
            // A time-only control gives text such as "14:30:00"; the others give the date part
            // alone, so the hour of a date never shows up as a change.
            return ss(isTimeOnly(w) ? d->time().toString("HH:mm:ss") : d->date().toString("yyyy-MM-dd"));
        }
        case Kind::Check:
            return static_cast<QCheckBox*>(w)->isChecked() ? "-1" : "0";
        case Kind::Option:
            return static_cast<QRadioButton*>(w)->isChecked() ? "-1" : "0";
        case Kind::None:
            break;
    }
    return {};
}

// Also serves as a mark: fillCombo removes a tip only when it begins with this text, so a tip set
// by the panel survives a successful load.
constexpr const char* kListFailure = "No se pudo leer la lista: ";

void fillCombo(QComboBox* c, const TagSpec& binding, engine::DataLayer* db) {
    // A list that has items stays as it is, unless its panel emptied it for a new source and
    // put its own entries first: the query's rows then follow them.
    const QVariant filled = c->property(kListSourceProperty);
    // Three states are told apart: no property (never filled), empty text (reset by
    // resetComboList) and a query text (filled). Only the reset state lets the query's rows join
    // items that are already in the list.
    const bool reset = filled.isValid() && filled.toString().isEmpty();
    if ((c->count() > 0 && !reset) || binding.query.empty() || !db) return;
    engine::RecordsetRef rs = db->GetRecordset(binding.query);
    // A list whose source cannot be read stays empty and says why on its tip; the record's
    // other fields still load. The next fill tries the source again.
    if (!rs->isOpen()) {
        c->setToolTip(QLatin1String(kListFailure) + qs(rs->failure()));
        return;
    }
    // The source can be read this time, so a failure message left by an earlier attempt goes away.
    if (c->toolTip().startsWith(QLatin1String(kListFailure))) c->setToolTip(QString());
    // Both the tag and the result must offer two columns. A query tagged 2 that returns a single
    // column is listed by that column's text with key 0.
    const bool twoColumns = binding.listColumns == 2 && rs->fieldCount() >= 2;
    for (; !rs->eof(); rs->MoveNext()) {
        if (twoColumns)
            addComboItem(c, qs(rs->value(1).toString()), static_cast<std::int32_t>(engine::toNumber(rs->value(0))));
        else
            addComboItem(c, qs(rs->value(0).toString()), 0);
    }
    db->Dispose(rs);
    // Replaces the empty mark of a reset. From here on the list counts as filled, and later
    // records do not run the query again while it has items.
    c->setProperty(kListSourceProperty, qs(binding.query));
    // A QComboBox makes the first item added to an empty list current; this undoes it, so nothing
    // looks chosen before a value is loaded.
    selectComboIndex(c, -1);
}

// Uses the widgets' ordinary setters without blocking signals, so loading a record can fire their
// change signals.
void fillControl(QWidget* w, const TagSpec& binding, const rt::Variant& v, engine::DataLayer* db) {
    switch (kindOf(w)) {
        case Kind::Line:
            static_cast<QLineEdit*>(w)->setText(qs(v.toString()));
            break;
        case Kind::Text:
            static_cast<QPlainTextEdit*>(w)->setPlainText(qs(v.toString()));
            break;
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(w);
            fillCombo(c, binding, db);
            int i = -1;
            if (comboByKey(binding)) {
                // A blank value never reaches the key comparison, so it leaves the list without a
                // choice even when one of its entries has key 0.
                if (!v.isNull() && !v.isEmpty() && !(v.isString() && v.str().empty())) {
                    const auto key = static_cast<std::int32_t>(engine::toNumber(v));
                    // The loop stops at the first match, so with duplicate keys the earliest entry
                    // is chosen.
                    for (int k = 0; k < c->count() && i < 0; ++k)
                        if (comboKey(c, k) == key) i = k;
                }
            } else {
                const QString text = qs(v.toString());
                // MatchFixedString compares whole texts without regard to case: a stored "norte"
                // finds the entry "Norte".
                if (!text.isEmpty()) i = c->findText(text, Qt::MatchFixedString);
                // An editable list bound by text shows a stored text that it does not list.
                if (i < 0 && c->isEditable()) {
                    // The choice is cleared before the text is set, because changing the index of
                    // an editable combo rewrites its edit text.
                    selectComboIndex(c, -1);
                    c->setEditText(text);
                    break;
                }
            }
            selectComboIndex(c, i);
            break;
        }
        case Kind::NullableDate:
            static_cast<NullableDateTimeEdit*>(w)->setVariantValue(v);
            break;
        case Kind::Date:
            if (auto d = dateTimeFromVariant(v)) static_cast<QDateTimeEdit*>(w)->setDateTime(*d);
            break;
        case Kind::Check:
            // Any number but zero ticks the box, so both -1 and 1 read as true.
            static_cast<QCheckBox*>(w)->setChecked(engine::toNumber(v) != 0.0);
            break;
        case Kind::Option:
            static_cast<QRadioButton*>(w)->setChecked(engine::toNumber(v) != 0.0);
            break;
        case Kind::None:
            break;
    }
}

bool isInput(const QWidget* w) { return kindOf(w) != Kind::None; }

// Ignores case and leading spaces. The space after the word is part of the test: "select id"
// passes, while a column called "Selected" does not and stays a binding.
bool isListQuery(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    constexpr std::string_view kSelect = "SELECT ";
    if (t.size() < kSelect.size()) return false;
    for (std::size_t i = 0; i < kSelect.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(t[i])) != kSelect[i]) return false;
    return true;
}

// Parses each binding anew, so a Tag changed at run time counts from the next call. The order is
// that of controlsOf, which keeps snapshots comparable.
template <class F>
void forEachBound(QWidget* root, F f) {
    for (QWidget* w : controlsOf(root)) {
        if (!isInput(w)) continue;
        TagSpec binding = controlBinding(w);
        if (binding.bound) f(w, binding);
    }
}

// Unlike forEachBound this ignores the binding, so locking and painting also reach input controls
// that are tied to no column.
template <class F>
void forEachInput(QWidget* root, F f) {
    for (QWidget* w : controlsOf(root))
        if (isInput(w)) f(w);
}

// The flag is stored apart from the widget's own state, since the kinds are locked by different
// means; isLocked reads only the flag.
void setLocked(QWidget* w, bool locked) {
    w->setProperty(kLockedProperty, locked);
    switch (kindOf(w)) {
        case Kind::Line:
            static_cast<QLineEdit*>(w)->setReadOnly(locked);
            break;
        case Kind::Text:
            static_cast<QPlainTextEdit*>(w)->setReadOnly(locked);
            break;
        // The focus policy is saved only when none is saved yet. Otherwise a second lock in a row
        // would save NoFocus over the real policy, and unlocking could not bring it back.
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(w);
            if (c->lineEdit()) c->lineEdit()->setReadOnly(locked);
            // A read-only combo keeps its look but takes no clicks and no focus.
            if (locked && !c->property(kFocusProperty).isValid())
                c->setProperty(kFocusProperty, static_cast<int>(c->focusPolicy()));
            c->setAttribute(Qt::WA_TransparentForMouseEvents, locked);
            if (locked) {
                c->setFocusPolicy(Qt::NoFocus);
            } else if (c->property(kFocusProperty).isValid()) {
                c->setFocusPolicy(static_cast<Qt::FocusPolicy>(c->property(kFocusProperty).toInt()));
                // Setting an invalid QVariant removes the dynamic property, so the next lock saves
                // the policy afresh.
                c->setProperty(kFocusProperty, QVariant());
            }
            break;
        }
        case Kind::NullableDate:
        case Kind::Date:
        case Kind::Check:
        case Kind::Option:
            w->setEnabled(!locked);
            break;
        case Kind::None:
            break;
    }
}

}  // namespace

// Works from the end of the text. "SELECT id, name FROM t|2City@" loses the "@", splits at the bar
// and gives that query, listColumns 2 and column "City"; "|2City@" gives the same with an empty
// query. Text that fits no list shape is taken as a plain column name.
TagSpec parseTag(std::string_view tag) {
    TagSpec s;
    std::string_view t = tag;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
    if (!t.empty() && t.back() == '@') t.remove_suffix(1);
    std::string_view rest = t;
    // The last bar splits the text, so a query may contain bars itself but a column name may not.
    const auto bar = t.rfind('|');
    if (bar == std::string_view::npos && isListQuery(t)) {
        // A list query without a binding (key first, text second): the list is filled and bound
        // to nothing.
        s.query = std::string(t);
        s.listColumns = 2;
        return s;
    }
    if (bar != std::string_view::npos) {
        s.query = std::string(t.substr(0, bar));
        rest = t.substr(bar + 1);
        // Exactly one digit is taken, and only after a bar: "|12x" gives listColumns 1 and column
        // "2x", while "2x" without a bar is a column name as it stands.
        if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9') {
            s.listColumns = rest.front() - '0';
            rest.remove_prefix(1);
        }
    }
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    s.column = std::string(rest);
    s.bound = !s.column.empty();
    return s;
}

void setControlTag(QWidget* w, std::string_view tag) {
    if (w) w->setProperty(kTagProperty, qs(tag));
}

std::string controlTag(const QWidget* w) {
    if (!w) return {};
    return ss(w->property(kTagProperty).toString());
}

// The Tag wins, and the property is read only when the Tag names no column. The Tag's query and
// listColumns are kept, so a plain "SELECT ..." Tag plus a dataField makes a list bound by key.
TagSpec controlBinding(const QWidget* w) {
    TagSpec s = parseTag(controlTag(w));
    if (!s.bound && w) {
        const QString field = w->property(kDataFieldProperty).toString().trimmed();
        if (!field.isEmpty()) {
            s.column = ss(field);
            s.bound = true;
        }
    }
    return s;
}

// Chooses the path for all later calls: an engine recordset is used directly through rs_, while
// another object is reached by name through object_. A Variant that holds no object, or Nothing,
// raises an error here rather than at the first read.
RowAccess::RowAccess(const rt::Variant& recordset) : object_(recordset) {
    if (recordset.isObject()) rs_ = dynamic_cast<engine::Recordset*>(recordset.obj().get());
    if (!recordset.isObject() || recordset.isNothing()) rt::raise(rt::err::ObjectVariableNotSet);
}

// Keeps only a pointer, so the recordset must outlive this object.
RowAccess::RowAccess(engine::Recordset& rs) : rs_(&rs) {}

bool RowAccess::eof() const {
    if (rs_) return rs_->eof();
    return rt::CBool(rt::getProperty(object_, "EOF"));
}

// The late-bound path asks with tryInvoke, so a column that is not there gives false instead of an
// error. Callers rely on this to skip such columns before get or set.
bool RowAccess::has(std::string_view column) const {
    if (rs_) return rs_->hasField(column);
    rt::Args args{rt::Variant(std::string(column))};
    return rt::tryInvoke(object_, "Fields", rt::CallKind::Get, args).ok;
}

rt::Variant RowAccess::get(std::string_view column) const {
    if (rs_) return rs_->value(column);
    return rt::getProperty(rt::getProperty(object_, "Fields", {rt::Variant(std::string(column))}), "Value");
}

// Const because only the recordset changes; the RowAccess keeps pointing at the same row source.
void RowAccess::set(std::string_view column, const rt::Variant& value) const {
    if (rs_) {
        rs_->setValue(column, value);
        return;
    }
    rt::letProperty(rt::getProperty(object_, "Fields", {rt::Variant(std::string(column))}), "Value", value);
}

// Labels, frames and other widgets without an input kind are in the result too, so callers filter
// by kind. A null root gives an empty list.
QList<QWidget*> controlsOf(QWidget* root) {
    QList<QWidget*> out;
    if (!root) return out;
    if (isInput(root)) out.push_back(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        if (!isInnerPart(w, root)) out.push_back(w);
    return out;
}

// The text is empty but the property is valid, which is how fillCombo tells a reset list from one
// that was never filled.
void resetComboList(QComboBox* combo) {
    if (combo) combo->setProperty(kListSourceProperty, QString(""));
}

std::string FillDataForm(QWidget* controls, const RowAccess& row, engine::DataLayer* db) {
    // Lists with a query and no column are filled and bound to nothing; without a row (a new
    // record) the bound lists are filled too, with nothing chosen, so that the user can choose.
    for (QWidget* w : controlsOf(controls)) {
        if (kindOf(w) != Kind::Combo) continue;
        const TagSpec binding = controlBinding(w);
        // A bound combo with a row at hand is left for fillControl, which fills the list just
        // before it looks up the value.
        if ((!binding.bound || row.eof()) && !binding.query.empty()) fillCombo(static_cast<QComboBox*>(w), binding, db);
    }
    // Without a current row the controls keep what they show; blanking them is ClearData's work.
    if (!row.eof()) {
        forEachBound(controls, [&](QWidget* w, const TagSpec& binding) {
            if (!row.has(binding.column)) return;  // the row does not carry that column
            fillControl(w, binding, row.get(binding.column), db);
        });
    }
    return GetValuesForm(controls);
}

// Two bound controls give text such as "City=7;Active=-1;". It is compared as a whole, so a
// changed Tag or a control added later alters it as well.
std::string GetValuesForm(QWidget* controls) {
    std::string out;
    forEachBound(controls, [&](QWidget* w, const TagSpec& binding) {
        out += binding.column;
        out += '=';
        out += snapshotValue(w, binding);
        out += ';';
    });
    return out;
}

// The counterpart of fillControl for saving: blank texts and lists without a choice become Null,
// so a cleared field is stored as Null and not as "".
rt::Variant controlValue(QWidget* w, const TagSpec& binding) {
    switch (kindOf(w)) {
        case Kind::Line:
        case Kind::Text: {
            std::string text = snapshotValue(w, binding);
            return text.empty() ? rt::Variant::null() : rt::Variant(std::move(text));
        }
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(w);
            if (comboByKey(binding)) {
                const int i = c->currentIndex();
                return i < 0 ? rt::Variant::null() : rt::Variant(comboKey(c, i));
            }
            std::string text = ss(c->currentText());
            return text.empty() ? rt::Variant::null() : rt::Variant(std::move(text));
        }
        case Kind::NullableDate:
            return static_cast<NullableDateTimeEdit*>(w)->Value();
        case Kind::Date:
            return dateVariant(dateOf(w));
        case Kind::Check:
        case Kind::Option:
            return rt::Variant(snapshotValue(w, binding) == "-1");
        case Kind::None:
            break;
    }
    return rt::Variant::null();
}

void SaveDataUC(QWidget* controls, const RowAccess& row) {
    // Raised before the first column is written, so a missing row leaves nothing half saved.
    if (row.eof()) rt::raise(engine::NoCurrentRecord, "No hay registro actual.");
    forEachBound(controls, [&](QWidget* w, const TagSpec& binding) {
        if (!row.has(binding.column)) return;
        row.set(binding.column, controlValue(w, binding));
    });
}

void ClearData(QWidget* controls) {
    forEachBound(controls, [&](QWidget* w, const TagSpec&) {
        switch (kindOf(w)) {
            case Kind::Line:
                static_cast<QLineEdit*>(w)->clear();
                break;
            case Kind::Text:
                static_cast<QPlainTextEdit*>(w)->clear();
                break;
            case Kind::Combo: {
                auto* c = static_cast<QComboBox*>(w);
                selectComboIndex(c, -1);
                // Typed text is separate from the choice, so an editable combo is emptied
                // explicitly.
                if (c->isEditable()) c->setEditText({});
                break;
            }
            case Kind::NullableDate: {
                auto* n = static_cast<NullableDateTimeEdit*>(w);
                // Only a checkable picker can be blank; without the check it gets the current date
                // and time, as a plain QDateTimeEdit does below.
                if (n->checkable())
                    n->setValue(std::nullopt);
                else
                    n->setValue(QDateTime::currentDateTime());
                break;
            }
            case Kind::Date:
                static_cast<QDateTimeEdit*>(w)->setDateTime(QDateTime::currentDateTime());
                break;
            case Kind::Check:
                static_cast<QCheckBox*>(w)->setChecked(false);
                break;
            case Kind::Option:
                static_cast<QRadioButton*>(w)->setChecked(false);
                break;
            case Kind::None:
                break;
        }
    });
}

void LockAllFields(QWidget* controls) {
    forEachInput(controls, [](QWidget* w) { setLocked(w, true); });
}

void UnlockAllFields(QWidget* controls) {
    if (!controls) return;
    forEachInput(controls, [](QWidget* w) { setLocked(w, false); });
}

bool isLocked(const QWidget* w) { return w && w->property(kLockedProperty).toBool(); }

// Locking does not change colours by itself; call this after locking or unlocking so that the
// backgrounds follow the flags.
void PaintLockedControls(QWidget* controls) {
    forEachInput(controls,
                 [](QWidget* w) { setBackColor(w, isLocked(w) ? QColor(240, 240, 240) : QColor(Qt::white)); });
}

// Only the services that need no more than the controls are installed; filling and saving also
// need a row and are called directly.
void installTagBindings() {
    PanelBindings b;
    b.snapshot = [](QWidget* c) { return GetValuesForm(c); };
    b.clear = [](QWidget* c) { ClearData(c); };
    b.lockAll = [](QWidget* c) { LockAllFields(c); };
    b.unlockAll = [](QWidget* c) { UnlockAllFields(c); };
    setPanelBindings(std::move(b));
}

}  // namespace ui
