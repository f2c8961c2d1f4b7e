/*
 * Builds the rows of the order chooser in two steps: readOrderCandidates drains a recordset into
 * plain candidates, and orderEntries words them and may append the order the document is already
 * linked to. The caller carries the candidates from one to the other in OrderEntriesInput. Folios
 * are looked up through the data layer while the entries are worded.
 */
#include "logistics/DeliveryOrderEntries.h"

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

std::string orderEntryText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

}  // namespace

std::vector<OrderCandidate> readOrderCandidates(engine::DataLayer& db, const engine::RecordsetRef& rst) {
    std::vector<OrderCandidate> out;
    // A null recordset yields no candidates, and there is nothing to dispose of.
    if (!rst) return out;
    try {
        for (; !rst->eof(); rst->MoveNext())
            out.push_back(
                OrderCandidate{rt::CLng(rst->value("DocumentID")), orderEntryText(rst->value("DocumentNumber"))});
    } catch (...) {
        // The recordset is released after a failed read too, then the error goes on to the caller.
        db.Dispose(rst);
        throw;
    }
    db.Dispose(rst);
    return out;
}

std::string orderWord(std::int32_t docRecipient) {
    return docRecipient == engine::docRecipient::kSupplier ? "Orden de compra" : "Pedido";
}

std::string orderFolio(engine::DataLayer& db, std::int32_t documentID) {
    const engine::Params id{rt::Variant(documentID)};
    return orderEntryText(db.DLookup("FolioPrefix", "docDocument", "DocumentID=?", id)) +
           orderEntryText(db.DLookup("Folio", "docDocument", "DocumentID=?", id));
}

std::vector<OrderEntry> orderEntries(engine::DataLayer& db, const OrderEntriesInput& input) {
    std::vector<OrderEntry> out;
    // Starting as true when the party has changed keeps the former party's order out of the list.
    bool found = input.BusinessEntityIDLoaded != input.BusinessEntityID;
    const std::string word = orderWord(input.DocRecipient);
    for (const OrderCandidate& c : input.candidates) {
        // The number names the order; its key only when it has no folio.
        const bool numbered = !engine::documentFolio(db, c.DocumentID).empty();
        // With the word "Pedido" and number "A7" the text is "Pedido No.A7"; if the order has no
        // folio, DocumentID 31 adds " (ID31)".
        out.push_back(
            OrderEntry{word + " No." + c.DocumentNumber + (numbered ? "" : " (ID" + std::to_string(c.DocumentID) + ")"),
                       c.DocumentID});
        if (c.DocumentID == input.DocumentIDLoaded) found = true;
    }
    // Without a linked order there is nothing to offer again.
    if (!found && input.DocumentIDLoaded != 0)
        out.push_back(OrderEntry{"Pedido No." + orderFolio(db, input.DocumentIDLoaded), input.DocumentIDLoaded});
    return out;
}

}  // namespace logistics
