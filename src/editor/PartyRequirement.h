// What the header must name before lines are added, by the window's recipient kind: the party
// (customers 1, suppliers 2), the depot (3), both depots (4) or the account (5). Other kinds need
// nothing.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// Which header lists have a selected entry.
struct PartyChoices {
    bool party = false;      // cboBusinessEntity
    bool depotFrom = false;  // cboDepotFrom
    bool depotTo = false;    // cboDepotTo
    bool account = false;    // cboFinancialEntity
};

struct PartyRequirement {
    bool met = true;
    std::string message;  // "Tiene que escoger ..." when not met
    std::string focus;    // the control that gets the focus when not met
};

PartyRequirement partyRequirement(std::int32_t docRecipient, const PartyChoices& chosen);

}  // namespace editor
