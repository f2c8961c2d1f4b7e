// The command "AttachPrintedDocument": the path of a printed or scanned receipt file stored for
// the one selected document (docDocumentCFD.CFDFilePDF); the file stays where the user chose it.
#pragma once

#include <cstdint>
#include <string>

namespace registration {

// Reads AllIDs of the module-wide state (one document; an empty selection does nothing).
void AttachPrintedDocument();

// Shared with AssociateToNonCFDIReceipt: the one document of the selection, 0 when there is
// nothing to do (an empty selection, or several documents: told).
std::int32_t singleSelectedDocument(const std::string& AllIDs);
// Asks for the receipt file; "" when cancelled or missing (told).
std::string chooseReceiptFile();

// Registers "AttachPrintedDocument" as a list tool.
void installAttachPrintedDocument();

}  // namespace registration
