/*
 * Replaces the captions of widgets and ribbon controls with texts from engRefMultilingual, and
 * lets users edit those texts. A row is found by section and control name, and the user's language
 * number selects one of five columns. Reading skips language 1, so its captions stay as built,
 * while saving accepts all five. Captions are edited either in place, by loading overlays over
 * labels, saving them and then hiding them, or in a table of all the rows of a window and its
 * panels.
 */
#include "platform/ui/Multilingual.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Ribbon.h"
#include "runtime/Variant.h"

namespace ui {

namespace {

// Marks the overlay editors by name: the one for lblCity is mlEdit_lblCity. Finding, skipping and
// deleting overlays all depend on this prefix.
constexpr const char* kOverlayPrefix = "mlEdit_";

// The user's caption column, or "" when the language has none.
std::string languageColumn(const engine::Engine& engine) {
    const std::int32_t n = engine.UserLanguageID();
    // The column name is concatenated into SQL, where a parameter cannot stand for it; the range
    // check limits it to Language1 through Language5.
    if (n < 1 || n > 5) return {};
    return "Language" + std::to_string(n);
}

// Returns false and changes nothing for other widget kinds, so the text in an input field is never
// overwritten by a translation.
bool setCaption(QWidget* w, const QString& text) {
    if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
        return true;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
        return true;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
        return true;
    }
    return false;
}

}  // namespace

// Any exception gives "", which the callers read as "keep the present caption"; a failing lookup
// therefore cannot stop a window from opening.
std::string multilingualCaption(engine::Engine& engine, std::string_view section, std::string_view controlRef) {
    try {
        const std::string column = languageColumn(engine);
        if (column.empty() || engine.UserLanguageID() == 1) return {};
        rt::Variant v = engine.db().DLookup(column, "engRefMultilingual", "[Section]=? AND ControlRef=?",
                                            {rt::Variant(std::string(section)), rt::Variant(std::string(controlRef))});
        return v.toString();
    } catch (...) {
        return {};
    }
}

void LoadMultilingual(engine::Engine& engine, std::string_view section, QWidget* controls) {
    if (!controls || engine.UserLanguageID() == 1) return;
    try {
        for (QWidget* w : controls->findChildren<QWidget*>()) {
            // Unnamed widgets have no key to look up, and an overlay editor is not part of the
            // translated form.
            if (w->objectName().isEmpty() || w->objectName().startsWith(kOverlayPrefix)) continue;
            const std::string text = multilingualCaption(engine, section, ss(w->objectName()));
            if (!text.empty()) setCaption(w, qs(text));
        }
    } catch (...) {
    }
}

void TranslateCmd(engine::Engine& engine, Ribbon* ribbon) {
    if (!ribbon || engine.UserLanguageID() == 1) return;
    try {
        for (RibbonControl* c : ribbon->controls()) {
            // The positive id, written as text, serves as the control name within the "Ribbon"
            // section.
            if (c->Id() <= 0) continue;
            const std::string text = multilingualCaption(engine, "Ribbon", std::to_string(c->Id()));
            if (!text.empty()) c->setCaption(text);
        }
    } catch (...) {
    }
}

QWidget* labelOverlay(QWidget* panel, const QString& labelName) {
    if (!panel) return nullptr;
    return panel->findChild<QLineEdit*>(kOverlayPrefix + labelName);
}

// Can be repeated: a label that already has its overlay is skipped, so text being edited is kept.
// Labels sharing a name share the first one's editor.
void MultilingualLoadLabelControls(QWidget* panel) {
    if (!panel) return;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (label->objectName().isEmpty() || labelOverlay(panel, label->objectName())) continue;
        // The overlay gets the label's own parent so that the label's geometry, which is relative
        // to that parent, puts it exactly on top.
        auto* edit = new QLineEdit(label->parentWidget());
        edit->setObjectName(kOverlayPrefix + label->objectName());
        edit->setText(label->text());
        edit->setGeometry(label->geometry());
        // A child added to a window already on screen stays hidden until shown; raise() then puts
        // it above its siblings.
        edit->show();
        edit->raise();
    }
}

