/*
 * Carries out the form services that windows and late-bound callers ask for: switching panels,
 * binding records, saving, ribbons, combos and progress. Windows arrive as runtime objects, which
 * widgetOf turns into Qt widgets and panelsOf into the panels to work on. Save drives the loaded
 * panels through one database unit, with calls before, inside and after it. invoke finds a method
 * by name in a member table, whose handlers check the argument count and forward to typed code.
 * Ribbon state is kept per ribbon, while group-edit mode is one flag for the whole object.
 */
#include "platform/ui/EngineForms.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolButton>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/office/MailMessage.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Multilingual.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/frmAddenda.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace ui {

namespace {

// Dynamic property that SaveAndClose sets on the window's widget; exitform reads it and lets the
// window go without asking again.
constexpr const char* kSavedAndClosing = "savedAndClosing";
constexpr const char* kEditGroupAction = "ribbonEditHide";

// Reads a property by name and gives Empty when the call does not succeed, so windows need not
// carry each member that is asked for here.
rt::Variant readMember(const rt::Variant& target, std::string_view name) {
    rt::Args none;
    rt::CallResult r = rt::tryInvoke(target, name, rt::CallKind::Get, none);
    return r.ok ? r.value : rt::Variant();
}

std::int32_t readNumber(const rt::Variant& target, std::string_view name) {
    return static_cast<std::int32_t>(engine::toNumber(readMember(target, name)));
}

// Unlike widgetOf, raises when there is no widget, so callers can use the result without a null
// test.
QWidget* requireWidget(const rt::Variant& object) {
    QWidget* w = widgetOf(object);
    if (!w) rt::raise(rt::err::ObjectVariableNotSet);
    return w;
}

QComboBox* requireCombo(const rt::Variant& object) {
    auto* c = qobject_cast<QComboBox*>(widgetOf(object));
    if (!c) rt::raise(rt::err::TypeMismatch);
    return c;
}

// Accepts the ribbon object itself or a window that contains one, in that order, and raises when
// neither leads to a ribbon.
Ribbon* requireRibbon(const rt::Variant& commandBars) {
    Ribbon* r = ribbonFromObject(commandBars);
    if (!r) {
        if (QWidget* w = widgetOf(commandBars)) r = w->findChild<Ribbon*>();
    }
    if (!r) rt::raise(rt::err::ObjectVariableNotSet);
    return r;
}

// Table and column names become part of the SQL text, where a bound parameter cannot stand in for
// them. Letters, digits and underscores pass, up to 64 characters: "Cat_2" is accepted, while "Cat
// 2", "a.b" and an empty name raise.
void checkName(std::string_view name) {
    bool ok = !name.empty() && name.size() <= 64;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) ok = false;
    if (!ok) rt::raise(rt::err::InvalidProcedureCall, "Nombre de tabla o columna no válido: " + std::string(name));
}

// Compares names without regard to case and searches the window's own top-level panels; outside
// panels are looked up by outsidePanelOf.
PanelBase* panelNamed(QWidget* window, std::string_view name) {
    for (PanelBase* p : panelsOf(window))
        if (rt::iequals(ss(p->objectName()), name)) return p;
    return nullptr;
}

// A panel with a blank Tag is not matched whatever number it reports, so looking for tag 0 cannot
// pick up a panel that was given no tag.
PanelBase* panelTagged(QWidget* window, std::int32_t tag) {
    for (PanelBase* p : panelsOf(window))
        if (p->tagNumber() == tag && !p->Tag().trimmed().isEmpty()) return p;
    return nullptr;
}

bool isGeneralPanel(const PanelBase* p) { return p->objectName().startsWith("ucGeneral", Qt::CaseInsensitive); }

// QSettings treats a slash in a key as a group separator, so "Ventas/2" becomes "Ventas_2" and
// stays one key. An empty title is stored under "_".
QString settingsKey(std::string_view text) {
    QString k = qs(text);
    k.replace('/', '_').replace('\\', '_');
    return k.isEmpty() ? QStringLiteral("_") : k;
}

std::string defaultSettingsFile() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) base = QDir::homePath() + "/.config";
    return ss(base + "/documents/suite.ini");
}

}  // namespace

FormWindow::~FormWindow() = default;

// Tries the window interface first, then the general widget lookup. Anything that is not an
// object, or is Nothing, gives null; requireWidget is the variant that raises.
QWidget* widgetOf(const rt::Variant& object) {
    if (!object.isObject() || object.isNothing()) return nullptr;
    rt::ObjectRef o = object.obj();
    if (auto* fw = dynamic_cast<FormWindow*>(o.get())) return fw->formWidget();
    return widgetFromObject(o);
}

namespace {

constexpr const char* kOutsidePanel = "outsidePanel";

// Created at the first call, so a factory can be registered during static initialisation of
// another source file, whatever order those run in.
std::map<std::string, OutsidePanelFactory, std::less<>>& outsidePanels() {
    static std::map<std::string, OutsidePanelFactory, std::less<>> factories;
    return factories;
}

std::string outsidePanelKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The window's panel of that name made from an outside factory, made now when it has none yet.
PanelBase* outsidePanelOf(QWidget* window, std::string_view name) {
    // Searches the widget tree directly because panelsOf leaves outside panels out. Finding an
    // earlier one here keeps a second ShowPanel from making a duplicate.
    for (PanelBase* p : window->findChildren<PanelBase*>())
        if (p->property(kOutsidePanel).toBool() && rt::iequals(ss(p->objectName()), name)) return p;
    auto it = outsidePanels().find(outsidePanelKey(name));
    if (it == outsidePanels().end() || !it->second) return nullptr;
    // Beside the window's own panels: in their stack when they have one.
    QWidget* parent = window;
    // The first of the window's panels that sits in a stack decides the parent; without one, the
    // new panel becomes a direct child of the window.
    for (PanelBase* p : panelsOf(window))
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget())) {
            parent = stack;
            break;
        }
    PanelBase* panel = it->second(parent);
    if (!panel) return nullptr;
    // The mark lets the search above find the panel next time and makes panelsOf skip it, which
    // also keeps it out of Save, the change check in exitform and ResizePanels.
    panel->setProperty(kOutsidePanel, true);
    if (auto* stack = qobject_cast<QStackedWidget*>(parent)) stack->addWidget(panel);
    return panel;
}

}  // namespace

