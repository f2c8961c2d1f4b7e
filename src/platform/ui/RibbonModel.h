// The ribbon as plain data: the description a loader fills from the module's ribbon rows (tabs,
// groups, controls, pop-up items, the system menu and the quick-access bar), the state each
// control carries at run time, and the rules of its parameter text. No Qt here.
//
// A control's parameter text holds the engine's 20 characters (flags such as "VISIBLE=0") and,
// from the 21st character on, the ControlID of the control's row; the window finds the command of
// a clicked control under the key "ID" & ControlID.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class RibbonControlType { Button = 1, Popup = 2, SplitButton = 4 };

// Ids of the controls that come with the ribbon itself.
inline constexpr std::int32_t kRibbonCustomizeId = 9607;
inline constexpr std::int32_t kRibbonEditGroupId = 60000;
inline constexpr std::int32_t kRibbonMinimizeId = 60050;
inline constexpr std::int32_t kRibbonRestoreId = 60051;
inline constexpr std::int32_t kRibbonCloseId = 60202;

struct RibbonControlDef {
    std::int32_t id = 0;
    RibbonControlType type = RibbonControlType::Button;
    std::string caption;
    std::string parameter;    // see ribbonParameter()
    std::string commandName;  // the row's ControlExecute
    std::string iconFile;     // file name in the ribbon's icon folder
    std::string description;  // tooltip
    std::string shortcut;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    bool beginGroup = false;              // a separator before it (menus)
    std::vector<RibbonControlDef> items;  // pop-up and split-button items
};

struct RibbonGroupDef {
    std::int32_t id = 0;
    std::string caption;
    bool showOptionButton = false;
    std::vector<RibbonControlDef> controls;
};

struct RibbonTabDef {
    std::int32_t id = 0;
    std::string caption;
    std::vector<RibbonGroupDef> groups;
};

struct RibbonDef {
    std::vector<RibbonTabDef> tabs;
    std::vector<RibbonControlDef> systemMenu;
    std::vector<RibbonControlDef> quickAccess;
    std::string systemMenuCaption = "Archivo";
    std::string iconFolder;       // where iconFile names are looked up
    bool minimizeButtons = true;  // add the minimise / restore controls (60050 / 60051)
};

// The parameter text of a control: engineFlags padded (or cut) to 20 characters, then the ControlID.
std::string ribbonParameter(std::int32_t controlId, std::string_view engineFlags = {});
// "ID" followed by the parameter's characters from the 21st on; "" for an empty parameter.
std::string ribbonControlKey(std::string_view parameter);
// The parameter holds "VISIBLE=0" (exact, case-sensitive): the control must stay hidden.
bool ribbonParameterHidden(std::string_view parameter);

class RibbonControl {
public:
    explicit RibbonControl(const RibbonControlDef& def, RibbonControl* parent = nullptr);

    std::int32_t Id() const noexcept { return id_; }
    RibbonControlType type() const noexcept { return type_; }
    const std::string& Parameter() const noexcept { return parameter_; }
    void setParameter(std::string p) { parameter_ = std::move(p); }
    const std::string& CommandName() const noexcept { return commandName_; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    bool Visible() const noexcept { return visible_; }
    void setVisible(bool v);
    bool Enabled() const noexcept { return enabled_; }
    void setEnabled(bool e);
    bool Checked() const noexcept { return checked_; }
    void setChecked(bool c);
    const std::string& iconFile() const noexcept { return iconFile_; }
    const std::string& description() const noexcept { return description_; }
    // The pop-up or split button this control is an item of; nullptr for a top control.
    RibbonControl* parent() const noexcept { return parent_; }

    // Called after each change of Caption, Visible, Enabled or Checked (the ribbon repaints).
    void setChangeListener(std::function<void(RibbonControl&)> f) { changed_ = std::move(f); }

private:
    void notify() {
        if (changed_) changed_(*this);
    }
    std::int32_t id_;
    RibbonControlType type_;
    std::string parameter_;
    std::string commandName_;
    std::string caption_;
    std::string iconFile_;
    std::string description_;
    bool visible_;
    bool enabled_;
    bool checked_;
    RibbonControl* parent_;
    std::function<void(RibbonControl&)> changed_;
};

// The command a click on this control runs, as the window finds it: nothing for an empty
// parameter; else the ControlExecute found under ribbonControlKey(parameter), "" when no row
// has that key.
std::string ribbonCommandFor(
    const RibbonControl& control,
    const std::function<std::optional<std::string>(std::string_view key)>& controlExecuteByKey);

// Which groups of a tab's row fold into a single drop-down button so that the row fits the
// available width: none when the full groups fit, else folded one by one from the right until the
// row fits or every group is folded (the row then scrolls). Widths in pixels, one per group shown
// in row order; `spacing` goes between two groups and `margins` is the row's own.
std::vector<bool> foldedRibbonGroups(const std::vector<int>& fullWidths, const std::vector<int>& foldedWidths,
                                     int spacing, int margins, int available);

// What the ribbon keeps between windows, as text ("Minimized=1;Tab=0").
struct RibbonLayout {
    std::optional<bool> minimized;
    std::optional<int> tab;
};
std::string encodeRibbonLayout(const RibbonLayout& layout);
// Unknown entries and malformed values are left out, so restoring them changes nothing.
RibbonLayout decodeRibbonLayout(std::string_view text);

}  // namespace ui
