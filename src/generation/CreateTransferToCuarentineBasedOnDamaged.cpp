/*
 * Gathers damage into one list keyed by product and lot, and drives all line writes of the
 * companion transfer from that list. A live transfer found through its source document is
 * reconciled with the list; without one, a list that is not empty becomes a new header with its
 * lines. Both paths end in AffectStock, which has to follow the line writes. No transaction is
 * opened here, so the several writes hold together only inside the caller's.
 */
#include "generation/CreateTransferToCuarentineBasedOnDamaged.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "model/DocumentVersionHold.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using model::RecordsetGuard;
using rt::Variant;

// The damage of one product and lot (the lot's text, "" for none).
struct DamageEntry {
    std::int32_t ProductID = 0;
    std::string Lot;
    double Quantity = 0;
};

// The entries in the order first met, found by "product-lot" without regard to case.
class DamageList {
public:
    // The size of entries_ is offered as the index before the push, so a new key points at the
    // element about to be added, while a known key keeps its old index. Lots "a1" and "A1" of
    // product 12 therefore share one entry, which keeps the first spelling. The returned reference
    // lasts only until the next call that adds an entry, because the vector may then move its
    // elements.
    DamageEntry& at(std::int32_t productID, const std::string& lot) {
        const std::string key = rt::foldCase(std::to_string(productID) + "-" + lot);
        const auto [it, added] = index_.try_emplace(key, entries_.size());
        if (added) entries_.push_back({productID, lot, 0});
        return entries_[it->second];
    }
    const std::vector<DamageEntry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

private:
    std::vector<DamageEntry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Two lines of product 10 and lot "A" with damage 2 and 3 give one entry of 5. Sorting by line
// number makes the entries, and so the lines of a new transfer, follow the order of the document.
DamageList damageOf(engine::DataLayer& db, std::int32_t documentID) {
    DamageList list;
    RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, Lote, Damaged FROM docDocumentItem WHERE Damaged>0 AND "
                                          "DocumentID=? AND DeletedOn Is Null ORDER BY LineNumber, DocumentItemID",
                                          {Variant(documentID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext())
        list.at(engine::toId(rs->value(0)), engine::textOf(rs->value(1))).Quantity += engine::toNumber(rs->value(2));
    return list;
}

// The product's name and key as a transfer line carries them (Null read as "").
struct ProductText {
    std::string Name;
    std::string Key;
};

// A product that is not found gives two empty texts rather than a failure, so its transfer line is
// still written.
ProductText productText(engine::DataLayer& db, std::int32_t productID) {
    RecordsetGuard rs{
        db, db.GetRecordset("SELECT ProductName, ProductKey FROM orgProduct WHERE ProductID=?", {Variant(productID)})};
    engine::requireOpen(db, rs.rs);
    if (rs->eof()) return {};
    return {engine::textOf(rs->value(0)), engine::textOf(rs->value(1))};
}

// The product's name and key are copied onto the line as they read at this moment.
void insertLine(engine::DataLayer& db, std::int32_t transferID, const DamageEntry& e) {
    const ProductText p = productText(db, e.ProductID);
    db.ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Quantity, ProductID, Description, "
        "ProductKey, Lote) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Variant(db.reserveKey("docDocumentItem")), Variant(transferID), Variant(e.Quantity), Variant(e.ProductID),
         Variant(p.Name), Variant(p.Key), Variant(e.Lot)});
}

// The transfer's line of the entry's product and lot: a live one first; 0 when there is none.
struct TransferLine {
    std::int32_t DocumentItemID = 0;
    // True when DeletedOn is Null; only such a line needs deleting when its damage is gone.
    bool live = false;
};

TransferLine lineOf(engine::DataLayer& db, std::int32_t transferID, const DamageEntry& e) {
    RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentItemID, DeletedOn FROM docDocumentItem WHERE DocumentID=? "
                                          "AND ProductID=? AND IFNULL(Lote, '')=? ORDER BY (DeletedOn Is Null) DESC, "
                                          "DocumentItemID",
                                          {Variant(transferID), Variant(e.ProductID), Variant(e.Lot)})};
    engine::requireOpen(db, rs.rs);
    if (rs->eof()) return {};
    return {engine::toId(rs->value(0)), rs->value(1).isNull()};
}