// Registering a name again replaces its factory, and an empty factory removes it. Names are folded
// to lower case, so "ucNotas" and "UCNOTAS" are one entry.
void registerOutsidePanel(const std::string& name, OutsidePanelFactory factory) {
    if (factory)
        outsidePanels()[outsidePanelKey(name)] = std::move(factory);
    else
        outsidePanels().erase(outsidePanelKey(name));
}

bool outsidePanelRegistered(std::string_view name) { return outsidePanels().count(outsidePanelKey(name)) > 0; }

// Lists the window's own panels and gives an empty list for a null window. Panels made by an
// outside factory are left out, and so is a panel with another panel among its ancestors, so a
// container panel has to deal with its inner panels itself.
std::vector<PanelBase*> panelsOf(QWidget* window) {
    std::vector<PanelBase*> out;
    if (!window) return out;
    for (PanelBase* p : window->findChildren<PanelBase*>()) {
        if (p->property(kOutsidePanel).toBool()) continue;
        bool nested = false;
        // Climbs to the window through plain widgets too: a panel inside a frame inside another
        // panel still counts as nested.
        for (QWidget* a = p->parentWidget(); a && a != window; a = a->parentWidget())
            if (qobject_cast<PanelBase*>(a)) nested = true;
        if (!nested) out.push_back(p);
    }
    return out;
}

QtFormServices::QtFormServices(engine::Engine& engine)
    : engine::FormServices(engine), settingsFile_(defaultSettingsFile()) {}

QtFormServices::~QtFormServices() {
    if (progress_) delete progress_.data();
}

void QtFormServices::notify(std::string_view text, std::string_view title) { showInfo(text, title); }

bool QtFormServices::askYesNo(std::string_view text, std::string_view title) { return ui::askYesNo(text, title); }

// ---- Panels ---------------------------------------------------------------------------------

void QtFormServices::ShowPanel(const rt::Variant& window, std::string_view panelName) {
    QWidget* w = requireWidget(window);
    PanelBase* panel = panelNamed(w, panelName);
    // The window's own panel wins over an outside one with the same name.
    if (!panel) panel = outsidePanelOf(w, panelName);
    if (!panel) return;  // a panel the window does not carry and nobody offers
    // The panel gets its window before LoadData runs, so the load step can reach it; a window set
    // earlier is kept.
    if (!panel->Frm) panel->Frm = window.obj();
    // Loading waits for the first showing. Save and exitform skip panels that are not loaded, so a
    // panel the user did not open costs nothing and writes nothing.
    if (!panel->DataLoaded) panel->LoadData();
    // Hides loose panels alone: a stacked widget controls the visibility of its own pages, and
    // setCurrentWidget below switches those.
    for (PanelBase* other : panelsOf(w))
        if (other != panel && !qobject_cast<QStackedWidget*>(other->parentWidget())) other->hide();
    if (auto* stack = qobject_cast<QStackedWidget*>(panel->parentWidget())) stack->setCurrentWidget(panel);
    panel->show();
    if (Ribbon* r = w->findChild<Ribbon*>()) r->requestRefresh();
}

void QtFormServices::ShowPanelTab(const rt::Variant& window, std::int32_t tag) {
    QWidget* w = requireWidget(window);
    // Tag 0 and a tag that no panel carries both lead to the general panel.
    PanelBase* panel = tag != 0 ? panelTagged(w, tag) : nullptr;
    ShowPanel(window, panel ? ss(panel->objectName()) : std::string("ucGeneral"));
}

rt::Variant QtFormServices::GetPanel(const rt::Variant& window, std::int32_t tag) {
    PanelBase* panel = panelTagged(requireWidget(window), tag);
    return panel ? rt::Variant(panel->object()) : rt::Variant::nothing();
}

std::int32_t QtFormServices::GetPanelID(const rt::Variant& window, std::string_view panelName) {
    PanelBase* panel = panelNamed(requireWidget(window), panelName);
    return panel ? panel->tagNumber() : 0;
}

void QtFormServices::ResizePanels(const rt::Variant& window) {
    QWidget* w = requireWidget(window);
    // Panels in a layout or a stack follow it; loose panels fill their parent below the ribbon.
    for (PanelBase* p : panelsOf(w)) {
        QWidget* parent = p->parentWidget();
        if (!parent || parent->layout() || qobject_cast<QStackedWidget*>(parent)) continue;
        int top = 0;
        // Looks at direct children alone, so a ribbon deeper in the tree does not shift the panel.
        // QRect's bottom is the last row inside: a ribbon at y 0 with height 120 has bottom 119,
        // and the panel starts at 120.
        if (auto* r = parent->findChild<Ribbon*>(QString(), Qt::FindDirectChildrenOnly))
            top = r->geometry().bottom() + 1;
        p->setGeometry(0, top, parent->width(), std::max(0, parent->height() - top));
    }
}

// ---- Binding ----------------------------------------------------------------------------------

std::string QtFormServices::FillDataForm(const rt::Variant& controls, const rt::Variant& recordset) {
    return ui::FillDataForm(requireWidget(controls), RowAccess(recordset), &engine().db());
}

std::string QtFormServices::GetValuesForm(const rt::Variant& controls) {
    return ui::GetValuesForm(requireWidget(controls));
}

void QtFormServices::SaveDataUC(const rt::Variant& controls, const rt::Variant& recordset) {
    ui::SaveDataUC(requireWidget(controls), RowAccess(recordset));
}

// ---- Save and close -----------------------------------------------------------------------------

