/*
 * Builds a side panel of input controls from field definitions read at run time, fills them from
 * stored values and turns edits back into writes. LoadData fetches definitions and values, then
 * CreateControls makes or reuses one caption and input per field, fills them, and hands placement
 * to ArrangeControls. Field numbers start at 1 and tie together the label, input and height maps
 * and the definition list. An edit goes through inputChanged to a change pass, which acts on the
 * panel through its private ExtraFieldInputs side. While quiet_ is above zero, the panel's own
 * changes to its controls start no such pass.
 */
#include "panels/ui/ucExtraFields.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "panels/ExtraFieldChangePass.h"
#include "panels/ExtraFieldValues.h"
#include "panels/ExtraFieldsLayout.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/engine/clsModuleExtraField.h"
#include "platform/engine/clsModuleExtraFields.h"
#include "platform/engine/clsValor.h"
#include "platform/engine/clsValores.h"
#include "platform/ui/DisplayFormat.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/SmallControls.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace panels {

namespace {

// Serves both as the panel's object name and as the key it is registered under, so the two cannot
// drift apart.
constexpr const char* kExtraFieldsPanelName = "ucExtraFields";
// Stored in place of a real snapshot. It is compared with the text from cadena(), so while it
// stands and that text differs from it, DataHasChanged reports a change and SaveData writes.
constexpr const char* kExtraChangedMark = "DataHasChanged";

int extraPx(int twips) { return ui::twipsToPixels(twips); }

// Gives names in control-array form: "txt" and 3 become "txt(3)".
QString extraArrayName(const char* array, int n) { return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(n); }

// The item data of an entry: its key, or none for an entry added without one.
std::optional<std::int32_t> extraEntryKey(const QComboBox* c, int i) {
    if (i < 0) return std::nullopt;
    // An invalid QVariant means that no key was stored, which keeps a keyless entry apart from one
    // whose key is 0.
    const QVariant d = c->itemData(i, Qt::UserRole);
    if (!d.isValid()) return std::nullopt;
    return d.toInt();
}

// AddItem takes a plain number, so a missing key goes in as 0 and is erased right after. Without
// that step extraEntryKey would report key 0 for an entry that has none.
void extraAddEntry(ui::ItemDataCombo* c, const std::string& text, std::optional<std::int32_t> key) {
    c->AddItem(ui::qs(text), key.value_or(0), -1);
    // An entry without a key carries no item data at all.
    if (!key) static_cast<QComboBox*>(c)->setItemData(c->NewIndex(), QVariant(), Qt::UserRole);
}

// A key read from a list query's first column: a whole number, else none.
std::optional<std::int32_t> extraQueryKey(const rt::Variant& v) {
    double d = 0;
    if (v.isNull() || v.isEmpty() || !engine::readNumber(v, d)) return std::nullopt;
    // The round trip through a 32-bit integer rejects fractions: 12.0 gives key 12, while 12.5 is
    // cut to 12, no longer matches and gives no key.
    if (d != static_cast<double>(static_cast<std::int32_t>(d))) return std::nullopt;
    return static_cast<std::int32_t>(d);
}

void extraReport(const std::exception& e) { ui::tellFailure(rt::describe(e), "Error"); }

}  // namespace

// Sets up only the frame: a title above a scroll area with an empty content widget. Field controls
// come later, as children of content_, when LoadData knows the definitions.
ucExtraFields::ucExtraFields(QWidget* parent)
    : SidePanel(QString::fromLatin1(kExtraFieldsPanelName), QStringLiteral("19"), QStringLiteral("Campos Extras"),
                parent) {
    Resizer = new QScrollArea(this);
    Resizer->setObjectName(QStringLiteral("Resizer"));
    Resizer->setFrameShape(QFrame::NoFrame);
    // The content keeps the size ArrangeControls gives it. If the scroll area resized it to the
    // viewport, long field lists could not rely on that height for scrolling.
    Resizer->setWidgetResizable(false);
    Resizer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("ResizerContent"));
    content_->setAutoFillBackground(true);
    content_->setPalette(palette());
    // The scroll area takes ownership of content_, which was created without a parent, and so also
    // of the controls placed in it.
    Resizer->setWidget(content_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ui::twipsToPixels(15));
    layout->addWidget(picTitle);
    layout->addWidget(Resizer, 1);
}

ucExtraFields::~ucExtraFields() = default;

// ---- Controls ---------------------------------------------------------------------------------------

QLabel* ucExtraFields::lbl(int n) const {
    auto it = labels_.find(n);
    return it == labels_.end() ? nullptr : it->second;
}

QWidget* ucExtraFields::input(int n) const {
    auto it = inputs_.find(n);
    return it == inputs_.end() ? nullptr : it->second;
}

