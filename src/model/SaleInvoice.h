// One sale, one invoice. A sale is the chain of documents made from one another: a quote, the
// order made from it, the remisiones made from the order, the invoice made from any of them. The
// links are a document's SourceDocumentID, its source's DestinationDocumentID, the SourceDocumentID
// of its live lines (a globalized invoice names each note on its lines) and the instalments of a
// payment agenda that name the invoice made for them (PaidWithDocumentID).
//
// A document is already invoiced when a live customer invoice (type 5, neither deleted nor
// cancelled) was made from it or from a document made from it, when it was itself made from such
// an invoice, or when such an invoice was made from a document it was made from (an invoice covers
// its source whole). Another branch of a common source does not count: an order delivered in two
// remisiones may be invoiced remisión by remisión.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class DataLayer;
}

namespace model {

// How the invoice found reaches the document.
enum class InvoiceReach {
    Itself,      // the document is the invoice
    MadeFrom,    // made from the document, or from a document made from it
    Instalment,  // made for the same instalment of the document's payment agenda
    Source,      // made from a document the document was made from
    Origin,      // the document was made from the invoice
};

struct SaleInvoice {
    std::int32_t DocumentID = 0;
    std::string DocumentTypeName;  // the invoice module's type name ("Factura")
    std::string Folio;             // series and folio as printed together ("F5"), or "ID n" without them
    InvoiceReach reach = InvoiceReach::MadeFrom;

    // "<type name> <folio>", as the refusals name it.
    std::string name() const { return DocumentTypeName + " " + Folio; }
    // Why the document may not be invoiced, to follow "porque " ("ya se copió a Factura F5
    // anteriormente").
    std::string reason() const;
};

// What is being invoiced: the whole sale, or one instalment (AgendaID, a docDocumentPaymentAgenda
// row of the document) of its payment agenda. Instalment invoices of the same document leave it
// open for its other instalments; any other invoice of the chain closes it.
struct InvoicedPart {
    std::int32_t AgendaID = 0;  // 0: the whole sale
    // The caller accounts for the amounts of the invoices made from the document itself (the
    // agenda's invoicing sums them to find the next instalment): only the same instalment's
    // invoice among them refuses.
    bool OwnInvoicesAccounted = false;
};

// The live invoice (type 5, of `recipient`) that already invoices the sale of `documentID`, or
// none. The walk follows live documents only, each once.
std::optional<SaleInvoice> liveInvoiceOfSale(engine::DataLayer& db, std::int32_t documentID, std::int32_t recipient,
                                             InvoicedPart part = {});

// "<type name> <folio>" of any document, "<type name> ID n" when it has no folio: how a clerk
// is told which document is meant.
std::string documentName(engine::DataLayer& db, std::int32_t documentID);

}  // namespace model
