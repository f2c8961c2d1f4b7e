// A sale made into a customer invoice of the invoice module (the module of document type 5 for
// customers): the whole sale, lines, agenda and payments included, or the next partiality of its
// payment agenda, with prices scaled to the partiality's share, the partiality in the title and
// three text lines describing it, and a single payment of its own.
//
// One invoice is one transaction, from the copy to the sale's link and its stock posting: the
// first failure rolls all of it back and raises, titled "CopySaleToInvoice". The invoice's window
// opens only after the commit, when asked and when the company issues no CFDi.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "generation/FolioServices.h"

namespace generation {

// What the routine uses outside this area: the document copier, the folio service and the
// document window.
struct SaleInvoiceServices : FolioServices {
    // A copy of the document with its live lines into a new document of the same module, in the
    // caller's transaction; the new id (0: none made). LastLineNumber receives the copy's last
    // line number.
    std::function<std::int32_t(std::int32_t FromDocumentID, std::int32_t* LastLineNumber)> copyDocument;
    // Opens the document in a window of its module on the editor's tab.
    std::function<void(std::int32_t ModuleID, std::int32_t DocumentID)> openDocument;
};

inline constexpr const char* kCopySaleToInvoiceTitle = "CopySaleToInvoice";

// Invoices the sale SaleID (ByAgenda: its next partiality) and returns the new invoice's
// DocumentID, or 0 when none was made (an invoice exists, or no partiality is left: the user is
// told). With OpenInvoice the invoice opens after the commit unless the company issues CFDi.
std::int32_t CopySaleToInvoice(std::int32_t SaleID, bool ByAgenda, bool OpenInvoice,
                               const SaleInvoiceServices& services);

// True when the company's own business entity has a CFDi set-up (orgBusinessEntityCFD), read now.
bool CompanyIssuesCFDi();

}  // namespace generation
