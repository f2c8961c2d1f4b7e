// Opening document windows for clsMain: OpenForm, OpenNewFormBasedOn, NbrFormsOpened and
// ResetMustRefreshList. The windows themselves come from a factory that the window library
// installs (installDocumentWindows); these steps are the same for every kind of screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace document {

class clsMain;
class frmMain;

struct DocumentWindowFactory {
    // A new, not yet loaded document window with its view.
    std::function<std::shared_ptr<frmMain>()> create;
    // The library's loaded dialogs (windows other than document windows).
    std::function<std::int16_t()> dialogsOpen;
};

// Installs the factory, and OpenForm, OpenNewFormBasedOn and NbrFormsOpened as clsMain's
// DocumentWindowService.
void installDocumentWindows(DocumentWindowFactory factory);

// The host's OpenForm: returns the window that becomes the instance's CurrentForm.
rt::ObjectRef OpenForm(clsMain& host, std::int32_t ID, const rt::Variant& DefaultTab, bool Modal, std::int32_t frmhWnd);
rt::ObjectRef OpenNewFormBasedOn(clsMain& host, std::int32_t ID);
// Loaded windows of the library, document windows and dialogs alike.
std::int16_t NbrFormsOpened();
void ResetMustRefreshList();

// Shown for a new record of a recipe module while the recipe window is not installed.
inline constexpr const char* kRecipesNotAvailableText = "La ventana de recetas todavía no está disponible.";

}  // namespace document
