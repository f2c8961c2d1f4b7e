/*
 * Edits a record's header and footer texts and manages the named templates those texts can come
 * from. The combo drives the work: a change of its selection runs SwitchTemplate, which passes
 * both box texts through templates_ and writes back what comes out. The texts belong to the
 * panel's row and the templates to templates_, so a save has two halves, and SaveCommitted or
 * SaveRolledBack tells templates_ how it ended. ValidData has to run before SaveData, because it
 * hands over what was typed since the last switch.
 */
#include "panels/ui/ucHeaderFooterModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <exception>

#include "host/ui/frmMainWindow.h"
#include "model/EngineAccess.h"
#include "panels/HeaderFooterLayout.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace panels {

namespace {

constexpr const char* kHeaderFooterPanelName = "ucHeaderFooterModel";
constexpr const char* kHeaderFooterLockedText =
    "El documento no se puede modificar: sus modelos de encabezado y pie de página no se pueden cambiar aquí.";

// Both directions use UTF-8, so accented text survives the trip between the boxes and templates_.
QString headerFooterText(const std::string& s) { return QString::fromStdString(s); }
std::string headerFooterText(const QPlainTextEdit* box) { return box->toPlainText().toStdString(); }

}  // namespace

ucHeaderFooterModel::ucHeaderFooterModel(QWidget* parent)
    : SidePanel(QString::fromLatin1(kHeaderFooterPanelName), QStringLiteral("11"),
                QString::fromUtf8("Encabezado y Pié de página"), parent) {
    auto label = [this](const char* name, const char* caption) {
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // The tag is the box's link to its column: neither LoadData nor SaveData names Header or
    // Footer.
    auto box = [this](const char* name, const char* tag) {
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QString::fromLatin1(name));
        ui::setControlTag(t, tag);
        return t;
    };
    Label3 = label("Label3", "Modelo");
    cboTemplates = new QComboBox(this);
    cboTemplates->setObjectName(QStringLiteral("cboTemplates"));
    lblHeader = label("lblHeader", "Encabezado");
    txtHeader = box("txtHeader", "Header@");
    lblFooter = label("lblFooter", "Pié de página");
    txtFooter = box("txtFooter", "Footer@");
    // Designed places (twips); the resize moves the boxes and the footer's label.
    auto place = [](QWidget* w, int x, int y, int width, int height) {
        w->setGeometry(ui::twipsToPixels(x), ui::twipsToPixels(y), ui::twipsToPixels(width), ui::twipsToPixels(height));
    };
    place(picTitle, 0, 0, 10635, 375);
    place(Label3, 90, 510, 700, 255);
    place(cboTemplates, 870, 450, 5805, 315);
    place(lblHeader, 90, 1050, 2000, 255);
    place(txtHeader, 90, 1290, 10040, 555);
    place(lblFooter, 90, 1920, 2000, 255);
    place(txtFooter, 90, 2190, 10040, 555);
    resize(ui::twipsToPixels(10290), ui::twipsToPixels(7080));
    // currentIndexChanged fires for changes made by code as well as by the user, so selecting a
    // row in fillTemplateList or InsertNewTemplate also runs the switch unless a QSignalBlocker is
    // alive. The exception is caught here because it must not travel through Qt's signal delivery.
    connect(cboTemplates, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
        try {
            SwitchTemplate();
        } catch (const std::exception& e) {
            ui::tellFailure(rt::describe(e), "Encabezado y Pié de página");
        }
    });
}

std::string ucHeaderFooterModel::cadena() { return headerFooterText(txtHeader) + headerFooterText(txtFooter); }