std::int16_t QtFormServices::exitform(const rt::Variant& window) {
    // Returns 1 when the user wants to save, 2 when the window may close without saving and 0 when
    // the user cancelled. An object without a widget has no panels to ask, so it ends in 2.
    QWidget* w = widgetOf(window);
    if (w && w->property(kSavedAndClosing).toBool()) return 2;
    const rt::Variant allowEdit = readMember(window, "AllowEdit");
    // A window that has no AllowEdit member reads as Empty and counts as editable; an explicit
    // False or a negative ID skips the question.
    if ((!allowEdit.isEmpty() && !rt::CBool(allowEdit)) || readNumber(window, "ID") < 0) return 2;
    bool changed = false;
    for (PanelBase* p : panelsOf(w))
        if (p->DataLoaded && p->DataHasChanged()) changed = true;  // every panel is asked
    if (!changed) return 2;
    std::string caption = w ? ss(w->windowTitle()) : std::string();
    if (caption.empty()) caption = readMember(window, "Caption").toString();
    switch (askYesNoCancel("¿Desea guardar los cambios?", caption)) {
        case MsgResult::Yes:
            return 1;
        case MsgResult::No:
            return 2;
        default:
            return 0;
    }
}

namespace {

// For the tests of two saves at once: when DOCUMENTS_TEST_HOLD_SAVE names a FIFO, a save waits
// there until the test has opened it and closed it again, so that another process saves first
// without any timing. Anything else under that name is ignored.
void holdSaveForTest() {
    const char* path = std::getenv("DOCUMENTS_TEST_HOLD_SAVE");
    if (!path || !*path) return;
    struct stat info {};
    // Testing for a FIFO before opening keeps an ordinary file or a wrong path from having any
    // effect on the save.
    if (::stat(path, &info) != 0 || !S_ISFIFO(info.st_mode)) return;
    // Opening a FIFO for reading blocks until a writer opens it, and the reads below return 0 once
    // the last writer has closed it; those two waits are what holds the save.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char c = 0;
    while (::read(fd, &c, 1) > 0) {
    }
    ::close(fd);
}

}  // namespace

// Saves the loaded panels in one unit. Each of them gets SaveStarting before its SaveData, and
// then SaveRolledBack if the unit is undone or SaveCommitted once it has succeeded. An error
// leaves this method before the version is remembered and before SaveCommitted is called.
void QtFormServices::Save(const rt::Variant& window) {
    QWidget* w = requireWidget(window);
    std::vector<PanelBase*> loaded;
    for (PanelBase* p : panelsOf(w))
        if (p->DataLoaded) loaded.push_back(p);
    // Order of saving: the general panel, then panels with positive tags in ascending order, then
    // the rest. Tags 5, 0 and 2 beside ucGeneral give ucGeneral, 2, 5, 0.
    auto rank = [](const PanelBase* p) {
        if (isGeneralPanel(p)) return 0;
        return p->tagNumber() > 0 ? 1 : 2;
    };
    // The stable sort keeps panels of equal rank and tag in the order panelsOf found them.
    std::stable_sort(loaded.begin(), loaded.end(), [&](const PanelBase* a, const PanelBase* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return rank(a) == 1 && a->tagNumber() < b->tagNumber();
    });
    // One unit: the first failing panel rolls every panel's writes back, the window's ID and
    // the panels' memory included, and the failure reaches the caller after the rollback.
    const rt::Variant idBefore = readMember(window, "ID");
    const std::string table = readMember(window, "TableName").toString();
    const std::string key = readMember(window, "PrimaryKey").toString();
    std::optional<std::int64_t> savedVersion;
    holdSaveForTest();
    for (PanelBase* p : loaded) p->SaveStarting();
    // On a server the unit runs a second time when another user's transaction got in its way:
    // the memory is put back first and the panels prepare their save again.
    bool again = false;
    engine().db().userAction(
        [&] {
            // The first run was already prepared outside the unit, so SaveStarting is repeated
            // here for later runs alone, after the rollback has put the panels back.
            if (again)
                for (PanelBase* p : loaded) p->SaveStarting();
            again = true;
            // The record must still be the one the window read: another user's or process's save
            // in between would otherwise be undone by this one.
            checkRecordVersion(table, key, readNumber(window, "ID"));
            // Runs after the version check, so a record changed by someone else stops the save
            // before any panel writes.
            for (PanelBase* p : loaded) p->SaveData();
            // The version this save leaves, read before another writer can move it.
            savedVersion = engine::recordVersion(engine(), table, key, readNumber(window, "ID"));
        },
        [&] {
            // An ID that read as Empty is not written back, since the window may have no such
            // member.
            if (!idBefore.isEmpty()) rt::letProperty(window, "ID", idBefore);
            for (PanelBase* p : loaded) p->SaveRolledBack();
        });
    // Stored after the unit has ended well, so the version of an undone attempt is not remembered.
    // The ID is read again because a new record may have received its ID during the save.
    rememberRecordVersion(table, readNumber(window, "ID"), savedVersion);
    for (PanelBase* p : loaded) p->SaveCommitted();
}

void QtFormServices::SaveAndClose(const rt::Variant& window) {
    // If the save raises, the lines below do not run: the window stays open and is not marked as
    // saved.
    Save(window);
    QWidget* w = requireWidget(window);
    // Must come before close, so that an exitform call made while the window closes returns 2 and
    // asks nothing.
    w->setProperty(kSavedAndClosing, true);
    w->close();
}

void QtFormServices::SaveAndNew(const rt::Variant& window) {
    Save(window);
    // ID, table and key are read after Save, which can assign the ID, and before ClearData, which
    // may reset them. The usage of the saved record is released first because the window then
    // moves on to another record.
    const std::int32_t id = readNumber(window, "ID");
    const std::string table = readMember(window, "TableName").toString();
    const std::string key = readMember(window, "PrimaryKey").toString();
    if (id > 0 && !table.empty() && !key.empty()) engine::releaseRecordUsage(engine(), table, key, id);
    rt::callMethod(window, "ClearData");
}

// ---- Ribbon -------------------------------------------------------------------------------------

