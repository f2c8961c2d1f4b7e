// The editor's logistics: the transport, appointment and delivery tabs over the Qt-free
// DeliveryTabs (the picker pairs, the option groups, the appointment pickers), their load and save
// steps, the delivery history of the save, the delivery address button with the address the save
// stores (DeliveryAddressChoice), and the header's delivery date (CalculateDeliveryDate: the
// proposal from the order time, the express box, the past-date warning, the document date's time).
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/DeliveryTabs.h"

namespace engine {
class Recordset;
}
namespace rt {
class Variant;
}

namespace editor {

class EditorPanel;
struct EditorState;

class LogisticsTabsController : public QObject {
public:
    LogisticsTabsController(EditorPanel& panel, EditorState& state);

    // Connects the delivery date controls and the tabs' controls (once, with the panel).
    void connectDateControls();
    void connectTabControls();

    // The load's step: the picker pairs, the option groups and the appointment defaults from the
    // document's record (none, or no row: nothing stored).
    void LoadTransportAndAppointmentData(engine::Recordset* record);
    // Save steps, each only when its module parameter is exactly 1 (they raise on failure).
    void SaveTransportData(engine::Recordset& record);
    void SaveAppointmentData(engine::Recordset& record);
    void SaveDeliveryHistory();
    // The header's address button; the save stores the chosen address's real id.
    void cmdAddressDelivery_Click();
    bool hasDeliveryAddresses() const;
    void SaveDeliveryAddresses();
    std::int32_t GetDeliveryAddressID() const;
    // The tracking status and delivery date-time as the last load found them.
    const DeliveryLoadedValues& deliveryLoaded() const noexcept { return loaded_; }

    // The proposal for an order taken at `orderTime` ("" for none), with the express box's lead time.
    std::string CalculateDeliveryDate(double orderTime) const;
    // The delivery date picker's value (Null when empty).
    rt::Variant DateDelivery() const;
    void chkExpressDelivery_Click();
    // The express box is enabled exactly when the delivery date shows a value.
    void dtpDateDelivery_Click();
    // New documents: a delivery date before today is pointed out (and kept).
    void dtpDateDelivery_Validate();
    // A document dated today takes the time of day; the window's DateDocument follows.
    void dtpDateDocument_Change();
    // The party selection's proposal: from the document date (now when empty).
    void proposeDeliveryDate();
    // The document's date as the load found it (now for a new document).
    void setDocumentDateTime(const rt::Variant& date) { documentDateTime_ = date; }

private:
    void guardedDelivery(const std::function<void()>& handler);
    bool expressDelivery() const;
    void setDeliveryDateText(const std::string& text);

    EditorPanel& p_;
    EditorState& s_;
    DeliveryLoadedValues loaded_;
    rt::Variant documentDateTime_;
};

}  // namespace editor
