/*
 * Turns what is picked or typed in the party combo into the document's party. A pick, or leaving
 * the combo with an unresolved or different entry, restarts a tick count; when tick returns true,
 * apply is due. apply takes the road for the document type and then runs closingSteps, unless a
 * road ends the run. The tick count, the party last applied and the leaving flag persist between
 * calls.
 */
#include "editor/EditorPartySelection.h"
#include "model/DocumentKinds.h"

#include <algorithm>

namespace editor {

namespace {

// Strips spaces only, not tabs; text made up of spaces gives an empty string.
std::string trimmedPartyText(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Employee belongs here although leave and closingSteps group it with Contact: its typed text is
// searched as a contact, but a chosen entry goes through roleRow.
bool hasRoleRowKind(std::int32_t recipient) {
    return recipient == model::Recipient::Customer || recipient == model::Recipient::Supplier ||
           recipient == model::Recipient::Employee || recipient == model::Recipient::Creditor ||
           recipient == model::Recipient::Debtor;
}

}  // namespace

bool EditorPartySelection::picked(bool dataLoaded) {
    if (!dataLoaded) return false;
    PartyTimerTicks = 0;
    return true;
}

bool EditorPartySelection::tick() {
    // A pick after 60 ticks sets the count back to 0, so 100 more must pass. At kIntervalMs that
    // is nominally 1000 ms.
    ++PartyTimerTicks;
    if (PartyTimerTicks < kTicks) return false;
    PartyTimerTicks = 0;
    return true;
}

void EditorPartySelection::leave(PartySelectionEditor& e, bool dataLoaded) {
    // The window of a search or a new record, opened while the combo is being left, takes the
    // focus from it again: that second leave is part of the first and does nothing.
    if (LeavingPartyCombo) return;
    if (e.combo().text.empty()) {
        e.clearWindowParty();
        return;
    }
    // Reset lowers the flag on every way out, exceptions included; a flag left up would make each
    // later leave do nothing.
    LeavingPartyCombo = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{LeavingPartyCombo};
    if (!e.combo().selected) e.SetComboItemValueBasedOnText();
    // Read again because SetComboItemValueBasedOnText may just have selected an entry.
    const PartyComboState c = e.combo();
    if (!c.selected) {
        const std::int32_t recipient = e.DocRecipient();
        if (recipient == model::Recipient::Contact || recipient == model::Recipient::Employee)
            e.FindContactForCombo(c.text);
        else if (picked(dataLoaded))
            e.restartDeferral();
    } else if (AppliedPartyID > 0 && c.itemData != AppliedPartyID && picked(dataLoaded)) {
        // Only an entry other than the one last applied starts a new run. While AppliedPartyID is
        // 0 nothing has been applied, and leaving does not restart the count.
        e.restartDeferral();
    }
}

void EditorPartySelection::apply(PartySelectionEditor& e) {
    if (e.IsLoading()) return;
    // Cleared first, so that a road which sets no party leaves 0 and not the previous id.
    e.setPartyBusinessEntityID(0);
    const PartyComboState c = e.combo();
    // Only a selected entry whose item data is 0 keeps the delivery address.
    if (!c.selected || c.itemData != 0) e.resetDeliveryAddress();
    const std::int32_t type = e.DocumentTypeID();
    if (type == model::DocKind::Delivery || type == model::DocKind::OrderWithDeliveries) {
        if (!e.deliveryRoad()) return;
    } else if (type == model::DocKind::CommissionPayment) {
        if (!e.commissionRoad()) return;
    } else if (!trimmedPartyText(c.text).empty()) {
        if (!c.selected) {
            e.FindOrCreateBusinessEntity();
        } else {
            // Recorded before roleRow runs, so it stays set even when roleRow ends the run.
            AppliedPartyID = c.itemData;
            const std::int32_t recipient = e.DocRecipient();
            if (hasRoleRowKind(recipient)) {
                if (!e.roleRow(recipient, c.itemData, c.text)) return;
            } else {
                e.setPartyBusinessEntityID(c.itemData);
            }
        }
    }
    closingSteps(e);
}

void EditorPartySelection::closingSteps(PartySelectionEditor& e) {
    const std::int32_t recipient = e.DocRecipient();
    if (recipient == model::Recipient::Customer || recipient == model::Recipient::Supplier) e.SetDefaultPaymentTerm();
    // Taken afresh, since the roads may have changed the combo after apply read it.
    const PartyComboState c = e.combo();
    e.setWindowParty(c.selected, c.itemData,
                     recipient == model::Recipient::Contact || recipient == model::Recipient::Employee);
    e.setWindowPartyName(c.text);
    if (recipient == model::Recipient::Company || recipient == model::Recipient::Customer ||
        recipient == model::Recipient::Supplier)
        e.LoadBusinessEntityDepots();
    if (recipient == model::Recipient::Customer && c.selected) e.customerDelivery(c.itemData);
    if (recipient == model::Recipient::Customer) e.loadKeyProducts();
    e.ensureCurrency();
    // Uses the id the panel holds after the roads, which can differ from the combo's item data.
    e.loadPedimentos(e.partyBusinessEntityID());
    e.SetShowAddendaByModuleType();
    e.SetShowAddenda();
    e.SetAddendaItemColumns();
    e.SetShowAddendaPreview();
    e.AssignCustomerDefaultValue();
    e.resetPriceList();
}

std::string keyProductFilter(const std::string& descriptionFilter) {
    // Trimming serves the comparison only. "0" or an empty filter gives " AvailableForSale<>0",
    // and "A=1" gives "A=1 AND AvailableForSale<>0".
    const std::string filter = trimmedPartyText(descriptionFilter) == "0" ? std::string() : descriptionFilter;
    return filter + (filter.empty() ? "" : " AND") + " AvailableForSale<>0";
}

}  // namespace editor