QtFormServices::RibbonState* QtFormServices::stateOf(Ribbon* ribbon) {
    // Gives null for a ribbon that did not go through LoadRibbon; the callers then leave its
    // groups alone.
    auto it = ribbons_.find(ribbon);
    return it == ribbons_.end() ? nullptr : &it->second;
}

LoadedRibbon QtFormServices::LoadRibbon(Ribbon* ribbon, std::int32_t moduleID) {
    if (!ribbon) rt::raise(rt::err::ObjectVariableNotSet);
    LoadedRibbon loaded = loadRibbonRows(engine().db(), engine().ProductID(), moduleID, hiddenControls(moduleID));
    loaded.def.iconFolder = iconFolder_;
    // Connects on the first load alone, so loading another module into the same ribbon does not
    // pile up handlers. The weak pointer covers a ribbon that outlives this object, and the
    // ribbon's address serves as a map key without being dereferenced while it is destroyed.
    if (!ribbons_.count(ribbon)) {
        std::weak_ptr<rt::Object> self = weak_from_this();
        const Ribbon* key = ribbon;
        QObject::connect(ribbon, &QObject::destroyed, [self, key] {
            if (auto s = self.lock()) static_cast<QtFormServices&>(*s).ribbons_.erase(key);
        });
    }
    // Replaces the state of an earlier module, so its group lists do not affect the ribbon built
    // next.
    ribbons_[ribbon] = RibbonState{moduleID, loaded.groupControls};
    ribbon->build(loaded.def);
    return loaded;
}

void QtFormServices::RefreshRibbon(Ribbon* ribbon) {
    if (!ribbon) return;
    // States come first: hiding groups looks at whether their controls are visible, and old states
    // would give the wrong groups.
    ribbon->refreshStates();
    HideRibbonGroups(ribbon);
}

void QtFormServices::HideRibbonGroups(Ribbon* ribbon) {
    RibbonState* state = stateOf(ribbon);
    if (!state) return;
    for (const auto& [groupID, ids] : state->groupControls) {
        // A group shows when at least one of its controls is visible. For controls 10 and 11,
        // hiding 10 keeps the group and hiding both removes it, except in group-edit mode, where
        // it stays so that they can be brought back.
        bool visible = editGroup_;
        for (std::int32_t id : ids) {
            RibbonControl* c = ribbon->findControl(id);
            if (c && c->Visible()) visible = true;
        }
        ribbon->setGroupVisible(groupID, visible);
    }
}

void QtFormServices::LoadLayoutCommandBars(Ribbon* ribbon, std::string_view title) {
    if (!ribbon) return;
    QSettings settings(qs(settingsFile_), QSettings::IniFormat);
    const QString text = settings.value("RibbonLayout/" + settingsKey(title)).toString();
    // With no stored layout the ribbon keeps the arrangement it was built with.
    if (!text.isEmpty()) ribbon->restoreLayout(ss(text));
}

void QtFormServices::SaveLayoutCommandBars(Ribbon* ribbon, std::string_view title) {
    if (!ribbon) return;
    QSettings settings(qs(settingsFile_), QSettings::IniFormat);
    settings.setValue("RibbonLayout/" + settingsKey(title), qs(ribbon->saveLayout()));
    // Writes the file at once, so other QSettings objects and other processes can read the new
    // layout.
    settings.sync();
}

std::set<std::int32_t> QtFormServices::hiddenControls(std::int32_t moduleID) const {
    std::set<std::int32_t> out;
    QSettings settings(qs(settingsFile_), QSettings::IniFormat);
    const QString text = settings.value("RibbonHidden/" + QString::number(moduleID)).toString();
    // The list is read leniently: "12, 40,x,-3" yields 12 and 40, since entries that are not
    // positive numbers are dropped.
    for (const QString& part : text.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok && id > 0) out.insert(id);
    }
    return out;
}

void QtFormServices::setControlHidden(std::int32_t moduleID, std::int32_t controlID, bool hidden) {
    // Reads the stored list, changes one entry and writes the whole list back, so the module's
    // other hidden controls survive. With "12" stored, hiding 40 writes "12,40"; hiding a control
    // twice changes nothing.
    std::set<std::int32_t> ids = hiddenControls(moduleID);
    if (hidden)
        ids.insert(controlID);
    else
        ids.erase(controlID);
    QStringList parts;
    for (std::int32_t id : ids) parts << QString::number(id);
    QSettings settings(qs(settingsFile_), QSettings::IniFormat);
    settings.setValue("RibbonHidden/" + QString::number(moduleID), parts.join(','));
    settings.sync();
}

void QtFormServices::RibbonEditGroup(Ribbon* ribbon) {
    RibbonState* state = stateOf(ribbon);
    // The mode flips even when this ribbon has no loaded state, because the flag belongs to the
    // services object and affects HideRibbonGroups for other ribbons as well.
    editGroup_ = !editGroup_;
    if (!state) return;
    const std::int32_t moduleID = state->moduleID;
    for (RibbonControl* c : ribbon->controls()) {
        // Controls without a positive id cannot be kept in the hidden list, so they get no choice
        // to hide them.
        if (c->Id() <= 0) continue;
        QToolButton* button = ribbon->buttonFor(c);
        if (!button) continue;
        // Drops the action of an earlier pass, which both ends the mode and prevents a second
        // entry. actions() returns a copy of the list, so removing inside the loop does not
        // disturb it.
        for (QAction* a : button->actions())
            if (a->objectName() == kEditGroupAction) {
                button->removeAction(a);
                delete a;
            }
        if (!editGroup_) continue;
        // In group-edit mode every control of the module shows, with a choice to hide it.
        auto* hide = new QAction(QStringLiteral("Ocultar en la cinta"), button);
        hide->setObjectName(kEditGroupAction);
        hide->setCheckable(true);
        // Set before the signal is connected, so showing the present state does not write to the
        // settings.
        hide->setChecked(ribbonParameterHidden(c->Parameter()));
        std::weak_ptr<rt::Object> self = weak_from_this();
        const std::int32_t id = c->Id();
        // The button is the context object, so the connection ends with it; the weak pointer
        // covers services that are gone by then. The handler keeps the id instead of the control
        // pointer and looks the control up again.
        QObject::connect(hide, &QAction::toggled, button, [self, ribbon, moduleID, id](bool on) {
            auto s = self.lock();
            if (!s) return;
            static_cast<QtFormServices&>(*s).setControlHidden(moduleID, id, on);
            if (RibbonControl* rc = ribbon->findControl(id)) {
                // Updates the parameter as well as the visibility, so a later state refresh or a
                // new edit pass sees the same choice that was just stored in the settings.
                rc->setParameter(ribbonParameter(id, on ? "VISIBLE=0" : ""));
                rc->setVisible(!on);
            }
        });
        button->addAction(hide);
        button->setContextMenuPolicy(Qt::ActionsContextMenu);
        c->setVisible(true);
    }
    // Leaving the mode restores the normal states, since the pass that entered it made the
    // controls visible; the groups are then worked out from those states.
    if (!editGroup_) ribbon->refreshStates();
    HideRibbonGroups(ribbon);
}

