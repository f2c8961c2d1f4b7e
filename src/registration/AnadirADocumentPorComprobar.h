// The register rows put on the expense verification list (PorComprobar = -1), then the
// verification window; the host refreshes its grid when it closes. Rows already on the list are
// flagged again. Called by the command "AnadirADocumentPorComprobar" with the host's selection,
// and by the received-XML import with the register rows of its run.
#pragma once

#include <string>

namespace registration {

// ids: DocSATIDs separated by commas; an empty list does nothing. An id that is not a number
// raises before anything is written.
void AnadirADocumentPorComprobar(const std::string& ids);

// Registers "AnadirADocumentPorComprobar" (on AllIDs) as a list tool; its errors are shown under
// the command's name.
void installAnadirADocumentPorComprobar();

}  // namespace registration
