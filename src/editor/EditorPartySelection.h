// The party combo of the editor: a pick waits 100 ticks of the party timer (so a burst of picks
// is applied once), leaving the combo resolves typed text, and ApplyBusinessEntitySelection makes
// the chosen entry the document's party by one of three roads, then runs the closing steps.
// The panel supplies its controls and the neighbouring steps through PartySelectionEditor.
#pragma once

#include <cstdint>
#include <string>

namespace editor {

// The party combo as the routine reads it.
struct PartyComboState {
    std::string text;
    bool selected = false;
    std::int32_t itemData = 0;
};

// What the routine asks of the panel, in the order it asks. The neighbouring steps that other
// parts of the editor build do nothing until then.
class PartySelectionEditor {
public:
    virtual ~PartySelectionEditor() = default;
    virtual bool IsLoading() const = 0;
    virtual PartyComboState combo() const = 0;
    virtual std::int32_t DocumentTypeID() const = 0;
    virtual std::int32_t DocRecipient() const = 0;

    // Focus loss.
    virtual void clearWindowParty() = 0;              // the window's BusinessEntityID = 0
    virtual void SetComboItemValueBasedOnText() = 0;  // the engine selects the entry typed
    virtual void FindContactForCombo(const std::string&) {}
    virtual void restartDeferral() = 0;

    // The routine.
    virtual void resetDeliveryAddress() = 0;
    virtual bool deliveryRoad() { return true; }    // types 3 and 21; false ends the run
    virtual bool commissionRoad() { return true; }  // type 41; false ends the run
    virtual void FindOrCreateBusinessEntity() {}
    // The party's role row and its defaults; false when the user declined a reactivation.
    virtual bool roleRow(std::int32_t docRecipient, std::int32_t party, const std::string& text) = 0;
    virtual void setPartyBusinessEntityID(std::int32_t) = 0;
    virtual std::int32_t partyBusinessEntityID() const = 0;

    // The closing steps.
    virtual void SetDefaultPaymentTerm() = 0;
    // No entry: the window's BusinessEntityID and ContactID 0; else the item data into ContactID
    // (contact) or BusinessEntityID.
    virtual void setWindowParty(bool selected, std::int32_t itemData, bool contact) = 0;
    virtual void setWindowPartyName(const std::string&) = 0;
    virtual void LoadBusinessEntityDepots() {}
    virtual void customerDelivery(std::int32_t party) = 0;  // express delivery and delivery date
    virtual void loadKeyProducts() = 0;                     // only with ItemProductKey 1
    virtual void ensureCurrency() = 0;                      // 0 becomes the base currency
    virtual void loadPedimentos(std::int32_t) = 0;          // only with UseProductImport
    virtual void SetShowAddendaByModuleType() {}
    virtual void SetShowAddenda() {}
    virtual void SetAddendaItemColumns() {}
    virtual void SetShowAddendaPreview() {}
    virtual void AssignCustomerDefaultValue() {}
    virtual void resetPriceList() = 0;  // the window's PriceListID = 0
};

class EditorPartySelection {
public:
    static constexpr std::int16_t kTicks = 100;
    static constexpr int kIntervalMs = 10;

    // A pick restarts the deferral: true when the timer is to run (only once the editor is loaded).
    bool picked(bool dataLoaded);
    // A tick of the timer: true on the 100th, when the timer goes off and the routine runs.
    bool tick();
    // The combo lost the focus.
    void leave(PartySelectionEditor& e, bool dataLoaded);
    // ApplyBusinessEntitySelection.
    void apply(PartySelectionEditor& e);

    std::int16_t PartyTimerTicks = 0;
    std::int32_t AppliedPartyID = 0;
    bool LeavingPartyCombo = false;

private:
    void closingSteps(PartySelectionEditor& e);
};

// The condition the key lists are loaded with: the module's DescriptionFilter (a missing one
// reads "0", which is no filter), then the products available for sale.
std::string keyProductFilter(const std::string& descriptionFilter);

}  // namespace editor