QLabel* ucExtraFields::lblSection(int k) const {
    auto it = sections_.find(k);
    return it == sections_.end() ? nullptr : it->second;
}

int ucExtraFields::contentHeightTwips() const { return ui::pixelsToTwips(content_->height()); }
int ucExtraFields::topTwips(const QWidget* w) { return ui::pixelsToTwips(w->y()); }
int ucExtraFields::widthTwips(const QWidget* w) { return ui::pixelsToTwips(w->width()); }

// Turns the 1-based field number into a 0-based index. Null comes back before the first load and
// for numbers outside 1 to Count(), which lets callers pass the 0 that fieldOfInput returns for an
// unknown widget.
const engine::clsModuleExtraField* ucExtraFields::definition(int n) const {
    if (!definitions_ || n < 1 || n > definitions_->Count()) return nullptr;
    return definitions_->items()[static_cast<std::size_t>(n - 1)].get();
}

// Searches the inputs by pointer; 0 means the object is no field's input, since numbering starts
// at 1.
int ucExtraFields::fieldOfInput(const QObject* w) const {
    for (const auto& [n, control] : inputs_)
        if (control == w) return n;
    return 0;
}

// Works from the window's current module. An empty result means there is no table to use: LoadData
// then reads no values and SaveData writes nothing.
std::string ucExtraFields::tableName() const {
    const std::int32_t moduleID = rt::CLng(windowMember("ModuleID"));
    return extraFieldsTable(model::currentEngine().GetModuleParameter(moduleID, "TableExtraFields"));
}

// Takes a snapshot of an input without exposing the widget. The kind follows from the widget's
// actual class, not from the definition, and a field without an input yields a default reading.
ExtraFieldReading ucExtraFields::reading(int n) const {
    ExtraFieldReading r;
    QWidget* w = input(n);
    if (!w) return r;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        r.kind = ExtraControl::Text;
        r.text = ui::ss(line->text());
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        r.kind = ExtraControl::Text;
        r.text = ui::ss(text->toPlainText());
    } else if (auto* combo = qobject_cast<ui::ItemDataCombo*>(w)) {
        r.kind = ExtraControl::Combo;
        r.text = ui::ss(combo->currentText());
        // Text alone cannot tell a chosen entry from typed text in an editable combo, so the
        // selection state and the key are passed along with it.
        r.selected = combo->currentIndex() >= 0;
        r.itemKey = extraEntryKey(combo, combo->currentIndex());
        // The style is passed as a number: 0 for a combo that accepts typing, 2 for one that only
        // allows picking from the list.
        r.comboStyle = combo->style() == ui::ItemDataCombo::Editable ? 0 : 2;
    } else if (auto* date = qobject_cast<ui::NullableDateTimeEdit*>(w)) {
        r.kind = ExtraControl::Date;
        r.date = ui::dateVariant(date->value());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        r.kind = ExtraControl::Check;
        r.check = ui::checkValue(check);
    }
    return r;
}

bool ucExtraFields::inputVisible(int n) const {
    QWidget* w = input(n);
    // Asks for the widget's own hidden flag. isVisible() would also be false while the panel or a
    // parent is not on screen, and fields would then be skipped by validation.
    return w && !w->isHidden();
}

// Caption and input are switched together because ArrangeControls judges a field's visibility by
// its caption alone. It does not move anything; the gap closes only when the fields are arranged
// again.
void ucExtraFields::setFieldVisible(int n, bool visible) {
    if (QLabel* l = lbl(n)) l->setVisible(visible);
    if (QWidget* w = input(n)) w->setVisible(visible);
}

void ucExtraFields::emptyInput(int n) {
    QWidget* w = input(n);
    // Clearing a control emits its change signal, which would otherwise start a change pass
    // through inputChanged.
    ++quiet_;
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->clear();
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
        text->clear();
    } else if (auto* combo = qobject_cast<ui::ItemDataCombo*>(w)) {
        // Selection and shown text are cleared separately, because reading() reports both.
        combo->setListIndex(-1);
        combo->setText({});
    } else if (auto* date = qobject_cast<ui::NullableDateTimeEdit*>(w)) {
        date->setValue(std::nullopt);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        ui::setCheckValue(check, 0);
    }
    --quiet_;
}

