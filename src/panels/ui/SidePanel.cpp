/*
 * Moves a record's row into a panel's controls and back. The window is read late-bound for the id,
 * table and key column, and the row statement is built from them. Loading ends with a snapshot of
 * the controls' text; saving compares the current text with it and writes only when they differ.
 * The snapshot is renewed in a separate step, after the window's save has committed.
 */
#include "panels/ui/SidePanel.h"

#include <QLabel>
#include <QPainter>
#include <exception>

#include "host/PanelProtocol.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/TagBinding.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace panels {

SidePanel::SidePanel(const QString& name, const QString& tag, const QString& title, QWidget* parent)
    : ui::PanelBase(name, tag, parent) {
    // Qt fills a child widget with its palette's Window colour only when this is on; the white set
    // below would not show without it.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    picTitle = new QLabel(title, this);
    picTitle->setObjectName(QStringLiteral("picTitle"));
    QFont font(QStringLiteral("Segoe UI"), 12);
    font.setBold(true);
    picTitle->setFont(font);
    picTitle->setAutoFillBackground(true);
    QPalette titlePal = picTitle->palette();
    titlePal.setColor(QPalette::Window, QColor(0xC1, 0xD9, 0xF1));
    titlePal.setColor(QPalette::WindowText, QColor(0x0F, 0x3F, 0x79));
    picTitle->setPalette(titlePal);
}

rt::Variant SidePanel::windowMember(const char* member) const {
    if (!Frm) return {};
    return rt::getProperty(rt::Variant(Frm), member);
}

PanelWindow SidePanel::window() const {
    PanelWindow w;
    // Without a window the defaults stand: ID 0 and AllowEdit true, which lockOnLoad treats as not
    // locked.
    if (!Frm) return w;
    w.ID = rt::CLng(windowMember("ID"));
    w.CopyOfID = rt::CLng(windowMember("CopyOfID"));
    w.AllowEdit = rt::CBool(windowMember("AllowEdit"));
    return w;
}

std::string SidePanel::rowTable() const { return rt::CStr(windowMember("TableName")); }

std::string SidePanel::rowKeyColumn() const { return rt::CStr(windowMember("PrimaryKey")); }

std::shared_ptr<engine::Recordset> SidePanel::readRow(std::int32_t key) const {
    return model::dataLayer().GetRecordset(rowStatement(rowTable(), rowKeyColumn()), {rt::Variant(key)});
}

void SidePanel::lockWhenReadOnly() {
    if (!lockOnLoad(window())) return;
    if (const auto& lock = ui::panelBindings().lockAll) lock(this);
}

void SidePanel::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ClearData();
    engine::DataLayer& db = model::dataLayer();
    auto rs = readRow(window().ID);
    std::string snap;
    try {
        snap = ui::FillDataForm(this, ui::RowAccess(*rs), &db);
    } catch (...) {
        // The recordset is handed back on the failing path too, before the error goes on to the
        // caller.
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
    setSnapshot(snap);
    lockWhenReadOnly();
    // Set last, so a load that raises leaves before the panel is marked as loaded.
    DataLoaded = true;
}

void SidePanel::saveRow(std::int32_t key, const std::function<void(engine::Recordset&)>& more) {
    engine::DataLayer& db = model::dataLayer();
    const std::string keyColumn = rowKeyColumn();
    auto rs = db.GetUpdatableRecordset(rowStatement(rowTable(), keyColumn), {rt::Variant(key)});
    try {
        if (rs->eof()) {
            rs->AddNew();
            // The key is set only on an added row, tying it to the window's record; an existing
            // row was found by that key already.
            rs->setValue(keyColumn, rt::Variant(key));
        }
        // Each bound value first on its own, so that a value its column cannot take is named.
        for (QWidget* w : ui::controlsOf(this)) {
            const ui::TagSpec binding = ui::controlBinding(w);
            // Controls without a binding, and bindings to a column this row does not have, are
            // passed over instead of failing the save.
            if (!binding.bound || binding.column.empty() || !rs->hasField(binding.column)) continue;
            try {
                rs->setValue(binding.column, ui::controlValue(w, binding));
            } catch (const std::exception& e) {
                rt::raise(rt::err::TypeMismatch, "El valor de " + binding.column + " no es válido: " + rt::describe(e));
            }
        }
        rt::Variant row{rt::ObjectRef(rs)};
        document::SaveDataUC(rt::Variant(ui::widgetObject(this)), row);
        // Runs after the bound values and before Update, so what a derived panel sets here goes
        // out in the same write.
        if (more) more(*rs);
        rs->Update();
    } catch (...) {
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
}

void SidePanel::SaveData() {
    // Loaded is passed as true, so the text comparison alone decides; equal texts write nothing.
    if (!panelChanged(true, cadena(), snapshot())) return;
    saveRow(saveKey(window()));
}

// Were the snapshot taken in SaveData, a save rolled back later would leave the panel looking
// unchanged, and the next attempt would skip its edits.
void SidePanel::SaveCommitted() { setSnapshot(cadena()); }

void SidePanel::paintEvent(QPaintEvent* e) {
    ui::PanelBase::paintEvent(e);
    try {
        // Being painted serves as the sign that this panel is on display, so the window is told
        // its name at each paint.
        if (Frm) rt::letProperty(rt::Variant(Frm), "LastTabDisplayed", rt::Variant(objectName().toStdString()));
    } catch (...) {  // NOLINT(bugprone-empty-catch): painting never fails for the window's sake
    }
}

}  // namespace panels
