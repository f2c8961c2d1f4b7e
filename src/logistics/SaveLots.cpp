/*
 * Saves a document's lots in steps that build on one another. Lots are stamped and tied to their
 * lines, a count or a transfer then adds its derived rows to the same collection, the collection
 * is written, and lastly short customer lines may be covered with automatic lots. The lines
 * collect their expiry and lot text along the way and are written at the end. For counts and
 * transfers the stored rows are deleted and built again at each save, so derived rows are trimmed
 * from the collection both before and after.
 */
#include "logistics/SaveLots.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "logistics/AssignLotsAutomatically.h"
#include "logistics/LineOfRow.h"
#include "logistics/LoadLots.h"
#include "logistics/clsLots.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/SameAmount.h"

namespace logistics {

namespace {

// Null, Empty and a zero-length string all count as no value, and lot dates are tested through
// here for that reason.
bool blank(const rt::Variant& v) { return v.isNull() || v.isEmpty() || (v.isString() && rt::CStr(v).empty()); }

// An expiry as a date serial (none when blank or not a date).
std::optional<double> lotExpiry(const rt::Variant& v) {
    if (blank(v)) return std::nullopt;
    if (v.isString()) {
        double d = 0;
        if (rt::parseDate(rt::CStr(v), d)) return d;
        return std::nullopt;
    }
    // A value that CDate refuses counts as no expiry, so one unreadable date does not stop the
    // whole save.
    try {
        return rt::CDate(v);
    } catch (...) {
        return std::nullopt;
    }
}

bool liveLot(const clsLot& lot) { return blank(lot.DeletedOn); }

// Builds the list one lot at a time, so the caller must start from an empty text. Quantities of -2
// for lot A and -1 for lot B give "2xA, B"; deleted lots and lots without a name add nothing.
void appendLotText(std::string& text, const clsLot& lot, bool withExpiry) {
    if (!liveLot(lot) || lot.Lot.empty()) return;
    if (!text.empty()) text += ", ";
    text += lotPrintText(lot, withExpiry);
}

// The document's own lots: a lot of no line and no product is one of a list of lots on offer.
bool documentLot(const clsLot& lot) { return lot.DocumentItemID != 0 || lot.ProductID != 0; }

std::string yyyymmdd(const rt::Variant& date) { return rt::Format(rt::Variant::date(rt::CDate(date)), "yyyymmdd"); }

// The keys are gathered first because removing from the collection while looping over it would
// disturb the loop. The test is a plain function pointer, which is why callers put a + before
// their lambdas: it gives both arms of the ?: the same type.
void removeWhere(clsLots& lots, bool (*drop)(const clsLot&)) {
    std::vector<std::string> keys;
    for (const auto& lot : lots)
        if (drop(*lot)) keys.push_back(lot->Key);
    for (const std::string& key : keys) lots.Remove(rt::Variant(key));
}

// The lot stock of a counted product in the depot up to the document's date (the count's own rows
// were deleted before), as (quantity, lot, expiry) rows that are not 0.
struct StockRow {
    double quantity;
    std::string lot;
    std::string expiry;
};
std::vector<StockRow> lotStock(std::int32_t productID, std::int32_t depot, const std::string& day) {
    // Both sides of the date test are yyyymmdd text, whose alphabetical order is date order, so
    // documents of the same day are included whatever their time. The separate Is Null test keeps
    // rows whose module has no entry in the joined view; the <> test alone would drop them, as a
    // comparison with Null is not true. The parameters follow the order of the question marks:
    // product, day, depot.
    model::RecordsetGuard q = model::openQuery(
        "SELECT Sum(docDocumentLot.Quantity) AS Quantity, docDocumentLot.Lot, docDocumentLot.ExpirationDate"
        " FROM (docDocumentLot LEFT JOIN DocDocument ON docDocumentLot.DocumentID = DocDocument.DocumentID) LEFT JOIN "
        "vwQTVDocumentMainParameters ON DocDocument.ModuleID = vwQTVDocumentMainParameters.ModuleID"
        " WHERE DocDocument.CancelledOn is Null AND DocDocument.DeletedOn is Null AND docDocumentLot.ProductID=?"
        " AND Format([DateDocument],'yyyymmdd')<=? AND docDocumentLot.DeletedOn Is Null AND docDocumentLot.DepotID=?"
        " AND (vwQTVDocumentMainParameters.DocumentTypeID<>" +
            engine::idText(engine::documentType::kInventoryAdjustment) +
            " or vwQTVDocumentMainParameters.DocumentTypeID is Null)"
            " GROUP BY docDocumentLot.Lot, docDocumentLot.ExpirationDate"
            " HAVING (((Sum(docDocumentLot.Quantity))<>0))",
        {rt::Variant(productID), rt::Variant(day), rt::Variant(depot)});
    std::vector<StockRow> out;
    for (; !q->eof(); q->MoveNext()) {
        const double quantity = rt::CDbl(model::engineGetValue(q->value(0)));
        if (quantity == 0) continue;
        out.push_back({quantity, q->value(1).isNull() ? std::string() : rt::CStr(q->value(1)),
                       q->value(2).isNull() ? std::string() : rt::CStr(q->value(2))});
    }
    return out;
}

}  // namespace

std::string lotPrintText(const clsLot& lot, bool withExpiry) {
    std::string text;
    const double amount = std::fabs(lot.Quantity);
    // The sign is dropped because outgoing lots hold negative quantities: -3 of lot A1 prints as
    // "3xA1". The tolerance keeps a rounding remainder from printing a factor for a quantity of 1.
    if (std::fabs(amount - 1) > 1e-9) text += rt::CStr(rt::Variant(amount)) + "x";
    text += lot.Lot;
    if (withExpiry)
        if (const std::optional<double> expiry = lotExpiry(lot.ExpirationDate))
            text += " Exp." + rt::Format(rt::Variant::date(*expiry), "Medium Date");
    return text;
}

std::string SaveLots(const TrackedDocument& doc, std::shared_ptr<clsLots>& Lots, model::clsDocumentItems& lines) {
    if (!doc.UseLot) return {};
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = model::dataLayer();
    const bool held = Lots && Lots->Count() > 0;
    // With no lots in memory the step still goes on when the table holds any lot at all, since
    // this document may have stored rows or lines for automatic lots. With an empty table it ends
    // here, and the lines are not written by this step either.
    if (!held &&
        rt::CDbl(model::engineGetValue(eng.Dlookupvalue("DocumentLotID", "docDocumentLot", "DocumentLotID>0"))) <= 0)
        return {};
    // Created in the caller's own pointer, so the caller sees the lots added below.
    if (!Lots) Lots = std::make_shared<clsLots>();
    clsLots& lots = *Lots;
    const rt::Variant id(doc.ID);
    const bool transfer = doc.DocRecipient == model::Recipient::TwoDepots;
    const bool count = doc.DocumentTypeID == model::DocKind::PhysicalInventory;

    db.ExecuteNonQuery(
        "UPDATE docDocumentLot SET ExpirationDate=Format([ExpirationDate],'yyyy-mm-dd') WHERE DocumentID=?", {id});
    // The stored rows go first because the whole set is inserted again. For a count this must also
    // precede lotStock, whose sums would otherwise include the count itself.
    if (transfer || count) {
        db.ExecuteNonQuery("DELETE FROM docDocumentLot WHERE DocumentID=?", {id});
        // Rows an earlier save of this open document added (a transfer's incoming mirrors, a
        // count's stock taken back) are built again below, never twice.
        removeWhere(
            lots, transfer ? +[](const clsLot& l) { return l.Quantity > 0; }
                           : +[](const clsLot& l) { return l.Quantity < 0; });
    }
    const std::int32_t depot = doc.rowsDepot();
    // A setting that reads as 0 prints expiries in the lot texts; any other number leaves them
    // out.
    const bool withExpiry =
        rt::CDbl(model::engineGetValue(rt::Variant(eng.GetDefaultValue("OmitirFechaDeCaducidadAlImprimir")))) == 0;
    // The texts are appended to lot by lot below, so without this a second save would repeat every
    // lot.
    for (const auto& line : lines) line->NumLotes.clear();

    const std::int32_t user = model::engineUserID();
    const rt::Variant now = rt::Variant::date(rt::Now());
    for (const auto& lot : lots) {
        if (!documentLot(*lot)) continue;
        // This has to run before the count and transfer branches set the ids to 0. Tested after
        // them, every lot would look new and lose its original creation stamp.
        if (lot->DocumentLotID == 0) {
            lot->CreatedOn = now;
            lot->CreatedBy = user;
        }
        lot->DocumentID = doc.ID;
        lot->DepotID = depot;
        const auto line = lineOfRow(lines, lot->DocumentItemID);
        // A lot whose line is not found keeps its DocumentItemID and adds to no line's expiry or
        // text.
        if (!line) continue;
        lot->DocumentItemID = line->DocumentItemID;
        const std::optional<double> lineExpiry = lotExpiry(line->ExpirationDate);
        const std::optional<double> expiry = lotExpiry(lot->ExpirationDate);
        // The line's date only ever moves earlier. With 10 June on the line, a lot of 3 May
        // replaces it and a lot of 1 July does not. A line without a readable date takes the lot's
        // value as it stands.
        if (!lineExpiry || (expiry && *expiry < *lineExpiry)) line->ExpirationDate = lot->ExpirationDate;
        appendLotText(line->NumLotes, *lot, withExpiry);
        // Outside customer documents a lot follows its line's product, so a line whose product was
        // changed takes its lots along.
        if (doc.DocRecipient != model::Recipient::Customer && lot->ProductID != line->ProductID)
            lot->ProductID = line->ProductID;
    }

    if (count) {
        // The rows these ids named were deleted above, so the lots must be written as new ones.
        for (const auto& lot : lots) lot->DocumentLotID = 0;
        const std::string day = yyyymmdd(doc.DateDocument);
        // The stock of a product is taken back once, on its first line, however many lines count it.
        std::set<std::int32_t> counted;
        for (const auto& line : lines) {
            // insert reports false for a product already seen, which skips its later lines; lines
            // without a product never reach the set.
            if (line->ProductID <= 0 || !counted.insert(line->ProductID).second) continue;
            for (const StockRow& row : lotStock(line->ProductID, depot, day)) {
                std::string key = "IDNew";
                auto back = lots.Add(key);
                back->DepotID = depot;
                back->DocumentID = doc.ID;
                back->DocumentItemID = line->DocumentItemID;
                back->ProductID = line->ProductID;
                // Taking the stock back makes the counted rows the new balance: with 5 in stock
                // and 7 counted, the rows -5 and 7 change the stock by 2 and leave 7.
                back->Quantity = -row.quantity;
                back->Lot = row.lot;
                back->ExpirationDate = row.expiry.empty() ? rt::Variant::null() : rt::Variant(row.expiry);
                back->CreatedOn = now;
                back->CreatedBy = user;
                back->Coef = 1;
            }
        }
    }

    if (transfer) {
        const std::int32_t destination = doc.DepotTo.value_or(0);
        // Collected before any mirror is added, since Add grows the collection that is being
        // looped over.
        std::vector<std::shared_ptr<clsLot>> outgoing;
        for (const auto& lot : lots) {
            lot->DocumentLotID = 0;
            if (lot->Quantity < 0 && documentLot(*lot)) outgoing.push_back(lot);
        }
        for (const auto& out : outgoing) {
            std::string key = "IDNew";
            auto in = lots.Add(key);
            in->DepotID = destination;
            in->DocumentID = out->DocumentID;
            in->DocumentItemID = out->DocumentItemID;
            in->ProductID = out->ProductID;
            in->Lot = out->Lot;
            in->ExpirationDate = out->ExpirationDate;
            // The mirror copies the deletion mark as well, so when a lot was taken off the
            // transfer both of its rows are removed by the DELETE further down.
            in->DeletedOn = out->DeletedOn;
            in->DeletedBy = out->DeletedBy;
            in->Quantity = std::fabs(out->Quantity);
            in->CreatedOn = now;
            in->CreatedBy = user;
            in->Coef = out->Coef;
        }
    }

    // Runs after the derived rows were added, so one call writes them together with the entered
    // lots; lots on offer stay in the collection unwritten.
    model::saveEachChosen(lots, &clsLot::DocumentLotID, [](const clsLot& lot) { return documentLot(lot); });

    std::string shortfalls;
    if (doc.DocRecipient == model::Recipient::Customer && eng.GetDefaultValue("UseLotAutomatic") == "1") {
        for (const auto& line : lines) {
            if (line->MustBeDelivered) continue;
            // Deleted lots do not count towards the line, and signs are ignored on both sides, so
            // lots of -4 and -6 cover a line of 10.
            double captured = 0;
            for (const auto& lot : lots)
                if (lot->DocumentItemID == line->DocumentItemID && liveLot(*lot)) captured += std::fabs(lot->Quantity);
            const double wanted = std::fabs(line->Quantity);
            if (wanted <= 0 || rt::sameQuantity(captured, wanted)) continue;
            line->NumLotes.clear();
            const rt::Variant mustCarry =
                eng.DLookup("ProductID", "vwQTVProductShouldHaveLot", "ProductID=?", {rt::Variant(line->ProductID)});
            if (rt::CDbl(model::engineGetValue(mustCarry)) <= 0) continue;
            const std::optional<double> assigned =
                AssignLotsAutomatically(doc, lots, line->DocumentItemID, line->ProductID, depot);
            // The text is built again from the whole collection, as the assignment may have
            // changed the line's lots.
            for (const auto& lot : lots)
                if (lot->DocumentItemID == line->DocumentItemID) appendLotText(line->NumLotes, *lot, withExpiry);
            // Without a candidate the line keeps what it had: the rest of it stays without lot.
            const double left = assigned ? *assigned : std::max(0.0, wanted - captured);
            // Remainders up to a millionth count as covered. A line of 10 with 4 captured and no
            // candidate reports 6 of 10.
            if (left > 1e-6) {
                if (!shortfalls.empty()) shortfalls += "\r\n";
                shortfalls += "No hay lotes disponibles suficientes de '" + line->Description +
                              "': " + rt::CStr(rt::Variant(left)) + " de " + rt::CStr(rt::Variant(wanted)) +
                              " quedaron sin lote.";
            }
        }
    }

    if (transfer) db.ExecuteNonQuery("DELETE FROM docDocumentLot WHERE DeletedOn is not null AND DocumentID=?", {id});
    // The collection then holds what a load of the saved document gives (a transfer's outgoing
    // rows, a count's counted rows), so that the next save builds the rest again from it.
    if (transfer || count)
        removeWhere(
            lots, transfer ? +[](const clsLot& l) { return l.Quantity > 0 || !liveLot(l); }
                           : +[](const clsLot& l) { return l.Quantity < 0 || !liveLot(l); });
    // Read once for all the lines, which are written last because their expiry and lot text are
    // complete only now.
    const model::clsDocumentItem::SaveSettings settings = model::clsDocumentItem::readSaveSettings();
    for (const auto& line : lines) line->saveRow(settings);
    return shortfalls;
}

}  // namespace logistics