// Replaces the list with the rows of a query. With two or more columns the first is the key and
// the second the text; a single column gives text without a key. A field whose input is not a
// combo is left alone.
void ucExtraFields::refillCombo(int n, const ExtraListQuery& query) {
    auto* combo = qobject_cast<ui::ItemDataCombo*>(input(n));
    if (!combo) return;
    engine::DataLayer& db = model::dataLayer();
    ++quiet_;
    // Lowers quiet_ again on every way out, including an exception from the query. A counter left
    // above zero would silence inputChanged for good.
    struct Quiet {
        int& q;
        ~Quiet() { --q; }
    } restore{quiet_};
    combo->Clear();
    combo->setText({});
    engine::RecordsetRef rs = db.GetRecordset(query.sql, query.params);
    try {
        engine::requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            if (rs->fieldCount() >= 2)
                extraAddEntry(combo, engine::textOf(rs->value(1)), extraQueryKey(rs->value(0)));
            else
                extraAddEntry(combo, engine::textOf(rs->value(0)), std::nullopt);
        }
    } catch (...) {
        // The recordset is released on the failing path too, before the error goes on to the
        // caller.
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

// Returns the field's input, building only what does not exist yet, so a reused control keeps the
// look and tag of its first build. The caption is handed back through label before the input is
// made, so the caller has it even if building the input fails. A field whose kind is None gets a
// caption and a null input.
QWidget* ucExtraFields::CreateFieldControls(const engine::clsModuleExtraField& def, int n, QLabel*& label) {
    const ExtraControl kind = extraControlOf(def.ControlTypeID);
    const int panelWidth = ui::pixelsToTwips(width());
    label = lbl(n);
    if (!label) {
        label = new QLabel(ui::qs(def.Label), content_);
        label->setObjectName(extraArrayName("lbl", n));
        label->move(extraPx(kExtraCaptionLeft), 0);
        // The tint is set only when the caption is created, so it reflects the definition in force
        // at that time.
        if (def.FieldMandatory) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, QColor(252, 99, 145));
            label->setPalette(p);
        }
        // SaveData reads this tag back to name the field it writes.
        ui::setControlTag(label, def.FieldName);
        label->adjustSize();
        labels_[n] = label;
    }
    QWidget* w = input(n);
    if (!w && kind != ExtraControl::None) {
        // Starting size for text and combo inputs; the date and check cases replace the width, and
        // each case sets its own height.
        int widthTw = extraCreatedInputWidth(panelWidth);
        int heightTw = kExtraTextTemplateHeight;
        switch (kind) {
            case ExtraControl::Text: {
                // Data type and size decide between a one-line edit and a multi-line box. The rest
                // of the class has to handle both widget types for a text field.
                const ExtraTextShape shape = extraTextShape(def.DataTypeID, def.dataSizeValue());
                heightTw = shape.height;
                if (shape.singleLine)
                    w = new QLineEdit(content_);
                else
                    w = new QPlainTextEdit(content_);
                w->setObjectName(extraArrayName("txt", n));
                // Only text inputs are filtered, since eventFilter reformats and selects text as
                // focus comes and goes.
                w->installEventFilter(this);
                if (auto* line = qobject_cast<QLineEdit*>(w))
                    connect(line, &QLineEdit::textChanged, this, [this, n] { inputChanged(n); });
                else
                    connect(static_cast<QPlainTextEdit*>(w), &QPlainTextEdit::textChanged, this,
                            [this, n] { inputChanged(n); });
                break;
            }
            case ExtraControl::Combo: {
                auto* combo = new ui::ItemDataCombo(content_, ui::ItemDataCombo::DropDownList);
                combo->setObjectName(extraArrayName("cbo", n));
                heightTw = kExtraComboHeight;
                connect(combo, &ui::ItemDataCombo::Click, this, [this, n] { inputChanged(n); });
                w = combo;
                break;
            }
            case ExtraControl::Date: {
                auto* date = new ui::NullableDateTimeEdit(
                    content_,
                    def.DataTypeID == 2 ? ui::NullableDateTimeEdit::Time : ui::NullableDateTimeEdit::ShortDate, true);
                date->setObjectName(extraArrayName("dtp", n));
                widthTw = kExtraDateWidth;
                heightTw = kExtraDateHeight;
                connect(date, &ui::NullableDateTimeEdit::changed, this, [this, n] { inputChanged(n); });
                w = date;
                break;
            }
            case ExtraControl::Check: {
                auto* check = new QCheckBox(content_);
                check->setObjectName(extraArrayName("chk", n));
                widthTw = kExtraCheckWidth;
                heightTw = kExtraCheckHeight;
                // clicked is emitted for the user's action but not when code sets the check state,
                // unlike toggled.
                connect(check, &QCheckBox::clicked, this, [this, n] { inputChanged(n); });
                w = check;
                break;
            }
            case ExtraControl::None:
                break;
        }
        if (w) {
            ui::setControlTag(w, def.FieldName);
            if (def.FieldMandatory && (kind == ExtraControl::Text || kind == ExtraControl::Combo))
                ui::setBackColor(w, QColor(254, 214, 225));
            // Date and check inputs are pinned to their size. Text and combo inputs stay
            // resizable, because resizeEvent stretches them with the panel.
            if (kind == ExtraControl::Date || kind == ExtraControl::Check)
                w->setFixedSize(extraPx(widthTw), extraPx(heightTw));
            else
                w->resize(extraPx(std::max(widthTw, 0)), extraPx(heightTw));
            // Only the horizontal place is final here; ArrangeControls sets the vertical one.
            w->move(extraPx(kExtraInputLeft), 0);
            inputs_[n] = w;
            // The height is kept in twips so that ArrangeControls can use the exact figure rather
            // than one converted back from rounded pixels.
            inputHeights_[n] = heightTw;
        }
    }
    return w;
}