// ---- Progress window -----------------------------------------------------------------------------

void QtFormServices::ShowFrmStatusActivity(std::string_view title, std::string_view message, std::int32_t maximum,
                                           bool cancellable) {
    // An existing window is reused and restarted, so repeated calls do not stack up progress
    // windows.
    if (!progress_) progress_ = new ProgressWindow(QApplication::activeWindow());
    progress_->start(title, message, maximum, cancellable);
}

bool QtFormServices::UpdateStatusActivity(std::string_view text, std::int32_t value) {
    // Without a window the answer is "not cancelled", so a long task can report progress whether
    // or not one is shown.
    if (!progress_) return false;
    progress_->update(text, value);
    // Events are pumped only outside a transaction, so no click lands inside an open unit.
    if (engine().db().transactionDepth() == 0) QCoreApplication::processEvents();
    // The pump may have run code that closed the progress window, so the pointer is tested again
    // before it is used.
    return progress_ && progress_->cancelRequested();
}

void QtFormServices::CloseFrmStatusActivity() {
    // Hidden at once, so a dialog opened before the deferred deletion runs never takes it as owner.
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    // Forgets the window before its deferred deletion, so the next ShowFrmStatusActivity makes a
    // new one.
    progress_.clear();
}

ProgressWindow* QtFormServices::progressWindow() const { return progress_.data(); }

// ---- Combo helpers --------------------------------------------------------------------------------

void SetCboListIndexBasedOnItemData(QComboBox* combo, std::int32_t value) {
    if (!combo) return;
    int index = -1;
    // The first match wins, and no match leaves -1, which clears the selection. An item without
    // data reads as 0, so a value of 0 can select it.
    for (int i = 0; i < combo->count() && index < 0; ++i)
        if (combo->itemData(i, Qt::UserRole).toInt() == value) index = i;
    if (auto* idc = qobject_cast<ItemDataCombo*>(combo))
        idc->setListIndex(index);
    else
        combo->setCurrentIndex(index);
}

void SetComboItemValueBasedOnText(QComboBox* combo) {
    if (!combo) return;
    // Taken before the index changes, because changing it replaces the text in the edit field.
    const QString typed = combo->currentText();
    // MatchFixedString ignores case: typing "norte" selects "Norte". An empty text selects nothing
    // instead of matching an empty item.
    const int i = typed.isEmpty() ? -1 : combo->findText(typed, Qt::MatchFixedString);
    if (auto* idc = qobject_cast<ItemDataCombo*>(combo))
        idc->setListIndex(i);
    else
        combo->setCurrentIndex(i);
    // Clearing the index also clears the edit text, so what the user typed is put back.
    if (i < 0 && combo->isEditable()) combo->setEditText(typed);
}

void CheckCboNotInListElement(QComboBox* combo) {
    if (!combo) return;
    const QString typed = combo->currentText();
    const int i = typed.isEmpty() ? -1 : combo->findText(typed, Qt::MatchFixedString);
    if (auto* idc = qobject_cast<ItemDataCombo*>(combo))
        idc->setListIndex(i);
    else
        combo->setCurrentIndex(i);
    // Here, unlike in SetComboItemValueBasedOnText, a text that matches no item is discarded and
    // the combo ends up empty.
    if (i < 0 && combo->isEditable()) combo->setEditText({});
}

void LoadCboValues(engine::DataLayer& db, QComboBox* combo, std::string_view sql) {
    if (!combo) return;
    engine::RecordsetRef rs = db.GetRecordset(sql);
    // A failed query raises here, before the combo is cleared, so the old items stay and the
    // failure is not mistaken for an empty list.
    if (!rs->isOpen()) rt::raise(engine::DatabaseError, rs->failure());
    auto* idc = qobject_cast<ItemDataCombo*>(combo);
    if (idc)
        idc->Clear();
    else
        combo->clear();
    // With two or more columns the first is the key and the second the text: a row (7, "Norte")
    // shows "Norte" with item data 7. A single column serves as both.
    const bool twoColumns = rs->fieldCount() >= 2;
    for (; !rs->eof(); rs->MoveNext()) {
        const auto key = static_cast<std::int32_t>(engine::toNumber(rs->value(0)));
        const QString text = qs(rs->value(twoColumns ? 1 : 0).toString());
        if (idc)
            idc->AddItem(text, key, -1);
        else
            combo->addItem(text, QVariant(key));
    }
    db.Dispose(rs);
}

void FillComboFromTable(engine::DataLayer& db, QComboBox* combo, std::string_view table, std::string_view textColumn,
                        std::string_view keyColumn, std::string_view orderColumn, std::string_view criteria) {
    // The names are checked before any SQL is built, so a refused name raises without touching the
    // database or the combo.
    checkName(table);
    checkName(textColumn);
    checkName(keyColumn);
    checkName(orderColumn);
    // Puts the key first and the text second, as LoadCboValues expects: "SELECT ID, Nombre FROM
    // Zonas ORDER BY Nombre".
    std::string sql =
        "SELECT " + std::string(keyColumn) + ", " + std::string(textColumn) + " FROM " + std::string(table);
    if (!criteria.empty()) sql += " WHERE " + std::string(criteria);
    sql += " ORDER BY " + std::string(orderColumn);
    LoadCboValues(db, combo, sql);
}

