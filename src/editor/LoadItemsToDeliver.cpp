/*
 * Turns the pending lines of a chosen order into the lines of a delivery document. The document's
 * saved lines are first noted in the removal list and the line list is emptied; then each row the
 * query returns becomes a new line. The supplier's own product keys are read into a map
 * beforehand, so the row loop does no lookup per line. The line list is changed before the order
 * is read, so an error raised by the query leaves it already cleared.
 */
#include "editor/LoadItemsToDeliver.h"

#include <unordered_map>

#include "model/RecordStore.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace editor {

namespace {

// Skips the leading letter and reads digits up to the first other character: "P120" gives 120,
// while "P" or an empty text gives 0.
std::int32_t numberAfterFirst(const std::string& id) {
    std::int32_t n = 0;
    for (std::size_t i = 1; i < id.size() && id[i] >= '0' && id[i] <= '9'; ++i) n = n * 10 + (id[i] - '0');
    return n;
}

// The supplier's own keys of its products, read once.
std::unordered_map<std::int32_t, std::string> supplierKeys(engine::DataLayer& db, std::int32_t supplierID) {
    std::unordered_map<std::int32_t, std::string> keys;
    // Without a supplier no query runs, and the empty map is never consulted, as the row loop
    // tests SupplierID too.
    if (supplierID <= 0) return keys;
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT ProductID, RefSupplier FROM orgProductSupplier WHERE SupplierID=?", {rt::Variant(supplierID)});
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) {
        const auto product = static_cast<std::int32_t>(engine::toNumber(engine::getValue(rs->value(0))));
        keys.emplace(product, engine::textOf(rs->value(1)));  // the first relation of a product counts
    }
    db.Dispose(rs);
    return keys;
}

}  // namespace

bool LoadItemsToDeliver(engine::DataLayer& db, model::clsDocumentItems& lines, model::clsDocumentItems& removed,
                        const ItemsToDeliverFacts& facts) {
    // This test stands before any change, so a false result means both lists are untouched. Two
    // zero IDs count as equal as well.
    if (facts.OrderID == facts.SourceDocumentID) return false;
    // Saved lines wait as removal stubs; a line never saved has nothing to remove.
    const rt::Variant now = rt::Variant::date(rt::Now());
    for (const auto& line : lines) {
        // A key already in the removal list is skipped, so a line gets no second stub.
        if (line->DocumentItemID <= 0 || removed.Item(rt::Variant(line->Key))) continue;
        std::string key = line->Key;
        auto stub = removed.Add(key);
        stub->DocumentItemID = line->DocumentItemID;
        stub->DeletedOn = now;
        stub->DeletedBy = facts.UserID;
    }
    // Must follow the loop above, which takes the keys and IDs for the stubs from these lines.
    lines.Clear();

    const auto keys = supplierKeys(db, facts.SupplierID);
    // The LEFT JOIN keeps pending rows whose ProductID has no match in orgProduct; an inner join
    // would drop them from the delivery.
    engine::RecordsetRef rs = db.GetRecordsetWithParameter(
        "SELECT orgProduct.ProductKey, [vwQTVProductsToDeliver-DocumentID].* FROM [vwQTVProductsToDeliver-DocumentID] "
        "[#Parameter] LEFT JOIN orgProduct ON [vwQTVProductsToDeliver-DocumentID].ProductID = orgProduct.ProductID "
        "WHERE ([QtyOrdered]-[QtyDelivered])>0 AND [vwQTVProductsToDeliver-DocumentID].BusinessEntityID=" +
            std::to_string(facts.BusinessEntityID),
        rt::Variant(facts.OrderID));
    engine::requireOpen(db, rs);
    const model::RecordsetGuard disposer{db, rs};
    // The column positions are looked up once here rather than by name for every row.
    const int cID = rs->fieldIndex("ID"), cQty = rs->fieldIndex("QtyToBeDelivered"), cUnit = rs->fieldIndex("Unit"),
              cTaxType = rs->fieldIndex("TaxTypeID"), cTax = rs->fieldIndex("TaxPerc"),
              cKey1 = rs->fieldIndex("MatrixKey1"), cKey2 = rs->fieldIndex("MatrixKey2"),
              cProductKey = rs->fieldIndex("ProductKey"), cProduct = rs->fieldIndex("Product");
    for (; !rs->eof(); rs->MoveNext()) {
        std::string key = "IDNew";
        auto line = lines.Add(key);
        line->Quantity = engine::toNumber(engine::getValue(rs->value(cQty)));
        const std::string id = engine::textOf(rs->value(cID));
        // The first letter of ID decides the kind of line: "P45" gives product 45 with no linked
        // line, any other letter before 45 gives DeliverDocumentItemID 45 and no product.
        if (!id.empty() && id.front() == 'P') {
            line->ProductID = numberAfterFirst(id);
            line->Unit = engine::textOf(rs->value(cUnit));
            line->DeliverDocumentItemID = 0;
            line->TaxTypeID = static_cast<std::int16_t>(engine::toNumber(engine::getValue(rs->value(cTaxType))));
            line->TaxPerc = engine::toNumber(engine::getValue(rs->value(cTax)));
            line->MatrixKey1 = engine::textOf(rs->value(cKey1));
            line->MatrixKey2 = engine::textOf(rs->value(cKey2));
        } else {
            line->DeliverDocumentItemID = numberAfterFirst(id);
            line->ProductID = 0;
        }
        line->ProductKey = engine::textOf(rs->value(cProductKey));
        if (line->ProductID > 0 && facts.SupplierID > 0) {
            const auto found = keys.find(line->ProductID);
            // A product the supplier has no key for gets an empty one.
            line->ProductSupplierKey = found == keys.end() ? std::string() : found->second;
        }
        line->Description = engine::textOf(rs->value(cProduct));
        line->ApplyGlobalDiscount = true;
        // With no header depot the line keeps the depot it was created with.
        if (facts.DepotID > 0) line->DepotID = facts.DepotID;
    }
    return true;
}

}  // namespace editor