// ---- Filling ----------------------------------------------------------------------------------------

void ucExtraFields::fillText(const engine::clsModuleExtraField& def, int n, const std::string& v) {
    QWidget* w = input(n);
    auto* line = qobject_cast<QLineEdit*>(w);
    auto* box = qobject_cast<QPlainTextEdit*>(w);
    if (!line && !box)
        rt::raise(rt::err::ObjectVariableNotSet, "El campo " + def.FieldName + " no tiene cuadro de texto.");
    std::string text = line ? ui::ss(line->text()) : ui::ss(box->toPlainText());
    if (!v.empty()) text = v;
    if (newRecord() && !def.DefaultValue.empty()) text = def.DefaultValue;
    if (!def.FieldFormat.empty()) text = ui::formatDisplay(rt::Variant(text), def.FieldFormat);
    if (line)
        line->setText(ui::qs(text));
    else
        box->setPlainText(ui::qs(text));
    // Judged after the default is in, so a default that leaves some text prevents the mark.
    // LoadData finds the mark and keeps it instead of taking a normal snapshot.
    if (text.empty() && def.FieldMandatory) setSnapshot(kExtraChangedMark);
}

// Fills the list from the first source configured, in the order KeyList, SimpleList, SQL; the
// later ones are ignored. The entry matching the stored value is selected while the list is being
// filled.
void ucExtraFields::fillCombo(const engine::clsModuleExtraField& def, int n, const std::string& v) {
    auto* combo = qobject_cast<ui::ItemDataCombo*>(input(n));
    if (!combo) rt::raise(rt::err::ObjectVariableNotSet, "El campo " + def.FieldName + " no tiene lista.");
    const bool isNew = newRecord();
    // A reused combo starts from an empty list, so that a second load adds nothing twice.
    combo->Clear();
    combo->setText({});
    // Must run right after an entry is added, because NewIndex() refers to that latest entry. Keys
    // are compared as text, so a stored "7" matches an entry whose key reads as "7". If several
    // entries match, the last one stays selected.
    auto select = [&](const std::string& key) {
        if (key == v || (isNew && key == def.DefaultValue)) combo->setListIndex(combo->NewIndex());
    };
    try {
        if (!def.KeyList.empty()) {
            engine::DataLayer& db = model::dataLayer();
            engine::RecordsetRef rs = db.GetRecordset(
                "SELECT ComboID, Custom1, ItemData, ItemValue FROM engRefCombo WHERE CboGroupName=? ORDER BY cboOrder",
                {rt::Variant(def.KeyList)});
            try {
                engine::requireOpen(db, rs);
                for (; !rs->eof(); rs->MoveNext()) {
                    const rt::Variant id = rs->value("ComboID");
                    extraAddEntry(combo, engine::textOf(rs->value("ItemValue")), extraQueryKey(id));
                    select(engine::textOf(id));
                }
            } catch (...) {
                db.Dispose(rs);
                throw;
            }
            db.Dispose(rs);
            combo->setStyle(ui::ItemDataCombo::DropDownList);
        } else if (!def.SimpleList.empty()) {
            const SimpleListItems list = parseSimpleList(def.SimpleList);
            for (const SimpleListEntry& e : list.entries) {
                // The style is set per entry, so the last entry decides it when keyed and unkeyed
                // ones are mixed.
                if (e.keyed) {
                    combo->setStyle(ui::ItemDataCombo::DropDownList);
                    extraAddEntry(combo, e.text, e.key);
                    // An entry with a problem stays in the list but cannot be preselected.
                    // Skipping ahead also keeps its key from being dereferenced below.
                    if (!e.problem.empty()) {
                        ui::tellFailure(e.problem, "Error");
                        continue;
                    }
                    select(std::to_string(*e.key));
                } else {
                    combo->setStyle(ui::ItemDataCombo::Editable);
                    extraAddEntry(combo, e.text, std::nullopt);
                    // An unkeyed list accepts free text, so the stored value is shown even if no
                    // entry equals it.
                    if (!v.empty()) combo->setText(ui::qs(v));
                    if (isNew && e.text == def.DefaultValue) combo->setText(ui::qs(e.text));
                }
            }
        } else if (!def.SQL.empty()) {
            // The query may refer to other fields. Their values come from the loaded record in
            // values_, not from the controls, so it does not matter whether those fields have been
            // built yet. A name without a value yields an empty variant.
            const ExtraListQuery q = resolveComboQuery(
                def.SQL,
                [this](std::string_view name) {
                    auto item = values_ ? values_->find(name) : nullptr;
                    return item ? item->Valor : rt::Variant();
                },
                rt::CStr(windowMember("PrimaryKey")), window().ID);
            // When the query is not to be run, the combo simply stays empty.
            if (q.run) {
                engine::DataLayer& db = model::dataLayer();
                engine::RecordsetRef rs = db.GetRecordset(q.sql, q.params);
                try {
                    engine::requireOpen(db, rs);
                    for (; !rs->eof(); rs->MoveNext()) {
                        const rt::Variant first = rs->value(0);
                        if (rs->fieldCount() >= 2)
                            extraAddEntry(combo, engine::textOf(rs->value(1)), extraQueryKey(first));
                        else
                            extraAddEntry(combo, engine::textOf(first), std::nullopt);
                        // Matching uses the first column: the key in a query with two or more
                        // columns, the text itself in a query with one.
                        select(engine::textOf(first));
                    }
                } catch (...) {
                    db.Dispose(rs);
                    throw;
                }
                db.Dispose(rs);
            }
            combo->setStyle(ui::ItemDataCombo::DropDownList);
        }
    } catch (const std::exception& e) {
        // Reported here instead of being passed up, so that a mandatory combo left empty by the
        // failure is still marked below.
        extraReport(e);
    }
    if (combo->currentText().isEmpty() && def.FieldMandatory) setSnapshot(kExtraChangedMark);
}

