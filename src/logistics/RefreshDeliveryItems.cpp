/*
 * Rebuilds a collection of deliverable items in two passes. The first merges the lines that must
 * be delivered into items by key, summing the ordered quantities, with a kit line split into its
 * components. The second adds the quantities read from the delivery view to the items it finds
 * under the same key. Both passes build their keys through deliveryKey, so the key format is the
 * link between ordered and delivered amounts. The line pass has to run first, because the second
 * one updates items and does not create them.
 */
#include "logistics/RefreshDeliveryItems.h"

#include <exception>
#include <memory>

#include "logistics/clsDeliverItems.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

constexpr std::int32_t kKitProductType = engine::productType::kKit;

std::string text(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }
double number(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)); }

// The item under key, added with the line's id when the collection has none yet.
std::shared_ptr<clsDeliverItem> itemFor(clsDeliverItems& items, std::string key, std::int32_t DocumentItemID) {
    if (auto found = items.item(key)) return found;
    auto added = items.Add(key);
    // Set only on creation: when several lines share a key, the item keeps the id of the first.
    added->DocumentItemID = DocumentItemID;
    return added;
}

// Quantities add up per component, while the other fields are overwritten, so the last line that
// reaches a component decides its price, tax and depot. Three kits holding 2 of product 7 add 6 to
// item "P7", and a plain line of product 7 without matrix keys lands in that same item.
void addKit(engine::Engine& eng, const model::clsDocumentItem& line, clsDeliverItems& items) {
    engine::DataLayer& db = eng.db();
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT ComponentProductID, Quantity, Description, Unit FROM "
                                                 "orgProductComponent WHERE ProductID=?",
                                                 {rt::Variant(line.ProductID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        const auto component = static_cast<std::int32_t>(number(rs->value("ComponentProductID")));
        auto item = itemFor(items, deliveryKey("P" + std::to_string(component), {}, {}), line.DocumentItemID);
        item->Quantity += number(rs->value("Quantity")) * line.Quantity;
        item->Description = text(rs->value("Description"));
        item->ProductID = component;
        item->Unit = rt::CStr(engine::getValue(rs->value("Unit")));
        item->DiscountPerc = line.DiscountPerc;
        item->TaxTypeID = line.TaxTypeID;
        item->TaxPerc = line.TaxPerc;
        item->ApplyGlobalDiscount = line.ApplyGlobalDiscount ? -1 : 0;
        item->IsConsigned = line.IsConsigned;
        item->ProductKey = line.ProductKey;
        item->MatrixKey1 = line.MatrixKey1;
        item->MatrixKey2 = line.MatrixKey2;
        item->DepotID = line.DepotID;
        // The kit's price and cost are split by the factor the engine gives for this component:
        // 0.25 turns a UnitPrice of 100 into 25.
        const double factor = eng.GetProportionalAmountPerc(line.ProductID, component);
        item->UnitPrice = line.UnitPrice * factor;
        item->CostPrice = line.CostPrice * factor;
    }
}

void addLine(const model::clsDocumentItem& line, clsDeliverItems& items) {
    const bool withProduct = line.ProductID != 0;
    // A line without a product is keyed by its own Key less the first two characters: "ID15" gives
    // "I15". A Key of two characters or fewer leaves just "I".
    const std::string base =
        withProduct ? "P" + std::to_string(line.ProductID) : "I" + (line.Key.size() > 2 ? line.Key.substr(2) : "");
    auto item = itemFor(items, deliveryKey(base, line.MatrixKey1, line.MatrixKey2), line.DocumentItemID);
    item->Quantity += line.Quantity;
    item->Description = line.Description;
    item->Unit = line.Unit;
    if (withProduct) item->ProductID = line.ProductID;
    item->DiscountPerc = line.DiscountPerc;
    item->TaxTypeID = line.TaxTypeID;
    item->TaxPerc = line.TaxPerc;
    item->ApplyGlobalDiscount = line.ApplyGlobalDiscount ? -1 : 0;
    item->UnitPrice = line.UnitPrice;
    item->CostPrice = line.CostPrice;
    item->IsConsigned = line.IsConsigned;
    item->ProductKey = line.ProductKey;
    item->ProductSupplierKey = line.ProductSupplierKey;
    item->MatrixKey1 = line.MatrixKey1;
    item->MatrixKey2 = line.MatrixKey2;
    item->DepotID = line.DepotID;
}

// The view's ID has to have the form of a key base, such as "P7", for its rows to match. A row
// whose key has no item is passed over, and several rows of one key add up.
void addDelivered(engine::DataLayer& db, std::int32_t DocumentID, clsDeliverItems& items) {
    model::RecordsetGuard rs{
        db, db.GetRecordsetWithParameter("SELECT QtyDelivered, ID, MatrixKey1, MatrixKey2 FROM "
                                         "[vwQTVProductsToDeliver-DocumentID] [#Parameter] GROUP BY QtyDelivered, "
                                         "ID, MatrixKey1, MatrixKey2",
                                         rt::Variant(DocumentID))};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        const std::string key =
            deliveryKey(text(rs->value("ID")), text(rs->value("MatrixKey1")), text(rs->value("MatrixKey2")));
        if (auto item = items.item(key)) item->QtyDelivered += number(rs->value("QtyDelivered"));
    }
}

}  // namespace

std::string deliveryKey(std::string_view base, std::string_view MatrixKey1, std::string_view MatrixKey2) {
    std::string key(base);
    // Both separators are written as soon as either key is present, so an empty first key still
    // holds its place: "P7" with only a second key "R" gives "P7||R".
    if (!MatrixKey1.empty() || !MatrixKey2.empty()) {
        key += '|';
        key += MatrixKey1;
        key += '|';
        key += MatrixKey2;
    }
    return key;
}

void RefreshDeliveryItems(std::int32_t DocumentID, const model::clsDocumentItems& Items,
                          clsDeliverItems& DeliverItems) {
    try {
        // Cleared before the engine or the database is used, so a failure leaves a partial new
        // list and not the items of an earlier call.
        DeliverItems.Clear();
        engine::Engine& eng = model::currentEngine();
        for (const auto& line : Items) {
            if (!line->MustBeDelivered) continue;
            const bool kit =
                line->ProductID != 0 && rt::CLng(eng.Dlookupvalue("ProductTypeID", "orgProduct", "ProductID=?",
                                                                  {rt::Variant(line->ProductID)})) == kKitProductType;
            if (kit)
                addKit(eng, *line, DeliverItems);
            else
                addLine(*line, DeliverItems);
        }
        if (DocumentID < 1) return;
        addDelivered(eng.db(), DocumentID, DeliverItems);
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), "RefreshDeliveryItems");
    }
}

}  // namespace logistics
