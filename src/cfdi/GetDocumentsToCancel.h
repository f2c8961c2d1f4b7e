// The check that comes before cancelling selected documents: it reads the selection with the
// deliveries and invoices made from each document and its SAT register row, asks or stops as
// the rules require and gives the documents left to cancel.
#pragma once

#include <string>
#include <string_view>

namespace cfdi {

// `AllIDs` is the selection as the host hands it ("12, 15,20"); a non-numeric entry raises 13
// naming it. Returns the ids to cancel joined with "," (in DocumentID order), or "" when the
// cancellation must not go on: a blocking message was shown, the user answered No, or nothing
// is left. Deleted documents and, after the user agreed to go on, documents already cancelled
// are left out. Documents with payments have their paid information recomputed first.
std::string GetDocumentsToCancel(std::string_view AllIDs);

}  // namespace cfdi