void ucExtraFields::fillDate(const engine::clsModuleExtraField& def, int n, const std::string& v) {
    auto* date = qobject_cast<ui::NullableDateTimeEdit*>(input(n));
    if (!date) rt::raise(rt::err::ObjectVariableNotSet, "El campo " + def.FieldName + " no tiene fecha.");
    // The value passes through a text form with minutes as its finest part, which drops seconds:
    // 14:05:37 becomes 14:05.
    if (!v.empty())
        date->setValue(
            ui::dateTimeFromVariant(rt::Variant(rt::Format(rt::CVDate(rt::Variant(v)), "yyyy-mm-dd hh:nn"))));
    else
        date->setValue(std::nullopt);
    // Checked before the default goes in: a mandatory date without a stored value marks the panel
    // changed even when the default fills it next.
    if (!date->value() && def.FieldMandatory) setSnapshot(kExtraChangedMark);
    if (newRecord() && !def.DefaultValue.empty()) {
        // The word HOY, in upper or lower case, stands for the current day at midnight; other
        // defaults are converted as dates.
        if (rt::UCase(def.DefaultValue) == "HOY")
            date->setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        else
            date->setValue(ui::dateTimeFromVariant(rt::CVDate(rt::Variant(def.DefaultValue))));
    }
}

void ucExtraFields::fillCheck(const engine::clsModuleExtraField& def, int n, const std::string& v) {
    auto* check = qobject_cast<QCheckBox*>(input(n));
    if (!check) rt::raise(rt::err::ObjectVariableNotSet, "El campo " + def.FieldName + " no tiene casilla.");
    // Only the exact text "0" clears the box; other non-empty text ticks it. An empty value leaves
    // the state as it is.
    if (!v.empty()) ui::setCheckValue(check, v == "0" ? 0 : 1);
    if (newRecord() && !def.DefaultValue.empty())
        ui::setCheckValue(check, engine::toNumber(engine::getValue(rt::Variant(def.DefaultValue))) != 0 ? 1 : 0);
}

// Decides a field's first visibility while the panel is being built. It shows the field when it
// has no condition or when the condition names an unknown field; otherwise the controlling field's
// current reading decides.
void ucExtraFields::applyBuildCondition(const engine::clsModuleExtraField& def, int n) {
    setFieldVisible(n, false);
    if (def.ShowFieldCondition.empty()) {
        setFieldVisible(n, true);
        return;
    }
    const auto controller = definitions_->find(def.ShowFieldCondition);
    if (!controller) {
        setFieldVisible(n, true);
        return;
    }
    // CreateControls assigns this number as it reaches each field, so a controlling field further
    // down has no usable number or input yet, and the dependent field stays hidden for now.
    const int c = controller->ScreenItemNumber;
    if (c <= 0 || !input(c)) return;  // defined later: not built yet
    setFieldVisible(n,
                    shownAtBuild(def.ValueFieldCondition, buildControllingValue(reading(c), def.ValueFieldCondition)));
}