void RefreshGrid(QWidget* grid) {
    // Any other kind of widget, or null, is ignored.
    if (auto* g = qobject_cast<UnboundGrid*>(grid)) g->refetch();
}

bool CheckValidationObject(QWidget* control, std::string_view message, std::string_view title) {
    // True means that the form may go on, which is also the answer for a missing control and for
    // widget types not tested below.
    if (!control) return true;
    // A field its window does not show cannot be asked for: the user could never fill it.
    if (!control->isVisibleTo(control->window())) return true;
    bool empty = false;
    // A combo counts as empty while no list item is selected, even if its edit field holds text.
    // Text fields are trimmed first, so blanks alone do not count as an answer.
    if (auto* c = qobject_cast<QComboBox*>(control))
        empty = c->currentIndex() < 0;
    else if (auto* n = qobject_cast<NullableDateTimeEdit*>(control))
        empty = !n->value().has_value();
    else if (auto* l = qobject_cast<QLineEdit*>(control))
        empty = l->text().trimmed().isEmpty();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(control))
        empty = t->toPlainText().trimmed().isEmpty();
    if (!empty) return true;
    showInfo(message, title);
    // Puts the user in the field to fill, after the message has been shown.
    control->setFocus();
    return false;
}

// ---- Late-bound members ---------------------------------------------------------------------------

rt::Variant QtFormServices::invoke(std::string_view name, rt::CallKind kind, rt::Args& args) {
    // Looks for the exact kind of call first, then lets a read find a method and a method call
    // find a property, since a late-bound caller may write either form for a call without
    // arguments.
    auto lookup = [&](const rt::MemberTable& t) -> const rt::Member* {
        const rt::Member* m = t.find(name, kind);
        if (!m && kind == rt::CallKind::Get) m = t.find(name, rt::CallKind::Method);
        if (!m && kind == rt::CallKind::Method) m = t.find(name, rt::CallKind::Get);
        return m;
    };
    const rt::Member* m = lookup(memberTable());
    // The table of this class is searched before that of the base class, so an entry here takes
    // precedence over a base entry of the same name.
    if (!m) m = lookup(engine::FormServices::memberTable());
    if (!m) rt::raise(rt::err::MemberNotSupported, "El objeto no admite la propiedad o el método " + std::string(name));
    return m->handler(*this, args);
}

namespace {

QtFormServices& me(rt::Object& o) { return static_cast<QtFormServices&>(o); }

// Each handler that indexes its arguments directly relies on this check having run first.
void count(const rt::Args& a, std::size_t lo, std::size_t hi) {
    if (a.size() < lo || a.size() > hi) rt::raise(rt::err::WrongArguments);
}

// An argument counts as absent when the list is too short or when its place was left open; text
// then yields an empty string and number yields 0.
bool given(const rt::Args& a, std::size_t i) { return i < a.size() && !a[i].isMissing(); }

std::string text(const rt::Args& a, std::size_t i) { return given(a, i) ? rt::CStr(a[i]) : std::string(); }

std::int32_t number(const rt::Args& a, std::size_t i) {
    return given(a, i) ? static_cast<std::int32_t>(engine::toNumber(a[i])) : 0;
}

using H = rt::Handler;

rt::Member method(const char* name, const H& h) { return rt::Member{name, rt::CallKind::Method, h}; }

}  // namespace

