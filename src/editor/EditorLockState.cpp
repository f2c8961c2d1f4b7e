/*
 * Sets which controls stay usable on a locked document and returns the names the caller must still
 * unlock.
 */
#include "editor/EditorLockState.h"

namespace editor {

std::vector<std::string> SetControlLockStatus(EditorControls& controls, bool allowEdit, bool lockCFDData) {
    const bool editable = allowEdit && !lockCFDData;
    for (const char* button : {"cmdFindBusinessEntity", "cmdGlobalDiscountPerc", "cmdTransportedBy", "cmdOpenTender",
                               "cmdOpenProductImport"})
        controls.at(button).Enabled = editable;
    // The buttons are already set by now, so they follow the lock even when the fields are left
    // alone.
    if (!allowEdit) return {};
    std::vector<std::string> unlock = {"txtCustomerReference", "txtTitle"};
    for (const char* list : {"cboCampaign", "cboCostCenter", "cboCustom", "cboDepot", "cboLanguage", "cboProject",
                             "cboSalesRep", "cboStatusExtra", "cboTender", "cboTransport", "cboVehicle", "cboZone"}) {
        controls.at(list).Enabled = true;
        unlock.emplace_back(list);
    }
    // Enabling and unlocking are separate: this date is enabled but not returned, while txtTitle
    // is returned but not enabled here.
    controls.at("dtpDateDocDelivery").Enabled = true;
    for (const char* field : {"txtCustomerReference", "txtCustom1", "txtCustom2", "txtCustom3", "txtCustom4"}) {
        controls.at(field).Enabled = true;
        unlock.emplace_back(field);
    }
    return unlock;
}

}  // namespace editor
