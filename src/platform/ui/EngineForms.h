// The engine's form services on Qt: panels of a window, Tag binding, the window's Save and close
// question, combo helpers, the ribbon built from the module's rows and its layout, captions in the
// user's language, the progress window, file dialogs and the desktop opener.
//
// Install once per engine:  ui::installFormServices(engine);  afterwards every member below is
// reachable through the engine late-bound (engine.ShowPanel(window, "ucPayment") ...), and typed
// through ui::formServices(engine).
//
// A window handed to these members is a late-bound object (members ID, AllowEdit, TableName,
// PrimaryKey, Caption, ClearData, ModuleID ...) that also implements ui::FormWindow, which gives
// its widget. Its panels are the ui::PanelBase widgets below that widget, in the window's order;
// its ribbon is the ui::Ribbon below it.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/FormServices.h"
#include "platform/ui/RibbonLoader.h"

class QComboBox;
class QWidget;

namespace engine {
class Engine;
}

namespace ui {

class PanelBase;
class ProgressWindow;
class Ribbon;

// What a window object offers besides its late-bound members.
class FormWindow {
public:
    virtual ~FormWindow();
    virtual QWidget* formWidget() const = 0;
};

// The widget of a window, panel or control object (nullptr when it has none).
QWidget* widgetOf(const rt::Variant& object);
// The panels of a window widget, in order (panels nested in panels are not the window's, nor
// are the panels shown from outside the window).
std::vector<PanelBase*> panelsOf(QWidget* window);

// Panels a window does not carry but ShowPanel can still show (the comments panel): made from
// the factory registered under the name the first time a window shows it, kept by that window
// and left out of its walks (validation, save, clear, copy). An empty factory removes the name.
using OutsidePanelFactory = std::function<PanelBase*(QWidget* parent)>;
void registerOutsidePanel(const std::string& name, OutsidePanelFactory factory);
bool outsidePanelRegistered(std::string_view name);

class QtFormServices : public engine::FormServices {
public:
    explicit QtFormServices(engine::Engine& engine);
    ~QtFormServices() override;

    // ---- Panels -----------------------------------------------------------------------------
    void ShowPanel(const rt::Variant& window, std::string_view panelName);
    void ShowPanelTab(const rt::Variant& window, std::int32_t tag);
    rt::Variant GetPanel(const rt::Variant& window, std::int32_t tag);
    std::int32_t GetPanelID(const rt::Variant& window, std::string_view panelName);
    void ResizePanels(const rt::Variant& window);

    // ---- Binding (TagBinding.h) ---------------------------------------------------------------
    std::string FillDataForm(const rt::Variant& controls, const rt::Variant& recordset);
    std::string GetValuesForm(const rt::Variant& controls);
    void SaveDataUC(const rt::Variant& controls, const rt::Variant& recordset);

    // ---- The window's save and close ----------------------------------------------------------
    // 0 stay open, 1 save then close, 2 close without saving.
    std::int16_t exitform(const rt::Variant& window);
    // SaveData of every loaded panel in one transaction: the general panel first, then by
    // ascending Tag, then untagged panels. The first failure rolls back and raises.
    void Save(const rt::Variant& window);
    void SaveAndClose(const rt::Variant& window);
    void SaveAndNew(const rt::Variant& window);

    // ---- Ribbon -------------------------------------------------------------------------------
    // Builds the ribbon of `commandBars` from the module's rows; returns the collections the
    // window keeps (engRibbonControls, engRibbonTabs, quick access, system menu).
    LoadedRibbon LoadRibbon(Ribbon* ribbon, std::int32_t moduleID);
    void RefreshRibbon(Ribbon* ribbon);
    void HideRibbonGroups(Ribbon* ribbon);
    void LoadLayoutCommandBars(Ribbon* ribbon, std::string_view title);
    void SaveLayoutCommandBars(Ribbon* ribbon, std::string_view title);
    void RibbonEditGroup(Ribbon* ribbon);
    bool RibbonMenusEditGroup() const override { return editGroup_; }
    // Controls the user hid in group-edit mode (kept per module in the settings file).
    std::set<std::int32_t> hiddenControls(std::int32_t moduleID) const;
    void setControlHidden(std::int32_t moduleID, std::int32_t controlID, bool hidden);

    // Per-user settings file (ribbon layouts, hidden controls); tests point it elsewhere.
    void setSettingsFile(std::string path) { settingsFile_ = std::move(path); }
    const std::string& settingsFile() const noexcept { return settingsFile_; }
    // Folder of the ribbon's icon files.
    void setIconFolder(std::string folder) { iconFolder_ = std::move(folder); }

    // ---- Progress window ----------------------------------------------------------------------
    void ShowFrmStatusActivity(std::string_view title, std::string_view message, std::int32_t maximum,
                               bool cancellable);
    // Returns True once the user pressed Cancel.
    bool UpdateStatusActivity(std::string_view text, std::int32_t value);
    void CloseFrmStatusActivity();
    ProgressWindow* progressWindow() const;

    // ---- Mail (MailDialog.h) ------------------------------------------------------------------
    // The mail dialog for a record, prefilled with the address of its contact or business entity
    // and the caption as subject, with the files of `files` attached. Modal; True when the message
    // was written to the outbox.
    bool SendModuleMessage(std::int32_t moduleID, std::int32_t id, std::string_view caption,
                           const std::vector<std::string>& files, std::int32_t businessEntityID,
                           std::int32_t contactID);

    std::string className() const override { return "FormServices"; }
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override;
    const rt::MemberTable& memberTable() const override;

protected:
    void notify(std::string_view text, std::string_view title) override;
    bool askYesNo(std::string_view text, std::string_view title) override;

private:
    struct RibbonState {
        std::int32_t moduleID = 0;
        std::map<std::int32_t, std::vector<std::int32_t>> groupControls;
    };
    RibbonState* stateOf(Ribbon* ribbon);

    std::string settingsFile_;
    std::string iconFolder_;
    bool editGroup_ = false;
    std::map<const Ribbon*, RibbonState> ribbons_;
    QPointer<ProgressWindow> progress_;
};

// Installs the Qt form services on the engine (and the Tag binding for panels); returns them.
std::shared_ptr<QtFormServices> installFormServices(engine::Engine& engine);
// The installed services; raises 91 when the engine has none of the Qt kind.
QtFormServices& formServices(engine::Engine& engine);

// Combo helpers (typed; the late-bound members take the combo objects).
void SetCboListIndexBasedOnItemData(QComboBox* combo, std::int32_t value);  // absent: no selection
void SetComboItemValueBasedOnText(QComboBox* combo);
void CheckCboNotInListElement(QComboBox* combo);
// Clears, then fills with (key, text) rows of the statement, in its order.
void LoadCboValues(engine::DataLayer& db, QComboBox* combo, std::string_view sql);
void FillComboFromTable(engine::DataLayer& db, QComboBox* combo, std::string_view table, std::string_view textColumn,
                        std::string_view keyColumn, std::string_view orderColumn, std::string_view criteria = {});
// False (after telling the user and focusing the control) when the control holds no value.
bool CheckValidationObject(QWidget* control, std::string_view message, std::string_view title);
// RefreshGrid(grid): an unbound grid commits its current row and shows its owner's current data;
// any other control is left as it is.
void RefreshGrid(QWidget* grid);

}  // namespace ui
