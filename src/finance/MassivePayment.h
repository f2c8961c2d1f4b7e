// The massive collection or payment: the selected documents' open balances, in national currency
// and by party, handed as one operation to the financial-operations library ("Quelmar.clsMain"),
// which opens its window for a new operation already filled in. Nothing is written here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class DataLayer;
}

namespace finance {

// The title of the last massive operation started since the library loaded ("Cobro Masivo" or
// "Pago Masivo"; empty before the first). The empty-selection warning carries it.
std::string& massiveOperationTitle();

// The balances of the selected documents grouped by party (the business entity, or the contact
// when `byContact`), each balance times its currency's rate. One party: its total and id; several:
// the sum of all, party 0. `parties` is 0 when no document with a known currency was selected.
struct MassiveBalance {
    std::size_t parties = 0;
    double amount = 0;
    std::int32_t partyID = 0;
};
MassiveBalance massiveBalances(engine::DataLayer& db, const std::vector<std::int32_t>& DocumentIDs, bool byContact);

// The tool: the kind of operation by the module's DocRecipient (1 a collection, 2, 9, 10 and 7
// payments; any other is refused), the balances of `AllIDs`, the hand-over, and the host's list
// marked for refresh. Failures are shown titled "Pago masivo".
void MassivePayment(std::int32_t ModuleID, std::string_view AllIDs);

}  // namespace finance
