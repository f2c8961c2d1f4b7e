// The protocol the document window's panels follow, as the window, the dispatcher and the
// engine drive it: the sixteen panels in the window's order, the two validation walks, the
// general panel's name by document type and the thin wrappers over the engine's binding
// services. Panels are reached late-bound by name; a panel the window does not carry is handled
// like a panel that was never loaded.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace document {

struct WindowPanel {
    const char* name;
    std::int32_t tag;  // 0: the panel has no Tag (the summary)
};

// The window's panels in its control order, which both walks follow.
const std::array<WindowPanel, 16>& windowPanels();
// The order in which the panels are placed on the ribbon's client area.
const std::array<const char*, 16>& panelPlacingOrder();

// A window that carries panels.
class PanelHost {
public:
    virtual ~PanelHost();
    // The late-bound panel of that name; empty when the window does not carry it.
    virtual rt::ObjectRef panelNamed(std::string_view name) const = 0;
};

// "ucGeneralFinancial" (27), "ucGeneralFinancialTransfer" (11, 28), "ucGeneralBEPayment"
// (31, 32, 42, 51, 52), else "ucGeneral".
std::string GetGeneralPanelName(std::int32_t DocumentTypeID);
// By the window's DocumentTypeID.
std::string GetGeneralPanelName(const rt::Variant& window);

// Validation before saving or acting on the document: the loaded panels with a Tag above 0, in
// window order; the first refusal ends the walk. A periodical template (type 200) whose
// periodical panel is not loaded needs its docDocumentPeriodical row. An error ends the walk
// with a message titled "Validación" and False. A refusal counts as a failure told
// (ui::failuresTold).
bool ValidDataAllPanels(const rt::Variant& window);
// Validation when closing with saving: only the panels that are loaded and changed, each shown
// before it is asked. A panel that lacks a member is passed over; an error inside ValidData is
// shown and counts as a refusal. A refusal counts as a failure told.
bool ValidChangedPanels(const rt::Variant& window);

// Wrappers over the engine's binding services.
void ResizePanels(rt::Variant& window);
std::string FillDataForm(const rt::Variant& controls, rt::Variant& recordset);
std::string GetValuesForm(const rt::Variant& controls);
// Also sets MustRefreshList to 1, so the host's list is refreshed.
void SaveDataUC(const rt::Variant& controls, rt::Variant& recordset);
void PaintLockedControls(const rt::Variant& controls);
void LockAllFields(const rt::Variant& controls);
void UnlockAllFields(const rt::Variant& controls);

}  // namespace document
