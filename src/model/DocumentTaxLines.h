// The stored tax lines of a document (docDocumentTaxDetail) and their per-document summaries
// (docDocumentTaxSum: up to ten named groups with federal, local and other totals;
// docDocumentTax: IVA, ISR, IEPS and other taxes by kind).
#pragma once

#include <cstdint>
#include <string>

namespace model {

class clsDocumentTaxDetail;
class clsDocumentTaxDetails;

// The grouping key of a tax node: TaxName followed by its rate, else its quota, else "Exento"
// (a tax type named with "exento") or "0": "IVA16", "IEPS0.59", "IVAExento", "IVA0".
std::string taxDetailKey(const clsDocumentTaxDetail& line);

// Writes one tax line: updates its row when DocumentTaxDetailID names a stored row, otherwise
// inserts a new one and takes back its key. A failure rolls back and raises.
void saveTaxDetail(clsDocumentTaxDetail& line);
// Rereads the row of DocumentTaxDetailID (nothing for 0 or less).
void loadTaxDetail(clsDocumentTaxDetail& line);
// Removes the row of DocumentTaxDetailID.
void deleteTaxDetail(const clsDocumentTaxDetail& line);

// Appends the stored tax lines of a document under "ID" followed by their keys (nothing for an
// id of 0 or below); the list is not emptied first.
void loadTaxDetails(clsDocumentTaxDetails& list, std::int32_t documentID);
// Rewrites the stored tax lines of a document from the list and refreshes its two summary rows,
// in one transaction: the document's stored lines are removed, every line of the list is
// stored as a new row of the document (the lines take the new keys), then, when the summary
// tables exist, docDocumentTaxSum gets the first ten groups (by tax item) with the federal,
// local and other totals of all groups, rounded to `decimals`, and docDocumentTax the sums by
// kind. Groups beyond the tenth are written to the engine's log. A failure rolls back, puts
// back the lines' ids and raises.
void saveTaxDetails(clsDocumentTaxDetails& list, std::int32_t documentID, std::int16_t decimals);
// Removes the stored row of every line of the list, in one transaction.
void removeDeletedTaxDetails(const clsDocumentTaxDetails& list);

// Room for named groups in docDocumentTaxSum.
inline constexpr int kTaxSumGroups = 10;

}  // namespace model
