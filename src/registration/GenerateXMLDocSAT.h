// A registered CFDi, read into a document record, made into a business document of the module
// that handles its type: the document row, its CFDi data, lines, taxes and totals, the payment
// booked on an expense list, the payroll details, and the register row linked to it. A document
// that already carries the CFDi's UUID is reused instead.
//
//   registration::GenerateRun run;                    // one per import run of the caller
//   for (auto& doc : records) doc->DocumentID = registration::GenerateXMLDocSAT(*doc, 0, true, false, run);
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "registration/PartyExpenseTypes.h"

namespace model {
class clsDocument;
}

namespace registration {

// What one caller's run remembers between documents: the module chosen for a document type and
// recipient that no module handles, asked once per pair and run; and the expense types the
// register associates with each party, read once and kept in step with the run's own links.
struct GenerateRun {
    // Asks for a module (DocumentTypeID, DocRecipientID); 0 when none is chosen. Empty: the module
    // choice dialog of the document copier.
    std::function<std::int32_t(std::int16_t, std::int16_t)> chooseModule;
    std::map<std::pair<std::int16_t, std::int16_t>, std::int32_t> chosenModules;
    PartyExpenseTypes expenseTypes;
};

// The DocumentID built or reused; 0 when the build stopped (the reason shown in a message titled
// "Generar Documento"). Everything from the document row to the register link is written in one
// transaction, so a stopped build leaves no document and the register row unlinked; party
// records and the questions come before it.
std::int32_t GenerateXMLDocSAT(model::clsDocument& XMLDocument, double PaidAmount, bool UseXMLProductKey,
                               bool CreateProducts, GenerateRun& run);

}  // namespace registration
