/*
 * Lists the distinct products missing from the served documents' lines and resolves each listed
 * row to an existing or a newly stored product. Load fills rows_ with text keys, and the actions
 * recompute the same keys over the documents to get back from a row to its line. FindItemByListKey
 * also leaves the document's currency in currency_, which StoreNewProduct writes, so the lookup
 * has to come before the creation. Assignments change the lines in memory and the register's
 * concept table, and byKey_ decides whether the product key counts in the matching.
 */
#include "registration/ProductAsignment.h"

#include "cfdi/PartyRows.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "registration/GeneratedDocumentLines.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Text.h"

namespace registration {

namespace {

constexpr std::size_t kNewProductKeyWidth = 50;
constexpr std::size_t kNewProductNameWidth = 255;

}  // namespace

// The documents are held by reference: the collection must outlive this object, and the
// assignments are made on the caller's own lines.
ProductAsignment::ProductAsignment(model::clsDocuments& Documents, bool TomarEncuentaClave)
    : documents_(Documents), byKey_(TomarEncuentaClave) {}

bool ProductAsignment::served(const model::clsDocument& doc) const {
    return doc.DocumentTypeID == model::DocKind::SupplierDocument ||
           (doc.DocumentTypeID == model::DocKind::Invoice && doc.DocRecipientID == model::Recipient::Supplier);
}

// For document key "7" and line key "3" this gives "Doc7-Item3"; without product keys the
// description follows "-Item" instead.
std::string ProductAsignment::rowKeyOf(const model::clsDocument& doc, const model::clsDocumentItem& line) const {
    return "Doc" + doc.Key + "-Item" + (byKey_ ? line.Key : line.Description);
}

void ProductAsignment::Load() {
    rows_.clear();
    for (const auto& doc : documents_) {
        if (!served(*doc)) continue;
        for (const auto& line : *doc->DocumentItems()) {
            if (line->ProductID != 0) continue;
            bool listed = false;
            // Compares texts rather than row keys: a row key contains the document's key, so the
            // same product in two documents would be listed twice. With product keys, equal
            // descriptions under different keys stay separate rows.
            for (const ProductRow& row : rows_) {
                listed = byKey_ ? row.second == line->Description && row.text == line->ProductKey
                                : row.text == line->Description;
                if (listed) break;
            }
            if (listed) continue;
            ProductRow row;
            row.key = rowKeyOf(*doc, *line);
            row.text = byKey_ ? line->ProductKey : line->Description;
            if (byKey_) row.second = line->Description;
            row.tooltip = line->Description;
            rows_.push_back(std::move(row));
        }
    }
}

std::shared_ptr<model::clsDocumentItem> ProductAsignment::FindItemByListKey(const std::string& key) {
    for (const auto& doc : documents_) {
        if (!served(*doc)) continue;
        for (const auto& line : *doc->DocumentItems()) {
            if (rowKeyOf(*doc, *line) == key) {
                currency_ = doc->CurrencyID;
                return line;
            }
        }
    }
    return {};
}

void ProductAsignment::AssignProductToItems(std::int32_t ProductID, const std::string& Description,
                                            const std::string& Key) {
    for (const auto& doc : documents_) {
        if (!served(*doc)) continue;
        for (const auto& line : *doc->DocumentItems()) {
            // The test for 0 keeps a product already assigned to a line from being overwritten,
            // here as in the register's UPDATE below.
            if (line->Description == Description && line->ProductID == 0 && (!byKey_ || line->ProductKey == Key)) {
                line->ProductID = ProductID;
                break;
            }
        }
    }
    // Not limited to the loaded documents: the statement takes each concept of the register with
    // this description and no product yet, whether that is stored as Null or as 0.
    std::string sql =
        "UPDATE docDocumentItemCFDiSAT SET ProductID=? WHERE (ProductID is Null OR ProductID=0) AND Descripcion = ?";
    engine::Params params{rt::Variant(ProductID), rt::Variant(Description)};
    if (byKey_) {
        // In SQL a Null column equals no bound value, so an empty key needs its own test and binds
        // no third parameter.
        if (Key.empty()) {
            sql += " AND NoIdentificacion is Null";
        } else {
            sql += " AND NoIdentificacion = ?";
            params.emplace_back(Key);
        }
    }
    model::dataLayer().ExecuteNonQuery(sql, params);
}

// Deleted products match too, and when several products fit, the lowest ProductID wins.
std::int32_t ProductAsignment::FindExistingProduct(const std::string& Key, const std::string& Description) {
    engine::DataLayer& db = model::dataLayer();
    engine::Params params;
    std::string sql = "SELECT ProductID, DeletedOn FROM orgProduct WHERE ";
    if (Key.empty()) {
        sql += "ProductKey is Null AND ProductName=?";
    } else {
        sql += "ProductKey=? AND ProductName=?";
        params.emplace_back(Key);
    }
    params.emplace_back(Description);
    engine::RecordsetRef rs = db.GetRecordset(sql + " ORDER BY ProductID", params);
    engine::requireOpen(db, rs);
    std::int32_t id = 0;
    bool deleted = false;
    if (!rs->eof()) {
        // Both values are copied out before Dispose, so the recordset is released before the
        // UPDATE that restores a deleted product.
        id = engine::toId(rs->value(0));
        deleted = !rs->value(1).isNull();
    }
    db.Dispose(rs);
    if (deleted)
        db.ExecuteNonQuery("UPDATE orgProduct SET DeletedOn=Null, DeletedBy=Null WHERE ProductID=?", {rt::Variant(id)});
    return id;
}

// Relies on currency_ as the last FindItemByListKey left it. The returned id is the key of the
// inserted orgProduct row.
std::int32_t ProductAsignment::StoreNewProduct(const model::clsDocumentItem& line, bool withKey) {
    using cfdi::party::textOrNull;
    engine::Engine& eng = model::currentEngine();
    SatColumns product{{"ProductTypeID", rt::Variant(std::int32_t{1})}};
    if (withKey) product.emplace_back("ProductKey", textOrNull(rt::Left(line.ProductKey, kNewProductKeyWidth)));
    product.emplace_back("ProductName", rt::Variant(rt::Left(line.Description, kNewProductNameWidth)));
    product.emplace_back("TaxTypeID", rt::Variant(line.TaxTypeID));
    product.emplace_back("TaxPerc", rt::Variant(line.TaxPerc));
    product.emplace_back("CurrencyID", rt::Variant(currency_));
    if (!line.Unit.empty()) {
        addProductUnit(eng, line.Unit);
        product.emplace_back("Unit", rt::Variant(line.Unit));
    }
    product.emplace_back("ClaveProdServ", textOrNull(line.ClaveProdServ));
    product.emplace_back("ClaveUnidad", textOrNull(line.ClaveUnidad));
    product.emplace_back("CreatedOn", storedNow());
    product.emplace_back("CreatedBy", rt::Variant(eng.UserID()));
    return insertSatRow(eng.db(), "orgProduct", product);
}

void ProductAsignment::findOrCreate(model::clsDocumentItem& line, bool withKey) {
    const std::int32_t existing = FindExistingProduct(line.ProductKey, line.Description);
    if (existing > 0) {
        line.ProductID = existing;
        return;
    }
    const std::string description = line.Description;
    const std::string key = line.ProductKey;
    // The argument is evaluated first: when the insert raises, no line and no concept has been
    // given a product.
    AssignProductToItems(StoreNewProduct(line, withKey), description, key);
}

void ProductAsignment::AssociateExisting(std::size_t index, std::int32_t ProductID) {
    // An index past the end changes nothing, and no row is removed.
    if (index >= rows_.size()) return;
    if (auto line = FindItemByListKey(rows_[index].key)) {
        if (!line->ClaveProdServ.empty() || !line->ClaveUnidad.empty()) {
            // The product takes the line's SAT keys where it has none.
            engine::DataLayer& db = model::dataLayer();
            const engine::Params id{rt::Variant(ProductID)};
            // Each SAT key has its own statement and condition, so a product that has a
            // ClaveProdServ but no ClaveUnidad keeps the first and takes only the second.
            if (!line->ClaveProdServ.empty())
                db.ExecuteNonQuery(
                    "UPDATE orgProduct SET ClaveProdServ=? WHERE ProductID=? AND "
                    "(ClaveProdServ is Null OR ClaveProdServ='')",
                    {rt::Variant(line->ClaveProdServ), id[0]});
            if (!line->ClaveUnidad.empty())
                db.ExecuteNonQuery(
                    "UPDATE orgProduct SET ClaveUnidad=? WHERE ProductID=? AND "
                    "(ClaveUnidad is Null OR ClaveUnidad='')",
                    {rt::Variant(line->ClaveUnidad), id[0]});
        }
        AssignProductToItems(ProductID, line->Description, byKey_ ? line->ProductKey : std::string());
    }
    // The row goes even when no line was found for it. Later rows move down by one, so an index
    // taken before this call no longer fits them.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ProductAsignment::NewProduct(std::size_t index, const std::string& ProductKey, const std::string& ProductName) {
    if (index >= rows_.size()) return;
    if (auto line = FindItemByListKey(rows_[index].key)) {
        // The rename has to follow the lookup: without product keys the description is part of the
        // row key, and a renamed line would no longer be found by it.
        line->ProductKey = ProductKey;
        line->Description = ProductName;
        // The entered key is stored with a new product even when the list was formed without
        // product keys.
        findOrCreate(*line, true);
    }
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t ProductAsignment::CreateAll() {
    const std::size_t n = rows_.size();
    // findOrCreate changes lines but not rows_, so the list can be walked here and emptied
    // afterwards.
    for (const ProductRow& row : rows_)
        if (auto line = FindItemByListKey(row.key)) findOrCreate(*line, byKey_);
    rows_.clear();
    return n;
}

}  // namespace registration
