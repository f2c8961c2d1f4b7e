// The records of a CFDi's counterpart kept beside its company: the current company's own
// financial entity of a kind for the party (creditors, debtors), and the company's supplier
// record of the party, which follows the currency of the latest CFDi.
#pragma once

#include <cstdint>

namespace engine {
class Engine;
}
namespace model {
class clsDocument;
}

namespace registration {

// The current company's live financial entity of the kind for the party; 0 when there is none.
std::int32_t companyFinancialEntity(engine::Engine& eng, std::int32_t BusinessEntityID, std::int16_t type);

// Adds the current company's supplier record of the party in the document's currency, or sets
// the document's currency on the live one.
void refreshSupplierRecord(engine::Engine& eng, const model::clsDocument& doc, std::int32_t BusinessEntityID);

}  // namespace registration