// The list is taken by mutable reference because it grows here to the union of what is damaged and
// what the transfer holds. After that the quantity alone decides: above 0 the line must be live
// with that sum, at 0 it must not be live.
void updateTransfer(engine::Engine& eng, std::int32_t transferID, DamageList& damage) {
    engine::DataLayer& db = eng.db();
    {
        // Products and lots the transfer carries and the document no longer damages go to 0.
        RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, Lote FROM docDocumentItem WHERE DocumentID=?",
                                              {Variant(transferID)})};
        engine::requireOpen(db, rs.rs);
        // Called only for its side effect: an entry already there keeps its sum and a missing one
        // is added at 0. Deleted lines are read too, and their zero entries change nothing below
        // because those lines are not live.
        for (; !rs->eof(); rs->MoveNext()) damage.at(engine::toId(rs->value(0)), engine::textOf(rs->value(1)));
    }
    const std::string now = rt::isoDateTime(rt::Now());
    for (const DamageEntry& e : damage.entries()) {
        const TransferLine line = lineOf(db, transferID, e);
        if (e.Quantity > 0) {
            // No row of this product and lot exists, not even a deleted one, so there is nothing
            // to reuse.
            if (line.DocumentItemID == 0) {
                insertLine(db, transferID, e);
                continue;
            }
            const ProductText p = productText(db, e.ProductID);
            // The stored row is reused whether it is live or deleted, so damage that goes and
            // comes back does not add a second row. Name and key are refreshed from the product
            // along with the sum.
            db.ExecuteNonQuery(
                "UPDATE docDocumentItem SET Quantity=?, ProductID=?, Description=?, ProductKey=?, "
                "Lote=?, DeletedOn=Null, DeletedBy=Null WHERE DocumentItemID=?",
                {Variant(e.Quantity), Variant(e.ProductID), Variant(p.Name), Variant(p.Key), Variant(e.Lot),
                 Variant(line.DocumentItemID)});
        } else if (line.live) {
            // Restricting this to live lines keeps the first deletion's date and user on lines
            // deleted by an earlier run.
            db.ExecuteNonQuery("UPDATE docDocumentItem SET DeletedOn=?, DeletedBy=? WHERE DocumentItemID=?",
                               {Variant(now), Variant(eng.UserID()), Variant(line.DocumentItemID)});
        }
    }
}

std::int32_t createTransfer(engine::Engine& eng, std::int32_t documentID, const DamageList& damage) {
    engine::DataLayer& db = eng.db();
    // These stay 0 and empty if the document's row is not found.
    std::int32_t depotFrom = 0;
    std::string folio;
    {
        RecordsetGuard rs{
            db, db.GetRecordset("SELECT DepotID, Folio FROM docDocument WHERE DocumentID=?", {Variant(documentID)})};
        engine::requireOpen(db, rs.rs);
        if (!rs->eof()) {
            depotFrom = engine::toId(rs->value(0));
            folio = engine::textOf(rs->value(1));
        }
    }
    // The scalar is the first row's value, so the lowest id wins when several depots qualify.
    const Variant depotTo =
        db.ExecuteScalar("SELECT DepotID FROM orgDepot WHERE DepotTypeID=? AND DeletedOn is Null ORDER BY DepotID",
                         {Variant(kQuarantineDepotTypeID)});
    const auto parameter = [&](const char* key) {
        return engine::toId(Variant(eng.GetModuleParameter(kQuarantineModuleID, key)));
    };
    const std::string now = rt::isoDateTime(rt::Now());
    // The id is reserved before the insert because the header, its lines and the result all need
    // it.
    const std::int32_t transferID = db.reserveKey("docDocument");
    // The literals 3, 3 and 1 fill LanguageID, CurrencyID and Rate; the other columns are bound in
    // order. One timestamp serves the document, delivery and creation dates. The title falls back
    // to the id when the folio is blank: document 57 ends in "No.(ID57)", while folio "A12" gives
    // "No.A12".
    db.ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, SourceDocumentID, OwnedBusinessEntityID, ModuleID, DocumentTypeID, "
        "DocRecipientID, DateDocument, Title, LanguageID, CurrencyID, Rate, DateDelivery, CreatedOn, CreatedBy, "
        "DepotIDFrom, DepotIDTo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 3, 3, 1, ?, ?, ?, ?, ?)",
        {Variant(transferID), Variant(documentID), Variant(eng.OwnedBusinessEntityID()), Variant(kQuarantineModuleID),
         Variant(parameter("DocumentTypeID")), Variant(parameter("DocRecipient")), Variant(now),
         Variant("Traspaso a cuarentena Recibo No." +
                 (rt::Trim(folio).empty() ? "(ID" + std::to_string(documentID) + ")" : folio)),
         Variant(now), Variant(now), Variant(eng.UserID()), Variant(depotFrom),
         engine::toId(depotTo) > 0 ? Variant(engine::toId(depotTo)) : Variant::null()});
    // The transfer's lines move its version once.
    model::DocumentVersionHold version(db, transferID);
    // The quantities are all above 0 here, since the list comes straight from the damage query
    // without the zero entries the update path adds.
    for (const DamageEntry& e : damage.entries()) insertLine(db, transferID, e);
    version.release();
    return transferID;
}

}  // namespace

void CreateTransferToCuarentineBasedOnDamaged(engine::Engine& eng, std::int32_t documentID) {
    if (documentID <= 0) return;
    engine::DataLayer& db = eng.db();
    // Read before the transfer is looked up, since a stored transfer must be reconciled even when
    // the list is empty; that is how its remaining live lines get deleted.
    DamageList damage = damageOf(db, documentID);
    std::int32_t transferID =
        engine::toId(db.ExecuteScalar("SELECT DocumentID FROM docDocument WHERE DeletedOn is Null AND ModuleID=? AND "
                                      "SourceDocumentID=? ORDER BY DocumentID",
                                      {Variant(kQuarantineModuleID), Variant(documentID)}));
    if (transferID > 0) {
        // A stored transfer another clerk may hold open: its lines and stock move its version once.
        model::DocumentVersionHold version(db, transferID);
        updateTransfer(eng, transferID, damage);
        eng.AffectStock(transferID);
        version.release();
        return;
    }
    if (damage.empty()) return;  // nothing damaged: no transfer yet
    transferID = createTransfer(eng, documentID, damage);
    eng.AffectStock(transferID);
}

}  // namespace generation
