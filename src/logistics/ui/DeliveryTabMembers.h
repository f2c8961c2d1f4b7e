// What the delivery tabs read of their window, late-bound: its numbers (ID, DocRecipient), its
// AllowEdit flag, its editor panel; and the tab they record as the last shown.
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

namespace logistics {

std::int32_t windowNumber(const rt::ObjectRef& frm, const char* member);
// The window's editor panel (ucGeneral); Nothing without a window or an editor.
rt::Variant windowEditor(const rt::ObjectRef& frm);
// Locks the panel's controls for a stored record the window may not edit.
void lockWhenReadOnly(ui::PanelBase& panel);
// Frm.LastTabDisplayed := the panel's name; a window without it is left alone.
void noteLastTab(const rt::ObjectRef& frm, const std::string& panel);
// A quantity as the tabs show it.
QString deliveryQuantityText(double quantity);
// The tab's title band ("picTitle") over its lists.
QLabel* deliveryTabTitle(QWidget* tab, const QString& caption);

}  // namespace logistics