const rt::MemberTable& QtFormServices::memberTable() const {
    using rt::Args;
    using rt::Object;
    using rt::Variant;
    // Built at the first call and shared by all instances, so handlers must not capture an object:
    // they take the instance from their first parameter, which me() casts.
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        // Panels.
        t.add(method("ShowPanel", [](Object& o, Args& a) {
            count(a, 2, 2);
            me(o).ShowPanel(a[0], text(a, 1));
            return Variant();
        }));
        t.add(method("ShowPanelTab", [](Object& o, Args& a) {
            count(a, 2, 2);
            me(o).ShowPanelTab(a[0], number(a, 1));
            return Variant();
        }));
        t.add(method("GetPanel", [](Object& o, Args& a) {
            count(a, 2, 2);
            return me(o).GetPanel(a[0], number(a, 1));
        }));
        t.add(method("GetPanelID", [](Object& o, Args& a) {
            count(a, 2, 2);
            return Variant(me(o).GetPanelID(a[0], text(a, 1)));
        }));
        t.add(method("ResizePanels", [](Object& o, Args& a) {
            count(a, 1, 1);
            me(o).ResizePanels(a[0]);
            return Variant();
        }));
        // Hands its argument straight back and touches nothing else.
        t.add(method("SetSkinFramework", [](Object&, Args& a) {
            count(a, 1, 1);
            return a[0];
        }));
        // Binding.
        t.add(method("FillDataForm", [](Object& o, Args& a) {
            count(a, 2, 2);
            return Variant(me(o).FillDataForm(a[0], a[1]));
        }));
        t.add(method("GetValuesForm", [](Object& o, Args& a) {
            count(a, 1, 1);
            return Variant(me(o).GetValuesForm(a[0]));
        }));
        t.add(method("SaveDataUC", [](Object& o, Args& a) {
            count(a, 2, 2);
            me(o).SaveDataUC(a[0], a[1]);
            return Variant();
        }));
        t.add(method("ClearData", [](Object&, Args& a) {
            count(a, 1, 1);
            ui::ClearData(requireWidget(a[0]));
            return Variant();
        }));
        t.add(method("LockAllFields", [](Object&, Args& a) {
            count(a, 1, 1);
            ui::LockAllFields(requireWidget(a[0]));
            return Variant();
        }));
        t.add(method("UnlockAllFields", [](Object&, Args& a) {
            count(a, 0, 1);
            if (!a.empty()) ui::UnlockAllFields(widgetOf(a[0]));  // an empty collection: nothing
            return Variant();
        }));
        t.add(method("PaintLockedControls", [](Object&, Args& a) {
            count(a, 1, 1);
            ui::PaintLockedControls(requireWidget(a[0]));
            return Variant();
        }));
        // Save and close.
        t.add(method("exitform", [](Object& o, Args& a) {
            count(a, 1, 1);
            return Variant(me(o).exitform(a[0]));
        }));
        t.add(method("Save", [](Object& o, Args& a) {
            count(a, 1, 1);
            me(o).Save(a[0]);
            return Variant();
        }));
        t.add(method("SaveAndClose", [](Object& o, Args& a) {
            count(a, 1, 1);
            me(o).SaveAndClose(a[0]);
            return Variant();
        }));
        t.add(method("SaveAndNew", [](Object& o, Args& a) {
            count(a, 1, 1);
            me(o).SaveAndNew(a[0]);
            return Variant();
        }));
        // Combos.
        for (const char* name : {"SetCboListindex", "SetCboListIndexBasedOnItemData", "SetCboValueDisplay"}) {
            // Several names lead to the same handler, so callers using any of them get the same
            // selection by item data.
            t.add(method(name, [](Object&, Args& a) {
                count(a, 2, 2);
                SetCboListIndexBasedOnItemData(requireCombo(a[0]), number(a, 1));
                return Variant();
            }));
        }
        t.add(method("SetComboItemValueBasedOnText", [](Object&, Args& a) {
            count(a, 1, 1);
            SetComboItemValueBasedOnText(requireCombo(a[0]));
            return Variant();
        }));
        t.add(method("CheckCboNotInListElement", [](Object&, Args& a) {
            count(a, 1, 1);
            CheckCboNotInListElement(requireCombo(a[0]));
            return Variant();
        }));
        t.add(method("LoadCboValues", [](Object& o, Args& a) {
            // Accepts up to four arguments but uses the first two.
            count(a, 2, 4);
            LoadCboValues(me(o).engine().db(), requireCombo(a[0]), text(a, 1));
            return Variant();
        }));
        t.add(method("FillComboFromTable", [](Object& o, Args& a) {
            // The sixth argument, the criteria, may be left out and then becomes an empty text,
            // which adds no WHERE; a seventh and eighth are accepted and ignored.
            count(a, 5, 8);
            FillComboFromTable(me(o).engine().db(), requireCombo(a[0]), text(a, 1), text(a, 2), text(a, 3), text(a, 4),
                               text(a, 5));
            return Variant();
        }));
        t.add(method("CheckValidationObject", [](Object&, Args& a) {
            count(a, 3, 3);
            // Uses widgetOf, not requireWidget: an object without a widget passes the check as
            // valid instead of raising.
            return Variant(CheckValidationObject(widgetOf(a[0]), text(a, 1), text(a, 2)));
        }));
        t.add(method("RefreshGrid", [](Object&, Args& a) {
            count(a, 1, 1);
            RefreshGrid(widgetOf(a[0]));
            return Variant();
        }));
        // Ribbon.
        t.add(method("LoadRibbon", [](Object& o, Args& a) {
            count(a, 6, 6);
            LoadedRibbon r = me(o).LoadRibbon(requireRibbon(a[0]), number(a, 1));
            // The last four arguments are outputs: the caller's variables receive the collections
            // of the ribbon just built. If loading raises, they keep their former values.
            a[2] = Variant(rt::ObjectRef(r.systemControls));
            a[3] = Variant(rt::ObjectRef(r.quickAccess));
            a[4] = Variant(rt::ObjectRef(r.tabs));
            a[5] = Variant(rt::ObjectRef(r.controls));
            return Variant();
        }));
        t.add(method("RefreshRibbon", [](Object& o, Args& a) {
            count(a, 1, 5);
            me(o).RefreshRibbon(requireRibbon(a[0]));
            return Variant();
        }));
        t.add(method("HideRibbonGroups", [](Object& o, Args& a) {
            count(a, 1, 1);
            me(o).HideRibbonGroups(requireRibbon(a[0]));
            return Variant();
        }));
        t.add(method("LoadLayoutCommandBars", [](Object& o, Args& a) {
            count(a, 2, 2);
            me(o).LoadLayoutCommandBars(requireRibbon(a[0]), text(a, 1));
            return Variant();
        }));
        t.add(method("SaveLayoutCommandBars", [](Object& o, Args& a) {
            count(a, 2, 2);
            me(o).SaveLayoutCommandBars(requireRibbon(a[0]), text(a, 1));
            return Variant();
        }));
        t.add(method("RibbonEditGroup", [](Object& o, Args& a) {
            count(a, 1, 2);
            me(o).RibbonEditGroup(requireRibbon(a[0]));
            return Variant();
        }));
        t.add(method("TranslateCmd", [](Object& o, Args& a) {
            // Accepts a ribbon or a window holding one, as requireRibbon does, but passes null on
            // instead of raising when there is none.
            count(a, 1, 2);
            ui::TranslateCmd(me(o).engine(), ribbonFromObject(a[0])
                                                 ? ribbonFromObject(a[0])
                                                 : (widgetOf(a[0]) ? widgetOf(a[0])->findChild<Ribbon*>() : nullptr));
            return Variant();
        }));
        // Captions.
        t.add(method("LoadMultilingual", [](Object& o, Args& a) {
            // (form or panel, library, name, controls): never raises.
            try {
                // The fourth argument names the container whose captions are loaded; when it is
                // left out or has no widget, the form or panel in the first argument takes its
                // place.
                QWidget* controls = a.size() > 3 ? widgetOf(a[3]) : nullptr;
                if (!controls && !a.empty()) controls = widgetOf(a[0]);
                ui::LoadMultilingual(me(o).engine(), text(a, 2), controls);
            } catch (...) {
            }
            return Variant();
        }));
        t.add(method("MultilingualLoadLabelControls", [](Object&, Args& a) {
            count(a, 2, 2);
            ui::MultilingualLoadLabelControls(requireWidget(a[1]));
            return Variant();
        }));
        t.add(method("MultilingualSaveLabelControls", [](Object& o, Args& a) {
            count(a, 2, 2);
            ui::MultilingualSaveLabelControls(me(o).engine(), requireWidget(a[1]));
            return Variant();
        }));
        t.add(method("MultilingualHideLabelControls", [](Object&, Args& a) {
            count(a, 1, 1);
            ui::MultilingualHideLabelControls(requireWidget(a[0]));
            return Variant();
        }));
        // Addenda.
        t.add(method("ShowAddendaForm", [](Object& o, Args& a) {
            count(a, 4, 6);
            ui::ShowAddendaForm(me(o).engine().db(), number(a, 0), static_cast<std::int16_t>(number(a, 1)),
                                number(a, 2), a[3]);
            return Variant();
        }));
        t.add(method("ShowMultilingualForm", [](Object& o, Args& a) {
            count(a, 1, 3);
            ui::ShowMultilingualForm(me(o).engine(), requireWidget(a[0]), text(a, 1));
            return Variant();
        }));
        // Progress window.
        t.add(method("ShowFrmStatusActivity", [](Object& o, Args& a) {
            count(a, 3, 4);
            // Leaving out the fourth argument gives a window that cannot be cancelled.
            me(o).ShowFrmStatusActivity(text(a, 0), text(a, 1), number(a, 2), given(a, 3) && rt::CBool(a[3]));
            return Variant();
        }));
        t.add(method("UpdateStatusActivity", [](Object& o, Args& a) {
            count(a, 2, 3);
            const bool cancelled = me(o).UpdateStatusActivity(text(a, 0), number(a, 1));
            // The flag is written when the user cancelled and otherwise left untouched, so the
            // caller must start with False, and a True from an earlier call is not cleared.
            if (a.size() > 2 && cancelled) a[2] = Variant(true);
            return Variant();
        }));
        t.add(method("CloseFrmStatusActivity", [](Object& o, Args& a) {
            count(a, 0, 0);
            me(o).CloseFrmStatusActivity();
            return Variant();
        }));
        // Mail.
        t.add(method("SendModuleMessage", [](Object& o, Args& a) {
            count(a, 4, 6);
            // The files come as a list (an array of paths, each whole); a text is the older form
            // "path1;path2".
            std::vector<std::string> files;
            if (a[3].isArray()) {
                // Null and Empty entries are dropped. A path that itself contains ";" stays in one
                // piece here, which the joined text form cannot express.
                for (const Variant& f : a[3].array())
                    if (!f.isNull() && !f.isEmpty()) files.push_back(f.toString());
            } else {
                files = office::splitFileList(text(a, 3));
            }
            return Variant(
                me(o).SendModuleMessage(number(a, 0), number(a, 1), text(a, 2), files, number(a, 4), number(a, 5)));
        }));
        // Files.
        t.add(method("CmdlgShowOpen", [](Object&, Args& a) {
            count(a, 1, 4);
            return Variant(ui::CmdlgShowOpen(text(a, 0), text(a, 1), text(a, 2), given(a, 3) && rt::CBool(a[3])));
        }));
        t.add(method("GetMultipleFilesPath", [](Object&, Args& a) {
            count(a, 1, 1);
            return Variant(ui::GetMultipleFilesPath(text(a, 0)));
        }));
        t.add(method("GetMultipleFilesCount", [](Object&, Args& a) {
            count(a, 1, 1);
            return Variant(static_cast<std::int32_t>(ui::GetMultipleFilesCount(text(a, 0))));
        }));
        t.add(method("GetMultipleFilesItem", [](Object&, Args& a) {
            count(a, 2, 2);
            return Variant(ui::GetMultipleFilesItem(text(a, 0), number(a, 1)));
        }));
        t.add(method("FileCopy2", [](Object&, Args& a) {
            count(a, 2, 2);
            ui::FileCopy2(text(a, 0), text(a, 1));
            return Variant();
        }));
        t.add(method("GetFileName", [](Object&, Args& a) {
            count(a, 1, 1);
            return Variant(ui::GetFileName(text(a, 0)));
        }));
        t.add(method("GetPath", [](Object&, Args& a) {
            count(a, 1, 1);
            return Variant(ui::GetPath(text(a, 0)));
        }));
        t.add(method("RunShellExecute", [](Object&, Args& a) {
            count(a, 2, 5);
            ui::RunShellExecute(text(a, 0), text(a, 1));
            return Variant();
        }));
        // Excel export of a grid: (grid, recordset by reference, title); the recordset is left as it is.
        t.add(method("ExportJanusToExcel", [](Object&, Args& a) {
            count(a, 3, 3);
            // An object without a widget raises as an unset object, and a widget of another kind
            // raises a type mismatch.
            auto* grid = qobject_cast<UnboundGrid*>(requireWidget(a[0]));
            if (!grid) rt::raise(rt::err::TypeMismatch);
            return Variant(ui::ExportJanusToExcel(*grid, text(a, 2)));
        }));
        return t;
    }();
    return table;
}

std::shared_ptr<QtFormServices> installFormServices(engine::Engine& engine) {
    // The object must be owned by a shared pointer: LoadRibbon and RibbonEditGroup use
    // weak_from_this, and the handlers they connect do nothing when that pointer cannot be locked.
    auto services = std::make_shared<QtFormServices>(engine);
    engine.setFormServices(services);
    installTagBindings();
    return services;
}

QtFormServices& formServices(engine::Engine& engine) {
    // The engine may hold form services of another class, for example when installFormServices was
    // not called; code that needs the Qt ones gets an error here instead of a wrong cast.
    auto* s = dynamic_cast<QtFormServices*>(&engine.formServices());
    if (!s) rt::raise(rt::err::ObjectVariableNotSet);
    return *s;
}

}  // namespace ui
