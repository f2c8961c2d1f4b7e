/*
 * Runs the choice of a delivery address over a newly loaded list and keeps the result in the
 * shared state. The dialog works on the list, and the state takes over its values only when the
 * answer is not a cancel. GetDeliveryAddressID later turns the kept number into an AddressID.
 */
#include "editor/DeliveryAddressChoice.h"

namespace editor {

AddressButtonResult cmdAddressDelivery_Click(DeliveryAddressState& state, DeliveryAddressTools* tools,
                                             const std::function<void(const std::string&)>& inform) {
    if (state.BusinessEntityID == 0) {
        if (inform) inform(kChoosePartyFirst);
        return AddressButtonResult::NoParty;
    }
    if (!tools) {
        if (inform) inform(kNoAddressTools);
        return AddressButtonResult::Unavailable;
    }
    std::shared_ptr<DeliveryAddressList> list = tools->NewList();
    list->Load(state.BusinessEntityID);
    list->DeliveredBy = state.KeptDeliveredBy;
    list->DeliveredFrom = state.KeptDeliveredFrom;
    list->DeliveredTo = state.KeptDeliveredTo;
    // Stored before the dialog opens, so the new list stays in the state even after a cancel,
    // while the chosen address and the Kept values remain as they were.
    state.addresses = list;
    const DeliveryAddressAnswer answer =
        tools->Dialog().show(state.BusinessEntityID, *list, state.DeliverToAddressID, !state.AllowEdit);
    if (answer.Cancelled) return AddressButtonResult::Cancelled;
    state.DeliverToAddressID = answer.DeliverToAddressID;
    state.KeptDeliveredBy = list->DeliveredBy;
    state.KeptDeliveredFrom = list->DeliveredFrom;
    state.KeptDeliveredTo = list->DeliveredTo;
    list->Save();
    return AddressButtonResult::Chosen;
}

std::int32_t GetDeliveryAddressID(std::int32_t deliverToAddressID, const DeliveryAddressList* addresses) {
    if (deliverToAddressID == 0 || !addresses) return 0;
    const std::string wanted = std::to_string(deliverToAddressID);
    // The number 12 matches the key "ID12" and -3 matches "ID-3"; the size test keeps substr from
    // throwing on a shorter key.
    for (const DeliveryAddressEntry& e : addresses->entries())
        if (e.Key.size() >= 2 && e.Key.substr(2) == wanted) return e.AddressID;
    return 0;
}

}  // namespace editor
