/*
 * Completes a document's serial entries, stores them and refreshes the serial text on its lines. A
 * first pass stamps each entry, resolves its line and extends that line's text, and the lines are
 * then written. A transfer next gets its incoming mirrors, which copy the ids set by the first
 * pass, and one Save stores old and new entries together. The lines' free-text serial is cleared
 * only after that Save.
 */
#include "logistics/SaveSerialNumbers.h"

#include <string>
#include <vector>

#include "logistics/LineOfRow.h"
#include "logistics/clsSerialNumbers.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace logistics {

namespace {

bool savedSerialLive(const clsSerialNumber& s) {
    return s.DeletedOn.isNull() || s.DeletedOn.isEmpty() || (s.DeletedOn.isString() && rt::CStr(s.DeletedOn).empty());
}

}  // namespace

void SaveSerialNumbers(const TrackedDocument& doc, const std::shared_ptr<clsSerialNumbers>& SerialNumbers,
                       model::clsDocumentItems& lines) {
    if (!SerialNumbers || !doc.UseSerialNumber) return;
    engine::Engine& eng = model::currentEngine();
    clsSerialNumbers& serials = *SerialNumbers;
    const bool transfer = doc.DocRecipient == model::Recipient::TwoDepots;
    const std::int32_t depot = doc.rowsDepot();
    const std::int32_t destination = doc.DepotTo.value_or(0);
    const double direction = rt::CDbl(model::engineGetValue(
        eng.Dlookupvalue("StockAffectation", "vwQTVDocumentMainParameters", "DocumentTypeID=? AND DocRecipient=?",
                         {rt::Variant(doc.DocumentTypeID), rt::Variant(doc.DocRecipient)})));
    // Only the direction matters to an entry, which stands for one unit: 3 becomes 1 and -3
    // becomes -1, while 0 leaves unsigned entries at 0.
    const std::int32_t sign = direction > 0 ? 1 : direction < 0 ? -1 : 0;
    const std::int32_t user = model::engineUserID();
    const rt::Variant now = rt::Variant::date(rt::Now());

    // Emptied first because the loop below appends; otherwise each save would repeat the serials.
    for (const auto& line : lines) line->NumSeries.clear();
    for (const auto& entry : serials) {
        if (entry->DocumentSerialNumberID == 0) {
            entry->CreatedOn = now;
            entry->CreatedBy = user;
        }
        entry->DocumentID = doc.ID;
        // A transfer's incoming mirror stays in the destination depot.
        entry->DepotID = transfer && entry->Quantity > 0 ? destination : depot;
        // The sign is filled in after the depot was chosen, so an entry that came without one
        // belongs to the rows' depot even on a transfer.
        if (entry->Quantity == 0) entry->Quantity = sign;
        const auto line = lineOfRow(lines, entry->DocumentItemID);
        // An entry without a line keeps its document and depot but shows up in no text.
        if (!line) continue;
        entry->DocumentItemID = line->DocumentItemID;
        // The text lists the line's live serials once: not those removed in the dialog, nor the
        // incoming mirror of a transferred one.
        if (entry->SerialNumber.empty() || !savedSerialLive(*entry) || (transfer && entry->Quantity > 0)) continue;
        if (!line->NumSeries.empty()) line->NumSeries += ", ";
        line->NumSeries += entry->SerialNumber;
    }
    const model::clsDocumentItem::SaveSettings settings = model::clsDocumentItem::readSaveSettings();
    // The lines are written here only when the table has the column for the text.
    if (eng.FieldExistsInTable("NumSeries", "docDocumentItem"))
        for (const auto& line : lines) line->saveRow(settings);

    if (transfer) {
        // Gathered first, since the loop below adds mirrors to the collection it would be reading.
        std::vector<std::shared_ptr<clsSerialNumber>> outgoing;
        for (const auto& entry : serials)
            if (entry->Quantity == -1) outgoing.push_back(entry);
        // For each outgoing serial the live entry of quantity 1 with the same number is its
        // mirror. A second save finds that mirror and adds none, and a removed serial passes its
        // deletion mark on to it.
        for (const auto& out : outgoing) {
            std::shared_ptr<clsSerialNumber> mirror;
            for (const auto& entry : serials)
                if (entry->Quantity == 1 && entry->SerialNumber == out->SerialNumber && savedSerialLive(*entry))
                    mirror = entry;
            if (!savedSerialLive(*out)) {
                // A serial taken off the transfer leaves the destination too.
                if (mirror) {
                    mirror->DeletedOn = out->DeletedOn;
                    mirror->DeletedBy = out->DeletedBy;
                    mirror->Dirty = true;
                }
                continue;
            }
            if (mirror) continue;
            std::string key = "IDNew";
            auto in = serials.Add(key);
            in->DepotID = destination;
            in->DocumentID = out->DocumentID;
            in->DocumentItemID = out->DocumentItemID;
            in->ProductID = out->ProductID;
            in->Quantity = 1;
            in->SerialNumber = out->SerialNumber;
            in->CreatedOn = now;
            in->CreatedBy = user;
            in->Dirty = true;
        }
    }
    // Must follow the mirror step, so that new and newly deleted mirrors are stored in the same
    // call.
    serials.Save();
    for (const auto& line : lines) {
        // Only lines that held a free-text serial are written this second time.
        if (line->SerialNumber.empty()) continue;
        line->SerialNumber.clear();
        line->saveRow(settings);
    }
}

}  // namespace logistics
