// The customer credit note of a globalized document: a copy of it in the customer credit-note
// module, with that module's document type and recipient, its stock movements and the document's
// live payment applications. Not a command of the window: callers reach it by name.
//
// The series and folio are drawn before the copy; folio, copy, header, stock and payments are one
// transaction, whose failure rolls all of it back and is shown titled "GenerateCreditNote". Each
// run makes a further note. The note's window opens after the commit.
#pragma once

#include <cstdint>

#include "editor/ConversionSource.h"

namespace editor {

// Returns the note's DocumentID, 0 when none was made (a document that is not globalized makes
// none and shows nothing). services.openDocument opens the note (modally).
std::int32_t GenerateCreditNote(const ConversionSource& source, const ConversionServices& services);

}  // namespace editor
