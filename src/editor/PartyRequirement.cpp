/*
 * Decides by recipient kind whether the party, depots or account that must come before the item
 * list have been chosen, and otherwise returns the message to show and the control to focus.
 */
#include "editor/PartyRequirement.h"
#include "model/DocumentKinds.h"

namespace editor {

PartyRequirement partyRequirement(std::int32_t docRecipient, const PartyChoices& chosen) {
    const std::string beforeProduct = " antes de seleccionar un producto en la lista.";
    // The words and ending complete one sentence: "un cliente" gives "Tiene que escoger un cliente
    // antes de seleccionar un producto en la lista."
    auto missing = [](const std::string& words, const std::string& ending, std::string focus) {
        return PartyRequirement{false, "Tiene que escoger " + words + ending, std::move(focus)};
    };
    switch (docRecipient) {
        case model::Recipient::Customer:
            if (!chosen.party) return missing("un cliente", beforeProduct, "cboBusinessEntity");
            break;
        case model::Recipient::Supplier:
            if (!chosen.party) return missing("un proveedor", beforeProduct, "cboBusinessEntity");
            break;
        case model::Recipient::Depot:
            if (!chosen.depotFrom) return missing("un almacén", beforeProduct, "cboDepotFrom");
            break;
        // Focus goes to the first depot lacking: cboDepotFrom when neither is chosen, cboDepotTo
        // when only the first is.
        case model::Recipient::TwoDepots:
            if (!chosen.depotFrom || !chosen.depotTo)
                return missing("dos almacenes", beforeProduct, chosen.depotFrom ? "cboDepotTo" : "cboDepotFrom");
            break;
        case model::Recipient::Account:
            if (!chosen.account)
                return missing("una cuenta", " antes de añadir elementos en la lista.", "cboFinancialEntity");
            break;
        default:
            break;
    }
    // Both a completed choice and a kind without a case end here.
    return {};
}

}  // namespace editor
