// The register's "OpenXML" list command: the XML files of the selected register rows opened, one
// after the other, with the program the desktop associates with them.
#pragma once

namespace cfdi {

// Opens the file of each register row of the host's selection (AllIDs), in the order of the list.
// Each row's file is looked for in the folder of its own kind (received or issued), else in that
// folder's "Procesado" subfolder; a row without a file name is skipped; a file in neither place is
// reported ("Abrir XML") and the rows after it are still opened. Errors (a selection that is not a
// number, a failing query) are shown, not passed on.
void OpenXML();

// Registers the "OpenXML" tool.
void installOpenXML();

}  // namespace cfdi
