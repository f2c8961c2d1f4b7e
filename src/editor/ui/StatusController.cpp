/*
 * Shows the delivery and payment states as coloured badges and writes the status facts of a save.
 * A status id goes through a badge rule into showBadge, which changes the control model, measures
 * and arranges the labels there, and then pushes the result to the widgets. The save steps read
 * the combo, the check box or the rack service, and do nothing unless their module parameter is on
 * and an engine is in use. Icons have to be loaded before the first badge, or it appears without a
 * picture.
 */
#include "editor/ui/StatusController.h"

#include <QLabel>

#include "editor/DeliveryStatus.h"
#include "editor/EditorServices.h"
#include "editor/HeaderLayout.h"
#include "editor/StatusRecords.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/TextWidths.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "model/Services.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/LibraryIcons.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Format.h"

#include <QCheckBox>

namespace editor {

StatusController::StatusController(EditorPanel& panel, EditorState& state) : p_(panel), s_(state) {}

// Both controls take their visibility first, since the arrangement below works from the control
// model. A hidden badge keeps its old caption and colour but still leads to a new arrangement.
void StatusController::showBadge(const char* label, const char* image, const StatusBadge& badge) {
    p_.controls().show(label, badge.shown);
    p_.controls().show(image, badge.shown);
    if (badge.shown) {
        p_.controls().at(label).Caption = badge.caption;
        auto* caption = &p_.ctl<QLabel>(label);
        QPalette p = caption->palette();
        p.setColor(QPalette::WindowText, QColor(badge.red, badge.green, badge.blue));
        caption->setPalette(p);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        auto* icon = &p_.ctl<QLabel>(image);
        const QIcon picture = statusIcon(badge.icon);
        // A null icon clears the label, so that the picture of an earlier status does not stay.
        icon->setPixmap(picture.isNull() ? QPixmap() : picture.pixmap(16, 16));
        // Measured after the font is made bold: the width comes from the label's own font, and a
        // width taken earlier would be too small for the bold text.
        measureTextWidth(p_.controls().at(label), caption);
    }
    ArrangeStatusLabels(p_.controls());
    // The arrangement changed only the control model; the widgets follow with this push.
    for (const char* name : {"lblTitleGeneral", "imgStatusPaid", "lblStatusPaid", "imgStatusDelivered",
                             "lblStatusDelivered", "lblCancelled", "chkValidated"})
        p_.pushControl(name);
}

void StatusController::setStatusDelivered(std::int16_t statusID) {
    s_.StatusDelivered = statusID;
    showBadge("lblStatusDelivered", "imgStatusDelivered", deliveryBadge(statusID, windowFlag(p_.form(), "Cancelled")));
    ArrangeStatusLabels(p_.controls());
    p_.pushControl("lblCancelled");
}

void StatusController::showPaymentBadge(std::int16_t statusID) {
    showBadge("lblStatusPaid", "imgStatusPaid",
              paymentBadge(statusID, windowFlag(p_.form(), "Cancelled"), windowFlag(p_.form(), "Deleted")));
}

// A document with nothing to deliver gets status 0, whatever status is stored.
void StatusController::SetStatusDelivered() {
    if (!windowFlag(p_.form(), "ProductToDeliver")) {
        setStatusDelivered(0);
        return;
    }
    // No value means that no source is installed. An empty list is a value and still goes through
    // deliveryStatus.
    const std::optional<std::vector<std::pair<double, double>>> items = DoRefreshDeliverItems();
    // Without the products to deliver the badge shows the stored status.
    setStatusDelivered(items ? deliveryStatus(*items) : StoredStatusDelivery);
}

std::optional<std::vector<std::pair<double, double>>> StatusController::DoRefreshDeliverItems() {
    DeliverItemsService* source = document::services().get<DeliverItemsService>();
    if (!source) return std::nullopt;
    DeliverItemsService::Refreshed refreshed =
        source->RefreshDeliverItems(windowId(p_.form(), "ID"), p_.items().DocumentItems());
    // Replaces the earlier list as a whole; without a source the return above leaves that list
    // untouched.
    s_.DeliverItems = std::move(refreshed.items);
    // A member of a local object is not moved on return by itself, so the move is written out to
    // avoid a copy.
    return std::move(refreshed.quantities);
}

// The earlier status is read from the record as it stands at the call, so the order of this step
// and any write to StatusExtraID matters.
void StatusController::SaveStatusExtraHistory(engine::Recordset& record) {
    if (!p_.form() || document::GetNumericModuleParameter("StatusExtra", rt::Variant(p_.form())) != 1) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    auto* combo = &p_.ctl<ui::ItemDataCombo>("cboStatusExtra");
    // Stays without a value when nothing is selected, which keeps "no choice" apart from an id of
    // 0.
    std::optional<std::int32_t> selected;
    if (combo->ListIndex() >= 0) selected = combo->ItemData(combo->ListIndex());
    const auto change = extraStatusChange(selected, rt::CLng(engine::getValue(record.value("StatusExtraID"))));
    if (!change) return;
    recordExtraStatus(eng->db(), windowId(p_.form(), "ID"), *change, eng->UserID());
}

void StatusController::SaveValidatedStatus(engine::Recordset& record) {
    if (!p_.form() || document::GetNumericModuleParameter("Validated", rt::Variant(p_.form())) != 1) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    const auto* box = &p_.ctl<QCheckBox>("chkValidated");
    // 1 for checked, 0 for unchecked and 2 for the partly checked state, which thus stays distinct
    // from a plain no.
    const int state = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::Unchecked ? 0 : 2;
    const rt::Variant stamp = record.value("ValidatedOn");
    // Null, empty and blank-length text all count as not validated; any other content counts as a
    // stamp.
    const bool validated = !(stamp.isNull() || stamp.isEmpty() || engine::textOf(stamp).empty());
    switch (validationStamp(state, validated)) {
        case ValidationStamp::Stamp:
            // NN is the minutes, because MM already stands for the month.
            record.setValue("ValidatedOn",
                            rt::Variant(rt::Format(rt::Variant::date(rt::Now()), "YYYY-MM-DD HH:NN:SS")));
            record.setValue("ValidatedBy", rt::Variant(eng->UserID()));
            break;
        case ValidationStamp::Clear:
            // Null makes the test above read the record as not validated at the next save.
            record.setValue("ValidatedOn", rt::Variant::null());
            record.setValue("ValidatedBy", rt::Variant(std::int32_t{0}));
            break;
        // Both fields stay as they are, so an earlier stamp keeps its time and user.
        case ValidationStamp::Keep:
            break;
    }
}

// Any AffectRack value other than 0 lets this step run, whereas the two save steps above require
// exactly 1.
void StatusController::UpdateStatusRack() {
    if (!p_.form() || document::GetNumericModuleParameter("AffectRack", rt::Variant(p_.form())) == 0) return;
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    RackStatusService* rack = document::services().get<RackStatusService>();
    if (!eng || !rack) return;  // the rack facts come with the delivery tools
    const std::int32_t id = windowId(p_.form(), "ID");
    // The callback asks the rack service for one side at a time; it captures locals by reference
    // and must not outlive this call.
    storeRackStatus(eng->db(), id, windowId(p_.form(), "DocRecipient"),
                    [&](std::int16_t side) { return rack->RackStatus(id, side); });
}

QIcon StatusController::statusIcon(int icon) const {
    // Ids start at 1 and the vector at 0. The upper bound is the number of icons actually loaded,
    // so an early call gets a null icon.
    if (icon < 1 || icon > static_cast<int>(statusIcons_.size())) return {};
    return statusIcons_[static_cast<std::size_t>(icon - 1)];
}

// The four icons of the paid and delivered displays, from the Icons folder beside the library.
// A missing file stops here: the icons before it stay.
void StatusController::LoadStatusIcons() {
    // Emptied first, since icons appended to an earlier load would leave the old ones in the
    // positions that statusIcon reads.
    statusIcons_.clear();
    // The order of the files is the order of the ids: StatusOK is 1, StatusPartial 2, StatusNo 3
    // and StatusExtra 4.
    for (const char* file : {"StatusOK.ico", "StatusPartial.ico", "StatusNo.ico", "StatusExtra.ico"})
        statusIcons_.push_back(ui::libraryIcon(reinterpret_cast<const void*>(&windowMember), file));
}

}  // namespace editor