// LoadTemplates ends in a selection whose switch writes both boxes. The row is filled in after it,
// so the row's texts are the last ones written.
void ucHeaderFooterModel::LoadData() {
    ui::LoadMultilingual(model::currentEngine(), objectName().toStdString(), this);
    ClearData();
    LoadTemplates();
    engine::DataLayer& db = model::dataLayer();
    auto rs = readRow(window().ID);
    try {
        ui::FillDataForm(this, ui::RowAccess(*rs), &db);
    } catch (...) {
        // The recordset is given back on both paths, here before the failure is passed on to the
        // caller.
        db.Dispose(rs);
        throw;
    }
    db.Dispose(rs);
    // Enabled before the lock is decided, so the state left by an earlier load does not carry
    // over.
    txtHeader->setEnabled(true);
    txtFooter->setEnabled(true);
    const PanelWindow w = window();
    bool cfdLocked = false;
    try {
        cfdLocked = rt::CBool(windowMember("LockCFDData"));
    } catch (const std::exception&) {
        // A window without CFDi data locks by its editing right alone.
    }
    // Only a stored record can be locked: with ID 0 the panel stays open even when AllowEdit is
    // false.
    if (w.ID > 0 && (cfdLocked || !w.AllowEdit)) {
        // The binding may be unset. locked_ is set in either case, so the template commands are
        // refused even if no control was disabled.
        if (const auto& lock = ui::panelBindings().lockAll) lock(this);
        locked_ = true;
    }
    // Taken once the boxes hold their final texts; an earlier snapshot would make the loading
    // itself look like an edit.
    setSnapshot(cadena());
    DataLoaded = true;
}

void ucHeaderFooterModel::LoadTemplates() {
    templates_.load();
    fillTemplateList();
}

void ucHeaderFooterModel::fillTemplateList() {
    {
        // clear() and the first addItem() both move the current index, and each move would run a
        // switch on a half-built list. Ending on -1 makes the later setCurrentIndex a real change
        // even for row 0, so the switch does run then.
        const QSignalBlocker quiet(cboTemplates);
        cboTemplates->clear();
        for (const HeaderFooterTemplates::Entry& e : templates_.entries())
            cboTemplates->addItem(headerFooterText(e.name), e.number);
        cboTemplates->setCurrentIndex(-1);
    }
    // Row 0 is the fallback. If the match is template 7 and it stands in row 3, at becomes 3; if 7
    // is not in the list, findData gives -1 and max turns that into 0. CurrentTemplateID is set
    // first so that it is in place when the selection triggers the switch.
    int at = 0;
    if (const auto found = templates_.match(headerFooterText(txtHeader), headerFooterText(txtFooter))) {
        templates_.CurrentTemplateID = *found;
        at = std::max(0, cboTemplates->findData(*found));
    }
    if (cboTemplates->count() > 0) cboTemplates->setCurrentIndex(at);
}

void ucHeaderFooterModel::SwitchTemplate() {
    const int at = cboTemplates->currentIndex();
    if (at < 0) return;
    // switchTo takes both texts by reference: they go in as the boxes hold them and come out as
    // the boxes must show them.
    std::string header = headerFooterText(txtHeader);
    std::string footer = headerFooterText(txtFooter);
    templates_.switchTo(cboTemplates->itemData(at).toInt(), header, footer);
    txtHeader->setPlainText(headerFooterText(header));
    txtFooter->setPlainText(headerFooterText(footer));
}

bool ucHeaderFooterModel::ValidData() {
    SwitchTemplate();
    return true;
}

void ucHeaderFooterModel::ClearData() {
    SidePanel::ClearData();
    templates_.clear();
    // Blocked so that no switch runs against the templates just cleared. In a list not yet filled
    // findData returns -1, which simply leaves nothing selected.
    const QSignalBlocker quiet(cboTemplates);
    cboTemplates->setCurrentIndex(cboTemplates->findData(clsHeaderFooter::kNone));
}

void ucHeaderFooterModel::UnlockFields() {
    SidePanel::UnlockFields();
    // The one place that resets locked_; without it the template commands would stay refused after
    // the fields are opened.
    locked_ = false;
}

void ucHeaderFooterModel::SaveData() {
    const std::int32_t id = window().ID;
    saveRow(saveKey(window()), [id](engine::Recordset& rs) { rs.setValue("DocumentID", rt::Variant(id)); });
    templates_.save();
}

void ucHeaderFooterModel::SaveCommitted() {
    SidePanel::SaveCommitted();
    templates_.saveCommitted();
}

void ucHeaderFooterModel::SaveRolledBack() { templates_.saveRolledBack(); }

