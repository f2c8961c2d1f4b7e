// The lots of a document's lines, or one of three lists read for choosing lots: a product's lots
// in stock (LoadLotsAvailable), the lots available to a document in a depot (LoadAvailable) and
// the net quantity of every lot of a product (LoadAllLots). New records are keyed ID-1, ID-2 ...
// (the first free one); loaded rows "ID" and their DocumentLotID. Nothing reaches the database
// but through Save and RemoveDeleted.
#pragma once

#include <cstdint>
#include <string>

#include "logistics/clsLot.h"
#include "model/RecordList.h"

namespace logistics {

class clsLots : public model::RecordList<clsLot> {
public:
    // Empties the list, then adds the product's lots in stock (lot not empty, quantity above 0),
    // by lot, each keyed by the lot, "-" and the expiry, with only Lot, ExpirationDate and
    // Quantity set. A lot and expiry met again (in another depot) adds its quantity to the first.
    // Nothing for a product of 0 or less.
    void LoadLotsAvailable(std::int32_t ProductID);
    // Adds the document's live lot rows with the sign its kind calls for: only the outgoing
    // (negative) rows of a two-depot document (DocRecipient 4), only the positive rows of an
    // inventory count (type 19), the rows that are not 0 of any other. Nothing for an id of 0 or
    // less.
    void Load(std::int32_t DocumentID, std::int16_t DocRecipient, std::int32_t DocumentTypeID);
    // Saves every record, deleted ones included, in one transaction.
    void Save();
    // Removes the stored row of every record held, whatever its DeletedOn, in one transaction.
    void RemoveDeleted();
    // Adds Quantity to every record of exactly this lot; with none, adds a new record of the lot
    // with that quantity.
    void AddUsedLot(double Quantity, const std::string& Lot);
    // Adds the product's lots available (quantity above 0) in every depot, or in depot 0 and
    // DepotID when it is above 0, and gives the document's own quantities back to the record of
    // the same lot, depot and expiry, so that what the document takes out counts as available.
    void LoadAvailable(std::int32_t ProductID, std::int32_t DocumentID, std::int32_t DepotID);
    // Adds the net quantity of every lot and expiry of the product over all documents and depots
    // (live, not cancelled rows), 0 and negative sums included.
    void LoadAllLots(std::int32_t ProductID);

    std::string className() const override { return "clsLots"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