// ---- Building and layout ---------------------------------------------------------------------------

void ucExtraFields::CreateControls() {
    ++quiet_;
    struct Quiet {
        int& q;
        ~Quiet() { --q; }
    } restore{quiet_};
    // There is no value set when the module has no table or reading failed. An empty one lets the
    // lookups below run and find nothing.
    if (!values_) values_ = std::make_shared<engine::clsValores>();
    const int panelWidth = ui::pixelsToTwips(width());
    std::string section;
    int k = 0;
    int n = 0;
    for (const auto& defRef : definitions_->items()) {
        engine::clsModuleExtraField& def = *defRef;
        ++n;
        // Filling and the visibility condition are guarded separately, so a failed fill neither
        // skips the condition nor stops the fields that follow.
        auto step = [](auto&& f) {
            try {
                f();
            } catch (const std::exception& e) {
                extraReport(e);
            }
        };
        if (def.Section != section) {
            ++k;
            QLabel* header = lblSection(k);
            if (!header) {
                header = new QLabel(content_);
                header->setObjectName(extraArrayName("lblSection", k));
                QFont f(QStringLiteral("Segoe UI"), 8);
                f.setBold(true);
                header->setFont(f);
                header->setAutoFillBackground(true);
                QPalette p = header->palette();
                p.setColor(QPalette::Window, QColor(240, 247, 255));
                p.setColor(QPalette::WindowText, QColor(15, 63, 121));
                header->setPalette(p);
                sections_[k] = header;
            }
            // Size, text and visibility are set on reused headers too, since another configuration
            // may give run k a different section or may have hidden it.
            header->resize(extraPx(extraSectionWidth(panelWidth)), extraPx(kExtraSectionHeight));
            header->setText(ui::qs("  " + def.Section));
            header->setVisible(true);
            section = def.Section;
        }
        std::string v;
        if (auto item = values_->find(def.FieldName)) v = engine::textOf(item->Valor);
        QLabel* label = nullptr;
        QWidget* w = nullptr;
        try {
            // If this fails, w stays null, and the fill step below then raises an error naming the
            // field, so the user still hears of it.
            w = CreateFieldControls(def, n, label);
        } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the builder's own errors pass
        }
        if (w) w->setToolTip(ui::qs(def.Description));
        def.ctlObjLabel = label ? rt::Variant(ui::widgetObject(label)) : rt::Variant::nothing();
        def.ctlObjItem = w ? rt::Variant(ui::widgetObject(w)) : rt::Variant::nothing();
        // Has to be set before later fields are handled, because applyBuildCondition finds a
        // controlling field's input through this number.
        def.ScreenItemNumber = n;
        // Parks the pair above the visible content until ArrangeControls runs. A field the layout
        // gives no position stays there.
        if (label) label->move(label->x(), extraPx(-1000));
        if (w) w->move(w->x(), extraPx(-1000));
        step([&] {
            switch (extraControlOf(def.ControlTypeID)) {
                case ExtraControl::Text:
                    fillText(def, n, v);
                    break;
                case ExtraControl::Combo:
                    fillCombo(def, n, v);
                    break;
                case ExtraControl::Date:
                    fillDate(def, n, v);
                    break;
                case ExtraControl::Check:
                    fillCheck(def, n, v);
                    break;
                case ExtraControl::None:
                    break;
            }
        });
        step([&] { applyBuildCondition(def, n); });
    }
    // Headers of runs a smaller configuration no longer has stay out of sight.
    for (auto& [index, header] : sections_)
        if (index > k) header->hide();
    // Runs once after the loop, because positions depend on which fields ended up visible.
    ArrangeControls();
    try {
        if (QWidget* first = input(1)) first->setFocus();
    } catch (...) {  // NOLINT(bugprone-empty-catch): focus is a courtesy
    }
}

