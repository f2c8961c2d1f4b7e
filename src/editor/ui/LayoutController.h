// The editor's shape: its layout to its size (once it is loaded), the tab strip's change, the
// module's parameters applied to the controls and the item columns, the tabs shown, the header
// lists' sources, and the lock and cancelled marks of the title and the controls.
#pragma once

#include <QObject>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class RowAccess;
}  // namespace ui

namespace editor {

class EditorCalls;
class EditorPanel;
struct EditorState;
struct ColourSetting;

class LayoutController : public QObject {
public:
    LayoutController(EditorPanel& panel, EditorState& state, EditorCalls& calls);

    // The layout to the panel's size (once it is loaded), the footer and its height.
    void UserControl_Resize();
    void RearrangeControlsFooter();
    void ResizeFooterHeight();
    // The tab strip's change: the extra fields of the additional-information page placed, the CFDi
    // lists locked on a stamped document.
    void SSTab1_Click(int previousTab);
    // The module's parameters applied to the controls and the item columns; the tabs shown.
    void ApplyModuleParametersToControls();
    void SetTabsVisibility();
    // The item grid's extra line columns of the window's module and the addenda placeholders.
    void LoadItemExtraFields();
    void AutoSizeGridColumn(const std::string& key);
    void SetUnitPriceFormat();
    // The header lists' sources and the party controls of the module's recipient kind, from the
    // document row (a saved document's values stay in its lists).
    void SetCombosSource(const ui::RowAccess& document);
    // The load's list step: the document row read, the lists emptied, then SetCombosSource.
    void setCombosSourceStep();
    // The lock and cancelled marks, the title reset, the commissions label.
    void SetControlLockStatus();
    void SetBackColorControlsBasedOnCancelledStatus();
    void ResetPicTitle();
    void ShowMessageComissions(bool show);

private:
    void applyColours(const std::vector<ColourSetting>& colours);

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    bool resizing_ = false;
    // Reads what others may have changed (the delivery date's text).
    void pull();
};

}  // namespace editor
