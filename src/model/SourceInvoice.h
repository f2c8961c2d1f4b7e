// The live invoice the sale of a document was already given through the document it was made from
// (its SourceDocumentID): an order invoiced before its remisión is. One sale, one invoice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class DataLayer;
}

namespace model {

struct SourceInvoice {
    std::int32_t DocumentID = 0;
    std::string DocumentTypeName;  // the invoice module's type name ("Factura")
    std::string Folio;             // series and folio as printed together ("F5"), or "ID n" without them

    // "<type name> <folio>", as the refusals name it.
    std::string name() const { return DocumentTypeName + " " + Folio; }
};

// The first live invoice (type 5, of `recipient`, neither deleted nor cancelled) made from the
// document `documentID` was made from, other than the document itself; none when the document has
// no source or its source has no such invoice. Another document made from the same source and
// invoiced on its own (a partial delivery) does not count.
std::optional<SourceInvoice> liveInvoiceOfSource(engine::DataLayer& db, std::int32_t documentID,
                                                 std::int32_t recipient);

}  // namespace model
