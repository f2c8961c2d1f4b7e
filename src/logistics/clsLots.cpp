/*
 * Gathers lots for different uses: a product's stock to choose from, a document's stored
 * movements, or totals over all movements. The loads differ in source and in what a record then
 * means; only Load reads a document's own rows for later saving or removal. LoadLotsAvailable
 * empties the list first, while the other loads append. Quantities are signed, negative out of the
 * depot, and the sums here depend on that.
 */
#include "logistics/clsLots.h"

#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

namespace {

// Null and empty values become empty text before CStr sees them, so a blank lot or expiry can be
// compared and joined into a key.
std::string lotText(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

// Two expiry values name the same date: both blank, or the same date column form; a value that
// is not a date compares as its text.
bool sameExpiry(const rt::Variant& a, const rt::Variant& b) {
    // Both sides go through the same conversion, so a date and its text form can match. A value
    // the formatter rejects by throwing falls back to its text, and an odd expiry does not stop
    // the load that is comparing it.
    auto form = [](const rt::Variant& v) {
        try {
            return lotText(model::engineFormattedDate(v));
        } catch (const std::exception&) {
            return lotText(v);
        }
    };
    return form(a) == form(b);
}

// The text is the same at every call and says nothing about the lot, so AddUsedLot and
// LoadAvailable find records by comparing fields, not by key.
std::string newKey() { return "IDNew"; }

}  // namespace

void clsLots::LoadLotsAvailable(std::int32_t ProductID) {
    // Cleared before the id is checked, so a product id of 0 or less leaves an empty list and not
    // the previous product's lots.
    Clear();
    if (ProductID <= 0) return;
    model::RecordsetGuard q = model::openQuery(
        "SELECT * FROM [vwQTVProductLotTotal] WHERE Lot is not Null AND Quantity > 0 AND ProductID = ? ORDER BY Lot",
        {rt::Variant(ProductID)});
    const int lot = q->fieldIndex("Lot");
    const int expiry = q->fieldIndex("ExpirationDate");
    const int quantity = q->fieldIndex("Quantity");
    for (; !q->eof(); q->MoveNext()) {
        const rt::Variant expiration = q->value(expiry);
        const double qty = rt::CDbl(model::engineGetValue(q->value(quantity)));
        // Lot and expiry together make the key: lot A1 without an expiry gives "A1-", and two rows
        // of 5 and 3 under it end as one record of 8.
        std::string key = lotText(q->value(lot)) + "-" + lotText(expiration);
        // The view gives a lot and expiry once per depot: the stock of every depot adds up.
        if (auto held = item(key)) {
            held->Quantity += qty;
            continue;
        }
        // Only lot, expiry and quantity are filled. The quantity may span several depots, so the
        // record names none.
        auto r = Add(key);
        r->Lot = lotText(q->value(lot));
        r->ExpirationDate = expiration;
        r->Quantity = qty;
    }
}

void clsLots::Load(std::int32_t DocumentID, std::int16_t DocRecipient, std::int32_t DocumentTypeID) {
    if (DocumentID <= 0) return;
    // The two-depot case is tested first and wins over the document type. It keeps the outgoing
    // side only: of a pair -5 and +5, just -5 is loaded. Rows of quantity 0 are left out in each
    // case.
    const char* sign = DocRecipient == model::Recipient::TwoDepots           ? "Quantity < 0"
                       : DocumentTypeID == model::DocKind::PhysicalInventory ? "Quantity > 0"
                                                                             : "Quantity <> 0";
    model::loadList<clsLot>(
        *this,
        std::string("SELECT * FROM [docDocumentLot] WHERE DeletedOn is Null AND ") + sign + " AND [DocumentID] = ?",
        {rt::Variant(DocumentID)}, clsLot::kKeyColumn);
}

void clsLots::Save() { model::saveEach(*this, &clsLot::DocumentLotID); }

void clsLots::RemoveDeleted() { model::deleteEach(*this); }

// Collects usage by lot text alone: 2 and then 3 of a lot not yet listed give one record of 5,
// with no expiry or depot set.
void clsLots::AddUsedLot(double Quantity, const std::string& Lot) {
    bool found = false;
    for (const auto& r : *this)
        if (r->Lot == Lot) {
            r->Quantity += Quantity;
            found = true;
        }
    if (found) return;
    std::string key = newKey();
    auto r = Add(key);
    r->Quantity = Quantity;
    r->Lot = Lot;
}

void clsLots::LoadAvailable(std::int32_t ProductID, std::int32_t DocumentID, std::int32_t DepotID) {
    std::string sql = "SELECT * FROM vwQTVProductLotAvailable WHERE Quantity>0 AND ProductID=?";
    engine::Params params{rt::Variant(ProductID)};
    if (DepotID > 0) {
        // Stock recorded under depot 0 is offered along with the chosen depot's. The parameter is
        // pushed after ProductID because the placeholders are filled in order; a DepotID of 0 or
        // less adds no depot condition.
        sql += " AND DepotID in(0, ?)";
        params.push_back(rt::Variant(DepotID));
    }
    model::loadListKeyed<clsLot>(*this, sql, params, [](const engine::RowValues&) { return newKey(); });
    // Without a stored document there are no movements of its own to give back.
    if (DocumentID <= 0) return;

    model::RecordsetGuard own =
        model::openQuery("SELECT * FROM docDocumentLot WHERE DeletedOn is Null AND DocumentID=? AND ProductID=?",
                         {rt::Variant(DocumentID), rt::Variant(ProductID)});
    const int lot = own->fieldIndex("Lot");
    const int expiry = own->fieldIndex("ExpirationDate");
    const int depot = own->fieldIndex("DepotID");
    const int quantity = own->fieldIndex("Quantity");
    for (; !own->eof(); own->MoveNext()) {
        const std::string rowLot = lotText(own->value(lot));
        const std::int32_t rowDepot = rt::CLng(model::engineGetValue(own->value(depot)));
        const rt::Variant rowExpiry = own->value(expiry);
        // The quantity goes back to the record of the same lot in the same depot and expiry only:
        // another depot's stock of the lot is not what the document took.
        for (const auto& r : *this) {
            if (r->ProductID != ProductID || r->Lot != rowLot || r->DepotID != rowDepot ||
                !sameExpiry(r->ExpirationDate, rowExpiry))
                continue;
            // The document's outgoing rows are negative, so subtracting adds them back: 10
            // available and a row of -4 give 14, what the document may use when edited.
            r->Quantity -= rt::CDbl(model::engineGetValue(own->value(quantity)));
            // Each stored row is given back once, to the first record that matches.
            break;
        }
    }
}

// Adds up the signed movements of each lot and expiry over all depots, without cancelled or
// deleted rows. There is no condition on the sum, so a lot with +10 and -10 is still listed, with
// quantity 0. The query selects no DocumentLotID: these records are totals, not rows.
void clsLots::LoadAllLots(std::int32_t ProductID) {
    model::loadListKeyed<clsLot>(
        *this,
        "SELECT Sum(docDocumentLot.Quantity) AS Quantity, docDocumentLot.ProductID, docDocumentLot.Lot, "
        "docDocumentLot.ExpirationDate"
        " From docDocumentLot"
        " Where (((docDocumentLot.DeletedOn) Is Null) And ((docDocumentLot.CancelledOn) Is Null))"
        " GROUP BY docDocumentLot.ProductID, docDocumentLot.Lot, docDocumentLot.ExpirationDate"
        " HAVING ProductID=?",
        {rt::Variant(ProductID)}, [](const engine::RowValues&) { return newKey(); });
}

const rt::MemberTable& clsLots::memberTable() const {
    using C = clsLots;
    // Built at the first call and shared by all lists of lots; a new method has to be added here
    // to be reachable by name.
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("LoadLotsAvailable", &C::LoadLotsAvailable), rt::method("Load", &C::Load),
                             rt::method("Save", &C::Save), rt::method("RemoveDeleted", &C::RemoveDeleted),
                             rt::method("AddUsedLot", &C::AddUsedLot), rt::method("LoadAvailable", &C::LoadAvailable),
                             rt::method("LoadAllLots", &C::LoadAllLots)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace logistics
