// The cancellation of selected documents: after the check (GetDocumentsToCancel) and the
// cancellation-reason dialog, the documents are marked cancelled with their stock movements,
// serial numbers, CFDi status, payments, payments made with them, accounting vouchers and the
// installation's cascade, all in one transaction; then the accounting texts are shown and the
// stamped customer CFDi are handed to the stamping library for their SAT cancellation.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace cfdi {

// What the cancellation-reason dialog hands back after OK.
struct CancellationReasonChoice {
    std::int32_t CancellationReasonID = 0;  // 0 when no reason was chosen
    std::string CancellationReasonName;     // trimmed; "" when none
    double CancelledOn = 0;                 // the date chosen
    std::string SubstituteUUID;             // reason 01: the substitute CFDi chosen, "" when none
};
// Shows the shared reason dialog (CancellationReasonDialogService, installed by the window part of
// the library); raises 5 when none is installed, so that the cancellation fails with a message.
// `DocumentID`, when one document is cancelled, lets the dialog list its substitutes.
std::optional<CancellationReasonChoice> askCancellationReason(std::optional<std::int32_t> preset = std::nullopt,
                                                              std::int32_t DocumentID = 0);

// Cancels the documents of `AllIDs` (the selection, parsed). CancelStampedAtSAT True asks the SAT
// cancellation without a question; it becomes True when the user answers Yes to it. Failures are
// shown under "CancelMultipleDocument" and leave every row as it was. A stamped customer CFDi
// cancelled with the SAT's reason 01 needs a stamped substitute (relation 04): without one nothing
// is written. A document the SAT does not cancel stays as it was, its reason in its CFDi row. A
// stamped customer CFDi cancelled only in the books (the SAT question answered No) is offered again:
// with the SAT's cancellation its reason becomes the one chosen now and nothing else is redone;
// without it, it stays as it is. True
// when documents were cancelled. MustRefreshList becomes -1 once the check passed (also when the reason dialog was
// cancelled), not after a stop or a failure.
bool CancelMultipleDocument(const std::string& AllIDs, bool& CancelStampedAtSAT);
// The same with the SAT cancellation asked for at once.
bool CancelMultipleDocumentyTimbrar(const std::string& AllIDs);

// Installs the cancellation as the CancellationService and the list tools
// "CancelMultipleDocument" and "CancelMultipleDocumentyTimbrar".
void installCancelMultipleDocument();

}  // namespace cfdi
