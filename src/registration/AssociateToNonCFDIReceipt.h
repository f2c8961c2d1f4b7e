// The command "AssociateToNonCFDIReceipt": the data of a receipt that is not a CFDi (its type,
// folio, series and the issuer's tax id, asked in the "Comprobante" dialog) recorded for the one
// selected document, in its CFDi row and its folio and series; the register rows that linked a
// CFDi file to the document are released, the journal vouchers rebuilt with manual accounting,
// and the path of a scanned copy may be stored. Documents stamped by the system are refused.
// Errors are shown under "Asociar a documento".
#pragma once

namespace registration {

// Reads AllIDs of the module-wide state (one document; an empty selection does nothing).
void AssociateToNonCFDIReceipt();

// Registers "AssociateToNonCFDIReceipt" as a list tool.
void installAssociateToNonCFDIReceipt();

}  // namespace registration
