// What the commission tabs read of their window, late-bound: its numbers (ID, CopyOfID), its
// AllowEdit flag, its editor panel and the editor's numbers; and the tab they record as the last
// shown.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/Object.h"

class QLabel;
class QString;
class QWidget;

namespace ui {
class PanelBase;
}

namespace finance {

std::int32_t commissionWindowNumber(const rt::ObjectRef& frm, const char* member);
// The window's editor panel (ucGeneral); Nothing without a window or an editor.
rt::Variant commissionWindowEditor(const rt::ObjectRef& frm);
// A number the editor hands out (Total, TotalCommission ...); 0 without an editor.
double commissionEditorNumber(const rt::ObjectRef& frm, const char* member);
// Locks the panel's controls for a stored record the window may not edit.
void lockCommissionTabWhenReadOnly(ui::PanelBase& panel);
// Frm.LastTabDisplayed := the panel's name; a window without it is left alone.
void noteCommissionTab(const rt::ObjectRef& frm, const std::string& panel);
// The tab's title band ("picTitle") over its grid.
QLabel* commissionTabTitle(QWidget* tab);

}  // namespace finance
