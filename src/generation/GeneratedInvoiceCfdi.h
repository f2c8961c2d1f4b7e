// What the CFDi of an invoice the program made must carry that the clerk would otherwise be asked:
// the use of the CFDi (the sales' own, else the customer's, else P01 "Por definir") and the method
// of payment its balance calls for (owing at issue: PPD with form 99 "Por definir"; paid: PUE with
// the customer's form), written in the invoice's docDocumentCFD row and docDocument.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace generation {

// Writes the use and method of invoice `invoiceID`, made from the sales `saleIDs`, after its
// balance is stored; in the caller's transaction.
void WriteGeneratedInvoiceCfdi(engine::Engine& eng, std::int32_t invoiceID, const std::vector<std::int32_t>& saleIDs);

}  // namespace generation
