/*
 * Prepares the lot and serial-number dialogs: one check settles whether they may change anything,
 * and two loaders fill the caller's list with what can be chosen. Both loaders empty the list
 * first and choose by the document's depots, the lot loader also by document kind and the sign of
 * the line's quantity. Only the lot loader then adjusts the offer by the lots already held.
 */
#include "logistics/OpenLot.h"

#include "logistics/clsLots.h"
#include "logistics/clsSerialNumbers.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace logistics {

namespace {

// The expiry as the day "YYYYMMDD" ("" when blank).
std::string offerDay(const rt::Variant& v) {
    // Null, empty and "" all give the same blank day, so two lots without expiry match each other.
    if (v.isNull() || v.isEmpty() || (v.isString() && rt::CStr(v).empty())) return {};
    return rt::Format(v, "yyyymmdd");
}

}  // namespace

bool trackingDialogAllowsEdit(const TrackedDocument& doc, bool windowAllowEdit, bool lockCFDData) {
    if (!windowAllowEdit) return false;
    if (doc.ID <= 0 || doc.DocumentTypeID != model::DocKind::Invoice ||
        doc.DocRecipient != model::Recipient::Customer || !lockCFDData)
        return true;
    // Only a saved customer invoice with locking on gets as far as this query; a blank result
    // leaves the dialog editable.
    const rt::Variant stamp = model::currentEngine().db().DLookup("CFDCadenaOriginal", "docDocumentCFD", "DocumentID=?",
                                                                  {rt::Variant(doc.ID)});
    return stamp.isNull() || stamp.isEmpty() || rt::CStr(stamp).empty();
}

void loadLotsOnOffer(clsLots& available, const clsLots* held, const TrackedDocument& doc, std::int32_t productID,
                     double rowQuantity) {
    available.Clear();
    // The depot test comes first, so a negative line without any depot still loads the available
    // lots.
    if (!doc.Depot && !doc.DepotFrom)
        available.LoadAvailable(productID, doc.ID, 0);
    else if (rowQuantity < 0)
        available.LoadAllLots(productID);
    else if (doc.DocRecipient == model::Recipient::Depot || doc.DocRecipient == model::Recipient::TwoDepots)
        available.LoadAvailable(productID, doc.ID, doc.DepotFrom.value_or(0));
    else
        available.LoadAvailable(productID, doc.ID, doc.Depot ? *doc.Depot : doc.DepotFrom.value_or(0));
    if (rowQuantity <= 0 || !held) return;
    for (const auto& lot : *held) {
        const std::string day = offerDay(lot->ExpirationDate);
        for (const auto& offer : available) {
            if (offer->ProductID != lot->ProductID || offer->Lot != lot->Lot || offerDay(offer->ExpirationDate) != day)
                continue;
            // The held quantity is added with its own sign: a held -3 turns an offer of 10 into 7.
            // The break makes a held lot count against one offer only.
            offer->Quantity += lot->Quantity;
            break;
        }
    }
}

void loadSerialsOnOffer(clsSerialNumbers& available, const TrackedDocument& doc, std::int32_t productID) {
    available.Clear();
    const std::int32_t depot = doc.Depot ? *doc.Depot : doc.DepotFrom.value_or(0);
    available.LoadAvailable(productID, doc.ID, depot);
}

}  // namespace logistics
