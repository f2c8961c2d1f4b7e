// Soft-deletes the payment links of documents; the document window's Delete calls it inside its
// own transaction through the DocumentPaymentsService installed when the library loads.
#pragma once

#include <string>

namespace finance {

// `ids` is a comma-separated list of document ids. Every docDocumentPayment row of those
// documents is soft-deleted with the reason "Document.modMain.DeleteDocumentPayments". Entries
// are trimmed and empty ones skipped; a non-numeric entry fails (13, naming it) before anything
// is written; an empty list does nothing. Shows no message: failures go back to the caller.
void DeleteDocumentPayments(const std::string& ids);

// Installs DeleteDocumentPayments as the DocumentPaymentsService.
void installDeleteDocumentPayments();

}  // namespace finance
