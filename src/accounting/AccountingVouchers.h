// The accounting vouchers of the host's selection: MostrarPoliza creates the missing vouchers of
// the selected documents, operations or transfers through the accounting library, collects their
// vouchers and opens them through the voucher library; SincronizarPoliza hands the selection to
// the voucher library; the two Refresh routines copy the voucher status of documents from
// vwAccPolizasDocumentID_Source into accPolizasPorDocumentID. Each routine takes the selection
// and its key as arguments and reports its own failures, as the list commands do.
#pragma once

#include <cstdint>
#include <string>

namespace accounting {

// `AllIDs` is parsed into ids first: a non-numeric entry is refused before anything is created.
void MostrarPoliza(const std::string& AllIDs, const std::string& PrimaryKey);
void SincronizarPoliza(const std::string& AllIDs);
// Copies the view's row of the document into the status table (adding the row when missing); a
// document without a row in the view leaves the table as it is. Failures are shown, not raised.
void RefreshPolizasPorDocumentID(std::int32_t DocumentID);
// Rebuilds the whole status table from the view in one transaction: a failure keeps the old rows.
void RefreshAllPolizasPorDocumentID();
// The rebuild itself, failures raised (for callers that report them their own way).
void rebuildPolizasPorDocumentID();

// Registers the three list commands and the stand-ins of the libraries they call.
void installAccountingVouchers();

}  // namespace accounting