// Writes each overlay's text to the user's language column, with all labels in one transaction.
// The overlays must still exist, so this has to run before MultilingualHideLabelControls.
void MultilingualSaveLabelControls(engine::Engine& engine, QWidget* panel) {
    if (!panel) return;
    const std::string column = languageColumn(engine);
    if (column.empty()) return;
    const std::string section = ss(panel->objectName());
    engine::DataLayer& db = engine.db();
    engine::Transaction tx(db);
    std::vector<std::pair<QLabel*, QString>> done;
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        auto* edit = qobject_cast<QLineEdit*>(labelOverlay(panel, label->objectName()));
        if (!edit) continue;
        const rt::Variant text(ss(edit->text()));
        const rt::Variant ref(ss(label->objectName()));
        const int changed =
            db.ExecuteNonQuery("UPDATE engRefMultilingual SET " + column + "=? WHERE [Section]=? AND ControlRef=?",
                               {text, rt::Variant(section), ref});
        // No row matched the section and control, so one is created with just this language filled
        // in.
        if (changed == 0)
            db.ExecuteNonQuery(
                "INSERT INTO engRefMultilingual ([Section], ControlRef, " + column + ") VALUES (?, ?, ?)",
                {rt::Variant(section), ref, text});
        done.emplace_back(label, edit->text());
    }
    tx.commit();
    // Labels change only after the commit; if a statement raises, they still show their earlier
    // captions.
    for (auto& [label, text] : done) label->setText(text);
}

void MultilingualHideLabelControls(QWidget* panel) {
    if (!panel) return;
    // findChildren returns a separate list, so deleting widgets does not disturb the loop. Text
    // not yet saved is lost with them.
    for (QLineEdit* e : panel->findChildren<QLineEdit*>())
        if (e->objectName().startsWith(kOverlayPrefix)) delete e;
}

void ShowMultilingualForm(engine::Engine& engine, QWidget* window, std::string_view title) {
    if (!window) return;
    std::vector<rt::Variant> sections{rt::Variant(ss(window->objectName()))};
    for (PanelBase* p : window->findChildren<PanelBase*>()) sections.emplace_back(ss(p->objectName()));
    std::string marks;
    // One placeholder per section: a window with two panels gives "?,?,?". The window's own name
    // is always there, so the IN list is never empty.
    for (std::size_t i = 0; i < sections.size(); ++i) marks += i ? ",?" : "?";
    engine::DataLayer& db = engine.db();
    auto rs = db.GetRecordset(
        "SELECT MultilingualID, [Section], ControlRef, Language1, Language2, Language3, "
        "Language4, Language5 FROM engRefMultilingual WHERE [Section] IN (" +
            marks + ") ORDER BY [Section], ControlRef",
        sections);
    QDialog dlg(window);
    dlg.setWindowTitle(qs(title));
    auto* table = new QTableWidget(&dlg);
    table->setColumnCount(7);
    table->setHorizontalHeaderLabels(
        {"Sección", "Control", "Idioma 1", "Idioma 2", "Idioma 3", "Idioma 4", "Idioma 5"});
    std::vector<std::int32_t> ids;
    for (; !rs->eof(); rs->MoveNext()) {
        const int r = table->rowCount();
        table->insertRow(r);
        // Row r of the table belongs to ids[r]; sorting the table or inserting rows later would
        // break that match.
        ids.push_back(rs->value(0).toLong());
        for (int c = 1; c < 8; ++c) {
            auto* item = new QTableWidgetItem(qs(rs->value(c).toString()));
            // Section and control name identify the row and stay read-only, so edits can only come
            // from table columns 2 to 6.
            if (c < 3) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(r, c - 1, item);
        }
    }
    db.Dispose(rs);
    std::vector<std::pair<int, int>> changed;
    // Connected after the table is filled, otherwise loading would record every cell as an edit.
    QObject::connect(table, &QTableWidget::cellChanged, &dlg, [&](int r, int c) { changed.emplace_back(r, c); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(table);
    layout->addWidget(buttons);
    dlg.resize(760, 420);
    if (dlg.exec() != QDialog::Accepted || changed.empty()) return;
    engine::Transaction tx(db);
    for (auto [r, c] : changed) {
        // Table column 2 holds Language1 and column 6 holds Language5, hence c - 1. A cell edited
        // twice is listed twice, but both updates write its final text, since it is read here.
        const std::string column = "Language" + std::to_string(c - 1);
        db.ExecuteNonQuery("UPDATE engRefMultilingual SET " + column + "=? WHERE MultilingualID=?",
                           {rt::Variant(ss(table->item(r, c)->text())), rt::Variant(ids[static_cast<std::size_t>(r)])});
    }
    tx.commit();
}

}  // namespace ui
