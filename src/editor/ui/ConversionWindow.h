// What the editor's conversion members hand their conversions: the window's values with the
// stored document's editor values, and the library's folio service and document windows.
#pragma once

#include "editor/ConversionSource.h"
#include "runtime/Object.h"

namespace editor {

// The window's values (id, module, recipient, type, currency, credit values, ...) and the
// editor's values of the stored document; the currency is 3 when the window has none.
ConversionSource windowConversionSource(const rt::ObjectRef& frm);

// The library's folio service, and new document windows handed the window's main form (shown
// modally, on the editor's tab, when asked).
void useLibraryServices(ConversionServices& services, const rt::ObjectRef& frm, bool modal = false);

}  // namespace editor