// Collects visibility, section and height per field, lets arrangeExtraFields work out positions in
// twips, and applies them to the widgets. Index i in the layout belongs to field i + 1, and header
// k to lblSection(k + 1). Call it again whenever a field is shown or hidden.
void ucExtraFields::ArrangeControls() {
    if (!definitions_) return;
    QScrollBar* bar = Resizer->verticalScrollBar();
    const int saved = bar->value();
    bar->setValue(0);
    std::vector<ExtraLayoutField> fields;
    const int count = definitions_->Count();
    for (int n = 1; n <= count; ++n) {
        ExtraLayoutField f;
        const QLabel* l = lbl(n);
        f.visible = l && !l->isHidden();
        f.section = definition(n)->Section;
        auto h = inputHeights_.find(n);
        // A field without an input still takes up a row, with the height of a section header.
        f.inputHeight = input(n) && h != inputHeights_.end() ? h->second : kExtraSectionHeight;
        fields.push_back(std::move(f));
    }
    const ExtraLayout layout = arrangeExtraFields(fields);
    for (int n = 1; n <= count; ++n) {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        // No caption position means the field is not placed. inputTop is read only past this
        // check.
        if (!layout.captionTop[i]) continue;
        if (QLabel* l = lbl(n)) l->move(extraPx(kExtraCaptionLeft), extraPx(*layout.captionTop[i]));
        if (QWidget* w = input(n)) w->move(w->x(), extraPx(*layout.inputTop[i]));
    }
    for (std::size_t k = 0; k < layout.headers.size(); ++k) {
        QLabel* header = lblSection(static_cast<int>(k) + 1);
        if (!header) continue;
        header->setVisible(layout.headers[k].visible);
        if (layout.headers[k].top) header->move(0, extraPx(*layout.headers[k].top));
    }
    // The content is at least as wide as the panel, and its height sets how far the area can
    // scroll.
    content_->resize(std::max(Resizer->viewport()->width(), width()), extraPx(layout.contentHeight));
    // The scroll bar limits the value to its range, so if the content became shorter the view
    // lands at the new end.
    bar->setValue(saved);
}

// Adjusts widths only. Heights and vertical positions do not depend on the panel's width, so the
// layout is not run again.
void ucExtraFields::resizeEvent(QResizeEvent* e) {
    SidePanel::resizeEvent(e);
    try {
        const int panelWidth = ui::pixelsToTwips(width());
        for (const auto& [n, w] : inputs_) {
            // These two have a fixed size from their creation.
            if (qobject_cast<ui::NullableDateTimeEdit*>(w) || qobject_cast<QCheckBox*>(w)) continue;
            // The width is worked out from the input's left edge; the lower bound of 0 covers a
            // panel narrower than that edge.
            w->resize(extraPx(std::max(0, extraResizedInputWidth(panelWidth, ui::pixelsToTwips(w->x())))), w->height());
        }
        for (const auto& [k, header] : sections_)
            header->resize(extraPx(extraSectionWidth(panelWidth)), header->height());
        content_->resize(std::max(Resizer->viewport()->width(), width()), content_->height());
    } catch (...) {  // NOLINT(bugprone-empty-catch): resizing never fails for the window's sake
    }
}

// ---- Events -----------------------------------------------------------------------------------------

void ucExtraFields::inputChanged(int n) {
    if (quiet_ || !DataLoaded || n <= 0 || !definitions_) return;
    // The pass may empty or refill other inputs, whose signals would lead back here; the raised
    // counter stops that recursion.
    ++quiet_;
    struct Quiet {
        int& q;
        ~Quiet() { --q; }
    } restore{quiet_};
    const engine::clsModuleExtraField* def = definition(n);
    if (!def) return;
    try {
        // The panel passes itself as ExtraFieldInputs, a private base, so this conversion works
        // only inside the class.
        ExtraFieldChangePass(*definitions_, *this).run(n);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Error en aplicar una consulta");
    }
}

// Swaps a text input between its raw and display forms as focus moves. Other events go straight to
// the base class.
bool ucExtraFields::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut) return SidePanel::eventFilter(watched, e);
    const int n = fieldOfInput(watched);
    const engine::clsModuleExtraField* def = definition(n);
    auto* line = qobject_cast<QLineEdit*>(watched);
    auto* box = qobject_cast<QPlainTextEdit*>(watched);
    auto setText = [&](const std::string& t) {
        if (line)
            line->setText(ui::qs(t));
        else if (box)
            box->setPlainText(ui::qs(t));
    };
    const std::string text = line ? ui::ss(line->text()) : box ? ui::ss(box->toPlainText()) : std::string();
    try {
        if (e->type() == QEvent::FocusIn) {
            // For control type 1 with data type 2, the shown text is replaced by the engine's
            // plain value for editing; the format comes back when focus leaves.
            if (def && def->ControlTypeID == 1 && def->DataTypeID == 2)
                setText(engine::textOf(engine::getValue(rt::Variant(text))));
            // Selects the contents of the text inputs together, so typing in the focused one
            // replaces what it holds.
            for (const auto& [index, w] : inputs_) {
                if (auto* l = qobject_cast<QLineEdit*>(w)) l->selectAll();
                if (auto* b = qobject_cast<QPlainTextEdit*>(w)) b->selectAll();
            }
        } else if (def && !def->FieldFormat.empty()) {
            setText(ui::formatDisplay(rt::Variant(text), def->FieldFormat));
        }
    } catch (...) {  // NOLINT(bugprone-empty-catch): formatting on focus never blocks typing
    }
    // The focus event still goes on to the base class, so the widget's normal focus handling is
    // not cut off here.
    return SidePanel::eventFilter(watched, e);
}

