// What the lot and serial-number tools of the editor read of the open document: the window's
// members and the header's depots and date. The editor fills it from its window and widgets;
// tests fill it by hand.
#pragma once

#include <cstdint>
#include <optional>

#include "model/DocumentKinds.h"
#include "runtime/Variant.h"

namespace logistics {

struct TrackedDocument {
    std::int32_t ID = 0;  // 0 for a document not saved yet
    std::int32_t ModuleID = 0;
    std::int16_t DocRecipient = 0;
    std::int32_t DocumentTypeID = 0;
    bool UseLot = false;
    bool UseSerialNumber = false;
    // The depot selected in cboDepot, cboDepotFrom and cboDepotTo (none without a selection).
    std::optional<std::int32_t> Depot;
    std::optional<std::int32_t> DepotFrom;
    std::optional<std::int32_t> DepotTo;
    rt::Variant DateDocument;  // dtpDateDocument

    // The depot the document's lot and serial rows move: cboDepotFrom for a one-depot document,
    // cboDepot otherwise, and the source depot of a transfer whose cboDepot has no selection;
    // 0 when the combo has none.
    std::int32_t rowsDepot() const {
        if (DocRecipient == model::Recipient::Depot) return DepotFrom.value_or(0);
        if (DocRecipient == model::Recipient::TwoDepots && !Depot) return DepotFrom.value_or(0);
        return Depot.value_or(0);
    }
};

}  // namespace logistics
