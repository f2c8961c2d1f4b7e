// The command "AssociateAndVerifyXML": one CFDi file chosen on disk linked to the documents
// selected in the host's list, documents captured here and not stamped by the system. The file
// is compared first with the company (its receiver, or its issuer for payroll receipts: the first
// document read decides) and with every document (party RFC, a UUID already linked, total, date);
// every question is answered before anything is written, and the links (UUID, stamp date and
// file name in the CFDi row; series, folio and, on request, the date in the document) are
// written in one transaction after the last Yes. Then the file's party is synchronised and, with
// manual accounting, the journal voucher built. Errors are shown under "Asociar XML".
#pragma once

namespace registration {

// Reads AllIDs of the module-wide state; sets MustRefreshList when documents were linked.
void AssociateAndVerifyXML();

// Registers "AssociateAndVerifyXML" as a list tool.
void installAssociateAndVerifyXML();

}  // namespace registration
