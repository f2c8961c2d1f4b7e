// The conversion of the open document into an invoice of another module (or, copied into its own
// module, a corrective invoice of the module of type 46).
//
// Every question comes first: destination, rights, credit, overdue invoices, an invoice already
// made, the confirmation and the per-line depot switch of the destination. Then the folio, the
// copy, the invoice's header and CFDi payment data, its lines, serial numbers and lots, extra
// data, stock, customs entries and payments are written as one transaction: the first failure
// rolls all of it back (the folio stays free) and is shown titled "CopyToInvoice". Once
// committed, the hand-over (the invoice's window, or stamping in one installation), the cost
// recalculation and the counterpart document follow, each a unit of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "editor/ConversionSource.h"

namespace editor {

// What the conversion reads of the window and of the editor.
using InvoiceConversionSource = ConversionSource;

// The services outside the editor the conversion uses: the folio service and new windows, and
// stamping and the automatic counterpart document.
struct InvoiceConversionServices : ConversionServices {
    // Stamping (document type, ids as text, force).
    std::function<bool(std::int16_t DocumentTypeID, const std::string& DocumentIDs, bool Force)> stamp;
    // The automatic counterpart document (DocumentID, Force).
    std::function<std::int32_t(std::int32_t DocumentID, bool Force)> autoGenerate;
};

// What the conversion leaves in the editor's state.
struct InvoiceConversionOutcome {
    std::int32_t NewDocumentID = 0;  // 0: no invoice was made
    std::int32_t InvoiceModuleID = 0;
    std::int32_t ParentDocumentID = 0;  // the open document's id when it had no parent
    std::int32_t CustomerID = 0;
    std::string CFDFormOfPaymentCodes;
    std::map<int, std::string> CFDAccountsByFormOfPayment;
};

// Runs the conversion; a failure is shown titled "CopyToInvoice" and ends it (nothing written
// stays when it happened before the commit).
InvoiceConversionOutcome CopyToInvoice(const InvoiceConversionSource& source,
                                       const InvoiceConversionServices& services);

// The default account's form-of-payment text ("3,28,100") as the codes below 100, two digits
// each, joined by ","; empty, non-numeric and negative pieces are skipped. Each code taken puts
// accountID into accounts[code].
std::string formOfPaymentCodes(const std::string& paymentMethod, const std::string& accountID,
                               std::map<int, std::string>& accounts);

// The codes, "/", then "id:accounts&" for every form of payment of the catalogue.
std::string BuildCFDFormOfPaymentIDs(const std::string& codes, const std::map<int, std::string>& accounts);

}  // namespace editor
