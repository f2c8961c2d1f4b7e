/*
 * Replaces the lots of one document line with stock taken in order of expiry. The stock is read
 * first, then the line's old rows leave both the database and the Lots collection, and the new
 * rows are written to both. The result is the quantity left uncovered, 0 when nothing is missing,
 * or empty when the line does not exist or there is no stock, in which case nothing is changed.
 */
#include "logistics/AssignLotsAutomatically.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "logistics/LoadLots.h"
#include "logistics/clsLots.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace logistics {

namespace {

struct Candidate {
    double quantity;
    std::string lot;
    rt::Variant expiry;
};

// The expiry as the lot rows store it ("yyyy-mm-dd"); Null stays Null.
rt::Variant candidateExpiry(const rt::Variant& v) {
    if (v.isNull() || v.isEmpty() || rt::CStr(v).empty()) return rt::Variant::null();
    return rt::Variant(rt::Format(v, "yyyy-mm-dd"));
}

// Stock under depot 0 counts besides that of the given depot. As the grouping includes the depot,
// a lot held in both gives two candidates.
std::vector<Candidate> candidatesOf(std::int32_t productID, std::int32_t depotID, std::int32_t lineID) {
    // The stock per depot, lot and expiry as vwQTVProductLotAvailable sums it, without the line's
    // own rows (they are replaced): what the line holds now is available to it again.
    model::RecordsetGuard q = model::openQuery(
        "SELECT Sum(Quantity) AS Quantity, Lot, ExpirationDate FROM docDocumentLot"
        " WHERE DeletedOn Is Null AND CancelledOn Is Null AND ProductID=? AND DepotID in(0, ?)"
        " AND (DocumentItemID Is Null OR DocumentItemID<>?)"
        " GROUP BY DepotID, Lot, ExpirationDate HAVING Sum(Quantity)>0 ORDER BY ExpirationDate, Lot",
        {rt::Variant(productID), rt::Variant(depotID), rt::Variant(lineID)});
    std::vector<Candidate> out;
    for (; !q->eof(); q->MoveNext())
        out.push_back({rt::CDbl(model::engineGetValue(q->value(0))),
                       q->value(1).isNull() ? std::string() : rt::CStr(q->value(1)), candidateExpiry(q->value(2))});
    return out;
}

}  // namespace

std::optional<double> AssignLotsAutomatically(const TrackedDocument& doc, clsLots& Lots, std::int32_t DocumentItemID,
                                              std::int32_t ProductID, std::int32_t DepotID) {
    std::vector<Candidate> candidates = candidatesOf(ProductID, DepotID, DocumentItemID);
    model::RecordsetGuard line =
        model::openQuery("SELECT DocumentID, DocumentItemID, Quantity FROM docDocumentItem WHERE DocumentItemID=?",
                         {rt::Variant(DocumentItemID)});
    if (line->eof()) return std::nullopt;
    const double quantity = rt::CDbl(model::engineGetValue(line->value("Quantity")));
    const std::int32_t documentID = rt::CLng(model::engineGetValue(line->value("DocumentID")));
    // This has to come before the delete, so that a line without available stock keeps the lots it
    // has.
    if (candidates.empty()) return std::nullopt;

    model::dataLayer().ExecuteNonQuery(
        "DELETE FROM docDocumentLot WHERE DocumentItemID=? AND ProductID=? AND DocumentID in(SELECT DocumentID FROM "
        "docDocument WHERE ModuleID=?)",
        {rt::Variant(DocumentItemID), rt::Variant(ProductID), rt::Variant(doc.ModuleID)});
    // The keys are collected first because removing entries during the loop would disturb the
    // iteration.
    std::vector<std::string> gone;
    for (const auto& lot : Lots)
        if (lot->DocumentItemID == DocumentItemID && lot->ProductID == ProductID) gone.push_back(lot->Key);
    for (const std::string& key : gone) Lots.Remove(rt::Variant(key));

    const std::int16_t coef = lotCoef(doc.DocRecipient, doc.DocumentTypeID);
    const std::int32_t user = model::engineUserID();
    auto write = [&](const Candidate& from, double rowQuantity) {
        auto row = std::make_shared<clsLot>();
        row->DocumentID = documentID;
        row->DocumentItemID = DocumentItemID;
        row->Lot = from.lot;
        row->ExpirationDate = from.expiry;
        row->Quantity = -rowQuantity;  // the lot leaves the depot; a line coming back enters it
        row->ProductID = ProductID;
        row->DepotID = DepotID;
        row->CreatedBy = user;
        // Saved before the key is made, because the key is built from the row's DocumentLotID.
        row->Save();
        std::string key = model::idKey(row->DocumentLotID);
        auto held = Lots.Add(key);
        *held = *row;
        // Key and Coef are set after the copy, which overwrites the fields of the held entry.
        held->Key = key;
        held->Coef = coef;
    };

    // A line coming back takes the first candidate for the whole of it.
    if (quantity < 0) {
        // With a quantity of -5, write() negates it and stores +5 under the first candidate's lot
        // and expiry.
        write(candidates.front(), quantity);
        return 0;
    }
    // For a line of 10 and candidates of 4, 3 and 8, the loop writes 4, 3 and 3 and the result is
    // 0; with only the first two it is 3.
    double toCover = quantity;
    for (Candidate& c : candidates) {
        if (toCover <= 1e-9) break;
        if (c.quantity <= 0) continue;
        const double taken = std::min(c.quantity, toCover);
        write(c, taken);
        c.quantity -= taken;
        toCover -= taken;
    }
    // A remainder of up to 1e-6 is taken as floating-point residue and not reported as a shortage.
    return toCover > 1e-6 ? toCover : 0;
}

}  // namespace logistics
