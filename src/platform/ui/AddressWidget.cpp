/*
 * Builds a grid of captions and editors from a constant table and keeps their texts in step with a
 * parallel list of values. The constructor fills the list with empty values and calls Rebuild,
 * which makes fresh editors and ends in Display to show the stored values again. Edits travel the
 * other way through typed, which writes the new text into the entry at the editor's index. The
 * table, the value list and the editor list share one index, so their order must match.
 */
#include "platform/ui/AddressWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"

namespace ui {

namespace {

struct AddressWidgetField {
    const char* name;
    const char* caption;
    int row;
    int column;  // 0 or 1 (each column a caption and an editor)
};
constexpr AddressWidgetField kAddressWidgetFields[] = {
    {"Street", "Calle", 0, 0},           {"ExtNumber", "No. Exterior", 0, 1}, {"IntNumber", "No. Interior", 1, 0},
    {"Municipality", "Municipio", 1, 1}, {"ZipCode", "Código Postal", 2, 0},  {"City", "Ciudad", 2, 1},
    {"StateProvince", "Estado", 3, 0},   {"Region", "Colonia", 3, 1},         {"GLN", "GLN", 4, 0},
    {"Comments", "Comentarios", 4, 1},
};

QString addressWidgetText(const rt::Variant& v) {
    return v.isNull() || v.isEmpty() ? QString() : QString::fromStdString(rt::CStr(v));
}

}  // namespace

AddressWidget::AddressWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AddressWidget"));
    for (const AddressWidgetField& f : kAddressWidgetFields) fields_.push_back(Field{f.name, rt::Variant()});
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(8, 4, 8, 4);
    grid_->setVerticalSpacing(2);
    Rebuild();
}

void AddressWidget::Rebuild() {
    const bool wasEnabled = isEnabled();
    // takeAt hands over the layout item, which must be deleted here; the widget waits for
    // deleteLater, so a signal it is still sending can finish.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    editors_.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const AddressWidgetField& f = kAddressWidgetFields[i];
        auto* caption = new QLabel(QString::fromUtf8(f.caption), this);
        QWidget* editor = nullptr;
        if (std::string(f.name) == "StateProvince") {
            // The country's states as suggestions; any text may be typed.
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            if (Engine && CountryID != 0) {
                engine::RecordsetRef rs = Engine->db().GetRecordset(
                    "SELECT DISTINCT State FROM engRefCountryAddress WHERE CountryID=? AND State Is Not Null "
                    "ORDER BY State",
                    {rt::Variant(CountryID)});
                for (; !rs->eof(); rs->MoveNext()) combo->addItem(addressWidgetText(rs->value(0)));
                Engine->db().Dispose(rs);
            }
            // Adding the first item to an empty combo selects it; this clears that choice, and as
            // the signal is connected afterwards, neither change reaches typed.
            combo->setCurrentIndex(-1);
            connect(combo, &QComboBox::editTextChanged, this, [this, i](const QString& t) { typed(i, t); });
            editor = combo;
        } else {
            auto* line = new QLineEdit(this);
            connect(line, &QLineEdit::textChanged, this, [this, i](const QString& t) { typed(i, t); });
            editor = line;
        }
        editor->setObjectName(QString::fromUtf8(f.name));
        // Each table column takes two grid columns: column 1 puts its caption in grid column 2 and
        // its editor in 3.
        grid_->addWidget(caption, f.row, f.column * 2);
        grid_->addWidget(editor, f.row, f.column * 2 + 1);
        editors_.push_back(editor);
    }
    setEnabled(wasEnabled);
    Display();
}

void AddressWidget::Display() {
    // Setting a text emits the change signal; without this flag typed would write it back and turn
    // a Null value into an empty text.
    displaying_ = true;
    for (std::size_t i = 0; i < fields_.size() && i < editors_.size(); ++i) {
        const QString text = addressWidgetText(fields_[i].Value);
        if (auto* line = qobject_cast<QLineEdit*>(editors_[i]))
            line->setText(text);
        else if (auto* combo = qobject_cast<QComboBox*>(editors_[i]))
            combo->setEditText(text);
    }
    displaying_ = false;
}

QWidget* AddressWidget::editor(const std::string& name) const {
    for (std::size_t i = 0; i < fields_.size() && i < editors_.size(); ++i)
        if (fields_[i].Name == name) return editors_[i];
    return nullptr;
}

void AddressWidget::typed(std::size_t i, const QString& text) {
    if (displaying_ || i >= fields_.size()) return;
    fields_[i].Value = rt::Variant(text.toStdString());
}

}  // namespace ui