// True means the user has already been told, so the caller only has to return.
bool ucHeaderFooterModel::refusedWhileLocked(const char* title) {
    if (!locked_) return false;
    ui::tellFailure(kHeaderFooterLockedText, title);
    return true;
}

void ucHeaderFooterModel::InsertNewTemplate() {
    constexpr const char* title = "Nuevo modelo";
    try {
        if (refusedWhileLocked(title)) return;
        const std::string name = ui::InputBox("Escriba el nombre del nuevo modelo", "Guardar modelo", "");
        std::int32_t number = 0;
        switch (templates_.insert(name, number)) {
            case HeaderFooterTemplates::Added::NoName:
                return;
            case HeaderFooterTemplates::Added::Exists:
                ui::showInfo("El modelo ya existe", "Documento");
                return;
            case HeaderFooterTemplates::Added::Added:
                break;
        }
        // The new entry goes to the end, hence count() - 1. number is filled in by insert and is
        // the key by which later lookups find the row.
        cboTemplates->addItem(headerFooterText(name), number);
        cboTemplates->setCurrentIndex(cboTemplates->count() - 1);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), title);
    }
}

void ucHeaderFooterModel::RemoveTemplate() {
    constexpr const char* title = "Suprimir modelo";
    try {
        if (refusedWhileLocked(title)) return;
        const int at = cboTemplates->currentIndex();
        // Covers both no selection (-1) and row 0, the "(Ninguno)" entry, which cannot be removed.
        if (at <= 0) return;
        if (!ui::askYesNo("¿Está seguro de eliminar el modelo seleccionado?", "Documento")) return;
        // A stored template's removal reloads the templates before the combo is refilled; a
        // dropped one only needs the combo refilled from the entries in memory.
        switch (templates_.remove(cboTemplates->itemData(at).toInt())) {
            case HeaderFooterTemplates::Removed::Nothing:
                return;
            case HeaderFooterTemplates::Removed::Stored:
                LoadTemplates();
                return;
            case HeaderFooterTemplates::Removed::Dropped:
                fillTemplateList();
                return;
        }
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), title);
    }
}

void ucHeaderFooterModel::resizeEvent(QResizeEvent* e) {
    SidePanel::resizeEvent(e);
    // Until the first load the controls keep the places given in the constructor.
    if (!DataLoaded) return;
    const int width = ui::pixelsToTwips(this->width());
    const HeaderFooterLayout l = headerFooterLayout(width, ui::pixelsToTwips(this->height()));
    picTitle->resize(ui::twipsToPixels(width + 100), picTitle->height());
    // The layout is computed in twips and may come out negative in a small panel, hence the floor
    // of 0. The header box must be sized before the footer box, which copies its width and height.
    txtHeader->setGeometry(txtHeader->x(), ui::twipsToPixels(1290), ui::twipsToPixels(std::max(0, l.boxWidth)),
                           ui::twipsToPixels(std::max(0, l.boxHeight)));
    lblFooter->move(lblFooter->x(), ui::twipsToPixels(l.footerLabelTop));
    txtFooter->setGeometry(txtFooter->x(), ui::twipsToPixels(l.footerTop), txtHeader->width(), txtHeader->height());
    txtFooter->setVisible(true);
}

const rt::MemberTable& ucHeaderFooterModel::extraMembers() const {
    auto method = [](const char* name, void (ucHeaderFooterModel::*m)()) {
        return rt::Member{name, rt::CallKind::Method, [m](rt::Object& self, rt::Args&) {
                              (ui::panelOf<ucHeaderFooterModel>(self).*m)();
                              return rt::Variant();
                          }};
    };
    // Built once and shared by all panels of this class: the entries hold only method pointers,
    // and the panel is found from self at each call.
    static const rt::MemberTable table{method("InsertNewTemplate", &ucHeaderFooterModel::InsertNewTemplate),
                                       method("RemoveTemplate", &ucHeaderFooterModel::RemoveTemplate)};
    return table;
}

void registerHeaderFooterPanel() {
    document::registerWindowPanel(kHeaderFooterPanelName,
                                  [](QWidget* parent) { return new ucHeaderFooterModel(parent); });
}

}  // namespace panels
