// The editor's status badges (delivery and payment) and the status records of the save: the
// extra-status history row, the validation stamp and the rack status. The rules are Qt-free
// (DeliveryStatus, StatusRecords); the delivery status shown and the stored one stay the panel's
// (the load and the save read them).
#pragma once

#include <QIcon>
#include <QObject>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class Recordset;
}

namespace editor {

class EditorPanel;
struct EditorState;
struct StatusBadge;

class StatusController : public QObject {
public:
    StatusController(EditorPanel& panel, EditorState& state);

    // The delivery badge of a status id (1 delivered, 2 partly, 3 not, 4 over; 0 hides it).
    void setStatusDelivered(std::int16_t statusID);
    // The delivery status from the products to deliver (the badge shows the stored status while
    // no source of them is installed).
    void SetStatusDelivered();
    // Rebuilds the panel's DeliverItems; the (ordered, delivered) quantities of each item.
    std::optional<std::vector<std::pair<double, double>>> DoRefreshDeliverItems();
    // The payment badge of a status id.
    void showPaymentBadge(std::int16_t statusID);
    // Save steps (inside the window's save transaction; they raise on failure).
    void SaveStatusExtraHistory(engine::Recordset& record);
    void SaveValidatedStatus(engine::Recordset& record);
    void UpdateStatusRack();

    // The stored delivery status (the badge's while no source of products to deliver is installed).
    std::int16_t StoredStatusDelivery = 0;
    // The four icons of the paid and delivered displays, from the Icons folder beside the
    // library; the icon of a status id 1 to 4 (null icon otherwise).
    void LoadStatusIcons();
    QIcon statusIcon(int icon) const;

private:
    void showBadge(const char* label, const char* image, const StatusBadge& badge);

    EditorPanel& p_;
    EditorState& s_;
    std::vector<QIcon> statusIcons_;
};

}  // namespace editor
