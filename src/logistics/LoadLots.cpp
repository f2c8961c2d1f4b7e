/*
 * Prepares the lots of a document for editing: the stored rows are read first, then each gets the
 * one coefficient that lotCoef derives from the document's recipient and type.
 */
#include "logistics/LoadLots.h"

#include "logistics/clsLots.h"
#include "model/DocumentKinds.h"

namespace logistics {

std::int16_t lotCoef(std::int16_t DocRecipient, std::int32_t DocumentTypeID) {
    // Must precede the next test, which also matches this combination and would answer -1.
    if (DocRecipient == model::Recipient::Customer && DocumentTypeID == model::DocKind::CustomsEntry) return 1;
    if (DocRecipient == model::Recipient::Customer || DocRecipient == model::Recipient::TwoDepots ||
        DocumentTypeID == model::DocKind::Transfer || DocumentTypeID == model::DocKind::CustomsEntry)
        return -1;
    return 1;
}

void LoadLots(std::shared_ptr<clsLots>& Lots, const TrackedDocument& doc) {
    if (!doc.UseLot) return;
    auto lots = std::make_shared<clsLots>();
    if (doc.ID > 0) lots->Load(doc.ID, doc.DocRecipient, doc.DocumentTypeID);
    const std::int16_t coef = lotCoef(doc.DocRecipient, doc.DocumentTypeID);
    for (const auto& lot : *lots) lot->Coef = coef;
    // Assigned last, so a Load that throws leaves the caller's collection untouched.
    Lots = std::move(lots);
}

}  // namespace logistics