// ---- Protocol ---------------------------------------------------------------------------------------

void ucExtraFields::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ++quiet_;
    ClearData();
    --quiet_;
    // A fresh set is made on each load, so a window without a module ends with an empty set rather
    // than the previous one.
    definitions_ = std::make_shared<engine::clsModuleExtraFields>();
    values_.reset();
    const std::int32_t moduleID = rt::CLng(windowMember("ModuleID"));
    if (moduleID > 0) {
        definitions_->Baltrum = model::currentEngine().shared_from_this();
        definitions_->Load(moduleID);
        const std::string table = tableName();
        if (!table.empty()) {
            try {
                loadExtraValues(model::dataLayer(), table, window().ID, values_);
            } catch (const std::exception& e) {
                // A failed read is told but does not end the load; the controls are still built,
                // from whatever values were obtained.
                ui::tellFailure(rt::describe(e), "LoadValues");
            }
        }
        CreateControls();
    }
    // Locking has to follow CreateControls, since controls created later would miss it.
    if (!window().AllowEdit)
        if (const auto& lock = ui::panelBindings().lockAll) lock(this);
    // A mark left by a mandatory field must survive, or the panel would look unchanged right after
    // loading.
    if (snapshot() != kExtraChangedMark) setSnapshot(cadena());
    // Set last, so that on a first load inputChanged ignores signals until filling is done.
    DataLoaded = true;
}

// Joins the inputs' value texts in ascending field number, the map's order, so the same values
// give the same text and can be compared with the snapshot. Fields with only a caption add
// nothing.
std::string ucExtraFields::cadena() {
    std::string out;
    for (const auto& [n, w] : inputs_) {
        const engine::clsModuleExtraField* def = definition(n);
        out += extraFieldCadena(reading(n), def ? &def->SimpleList : nullptr);
    }
    return out;
}

// Before the first load there is no meaningful snapshot to compare with, so nothing counts as
// changed.
bool ucExtraFields::DataHasChanged() { return DataLoaded && cadena() != snapshot(); }

// Writes only when the value text differs from the snapshot, and leaves the snapshot as it is.
// Until SaveCommitted runs, the panel therefore still counts as changed.
void ucExtraFields::SaveData() {
    if (cadena() == snapshot()) return;
    const std::string table = tableName();
    if (table.empty()) return;
    std::vector<ExtraValueWrite> writes;
    // Goes by captions, so fields without an input are covered too. A field with both controls
    // gives two entries under its name: one for the caption without a value, one for the input
    // with its stored value.
    for (const auto& [n, l] : labels_) {
        const std::string tag = ui::controlTag(l);
        if (!tag.empty()) writes.push_back({tag, false, {}});
        if (QWidget* w = input(n)) {
            const engine::clsModuleExtraField* def = definition(n);
            writes.push_back(
                {ui::controlTag(w), true, extraFieldStoredValue(reading(n), def ? &def->SimpleList : nullptr)});
        }
    }
    std::vector<std::string> missing = saveExtraValues(model::dataLayer(), table, window().ID, writes);
    // Kept until the save has been committed or rolled back, so that no message box opens in the
    // middle of it.
    notices_.insert(notices_.end(), missing.begin(), missing.end());
}

void ucExtraFields::tellNotices() {
    std::vector<std::string> notices;
    // The list is emptied before anything is shown, so a notice is not repeated if this runs again
    // while a box is open.
    notices.swap(notices_);
    for (const std::string& text : notices) ui::showInfo(text, "Error");
}

void ucExtraFields::SaveCommitted() {
    setSnapshot(cadena());
    tellNotices();
}

void ucExtraFields::SaveRolledBack() { tellNotices(); }

// Checks fields in order and stops at the first problem, telling it and moving focus to that
// input. Hidden fields and fields without an input are skipped, so a mandatory field hidden by its
// condition does not block the save.
bool ucExtraFields::ValidData() {
    if (!definitions_) return true;
    const int count = definitions_->Count();
    for (int n = 1; n <= count; ++n) {
        try {
            const engine::clsModuleExtraField* def = definition(n);
            if (!inputVisible(n)) continue;
            const std::optional<std::string> problem = extraFieldProblem(*def, reading(n));
            if (!problem) continue;
            ui::showInfo(*problem, "Validación");
            input(n)->setFocus();
            return false;
        } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): a failing check is passed over
        }
    }
    return true;
}

// Registers a factory that makes a new panel per call; the given parent, if there is one, owns it.
void registerExtraFieldsPanel() {
    document::registerWindowPanel(kExtraFieldsPanelName, [](QWidget* parent) { return new ucExtraFields(parent); });
}

}  // namespace panels
