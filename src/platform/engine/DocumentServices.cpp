/*
 * Derives a document's stock movements, paid amounts and delivery status from its stored rows, and
 * answers how much of a product is on hand. The functions that refresh a document recompute from
 * what the database holds at that moment, so they have to run after its lines, payments or dates
 * are saved. The stock questions read the kardex through views, in batches for many products at
 * once, and treat a kit through its components. Both sides share one unit conversion, which
 * relates the unit of a line or a question to the product's base unit.
 */
#include "platform/engine/DocumentServices.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TextCollation.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/SameAmount.h"
#include "runtime/Text.h"

namespace engine {

namespace {

// Null and Empty are tested first, so only a real value is turned into text; text made of spaces
// counts as blank too.
bool isBlank(const rt::Variant& v) { return v.isNull() || v.isEmpty() || rt::Trim(rt::CStr(v)).empty(); }

rt::Variant nowStamp() { return rt::Variant(rt::isoDateTime(rt::Now())); }

// Kit products are counted through their components.
constexpr std::int32_t kKitProductType = productType::kKit;
constexpr std::int32_t kInventoryCount = documentType::kInventoryCount;
// These two are compared with DocRecipientID in affectStock: 3 makes DepotIDFrom, when set, the
// depot of every line; 4 makes the document a transfer.
constexpr std::int32_t kOneDepot = 3;
constexpr std::int32_t kTwoDepots = 4;

// One kardex row before it is written.
struct Movement {
    std::int32_t itemID = 0;
    std::int32_t productID = 0;
    std::int32_t depotID = 0;
    // Kept as variants, so the line's keys go into the kardex as they were read, without a trip
    // through text.
    rt::Variant matrixKey1;
    rt::Variant matrixKey2;
    double quantity = 0;  // signed, in base units
    double unitCost = 0;  // national currency per base unit
};

// Remembers the factors already read, so a document with many lines of the same product and unit
// queries each pair once. It lives for one affectStock call; a conversion edited during that call
// would not be noticed.
class UnitFactors {
public:
    explicit UnitFactors(DataLayer& db) : db_(db) {}
    double of(std::int32_t productID, const std::string& unit) {
        // The unit is lower-cased in the key, so "Box" and "BOX" share one entry.
        auto key = std::make_pair(productID, rt::LCase(unit));
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
        const double f = productUnitFactor(db_, productID, unit);
        cache_.emplace(std::move(key), f);
        return f;
    }

private:
    DataLayer& db_;
    std::map<std::pair<std::int32_t, std::string>, double> cache_;
};

struct Component {
    std::int32_t productID = 0;
    double quantity = 0;  // base units of the component per kit
};

// Reads a kit's parts with each quantity already in the component's own base unit: 2 boxes of 12
// pieces become 24. Only one level is read; the components of a component are not looked up.
std::vector<Component> kitComponents(DataLayer& db, UnitFactors& factors, std::int32_t kitID) {
    std::vector<Component> out;
    RecordsetRef rs = db.GetRecordset(
        "SELECT ComponentProductID, Quantity, Unit FROM orgProductComponent WHERE ProductID=?", {rt::Variant(kitID)});
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t component = toId(rs->value(0));
        // A row that names no product cannot move stock, so it is left out.
        if (component <= 0) continue;
        const std::string unit = isBlank(rs->value(2)) ? std::string() : rt::CStr(rs->value(2));
        out.push_back({component, toNumber(rs->value(1)) * factors.of(component, unit)});
    }
    return out;
}

}  // namespace

std::int16_t statusPaid(double total, double paid) {
    if (rt::sameCents(paid, 0)) return rt::sameCents(total, 0) ? 1 : 3;
    // The extra 1e-9 absorbs binary rounding: 100 - 99.99 comes out slightly above 0.01 and would
    // otherwise miss the tolerance.
    if (std::fabs(total - paid) <= 0.01 + 1e-9) return 1;
    // Absolute values let negative documents follow the same rule: a total of -100 with -120 paid
    // is 20 over, so it gives 4.
    if (std::fabs(paid) - std::fabs(total) > 0.01 + 1e-9) return 4;
    return 2;
}

// Adding 0.0 turns a negative zero left by the rounding into a plain zero, so "-0" is never
// stored.
double storedPaid(double paid) { return roundValue(paid, 2) + 0.0; }

// Subtracts the paid amount as it is stored, not the raw one, so the columns agree with each
// other: a total of 100 with 33.333 paid stores 33.33 and 66.67.
double storedBalance(double total, double paid) { return roundValue(total - storedPaid(paid), 2) + 0.0; }

namespace {

// A unit as the stock look-ups read it: trimmed, "0" standing for none.
std::string stockUnit(std::string_view unit) {
    std::string u = rt::Trim(std::string(unit));
    return u == "0" ? std::string() : u;
}

// Base units in one `unit` (not empty) of a product whose base unit is `base`.
double conversionFactor(DataLayer& db, std::int32_t productID, const rt::Variant& base, const std::string& unit) {
    // Without a base unit there is nothing to convert to, so the quantity is taken as it stands.
    if (isBlank(base)) return 1;
    const std::string baseUnit = rt::CStr(base);
    if (rt::iequals(baseUnit, unit)) return 1;
    // The product's own row wins over a generic one (ProductID 0 or Null).
    RecordsetRef rs = db.GetRecordset(
        "SELECT Unit1, UnitQty1, UnitQty2 FROM orgProductUnitConversion WHERE (ProductID=? OR ProductID Is Null OR "
        "ProductID=0) AND ((Unit1=? AND Unit2=?) OR (Unit2=? AND Unit1=?)) ORDER BY ProductID DESC",
        {rt::Variant(productID), rt::Variant(unit), rt::Variant(baseUnit), rt::Variant(unit), rt::Variant(baseUnit)});
    // A pair of units with no conversion row counts one to one; no error is raised.
    if (rs->eof()) return 1;
    const double q1 = toNumber(rs->value(1));
    const double q2 = toNumber(rs->value(2));
    // The row may hold the pair in either order, and the factor is the base quantity over the
    // unit's quantity. For a box of 12 pieces, both (Box, 1, 12) and (Piece, 12, 1) give 12 / 1 =
    // 12.
    const bool unitFirst = rt::iequals(rt::CStr(rs->value(0)), unit);
    const double num = unitFirst ? q2 : q1;
    const double den = unitFirst ? q1 : q2;
    // A zero or negative quantity in the row falls back to 1. The factor is therefore positive,
    // which affectStock and productStocks rely on when they divide by it.
    if (den == 0 || num <= 0 || den < 0) return 1;
    return num / den;
}

// What the batched look-ups need of each product.
struct StockProduct {
    bool kit = false;
    rt::Variant baseUnit;
    rt::Variant kitQuantity;  // the kit's scarcest component, Null when nothing is found
    struct Cell {
        std::string key1, key2;
        double quantity = 0;
    };
    std::vector<Cell> cells;  // the kardex movements of a plain product in the depot (all depots for 0)
};

// Collects everything the keys need in a few batched reads: first the type and base unit, then the
// kits' quantities and the plain products' movements. The result has one entry per distinct
// positive product; a product missing from orgProduct keeps the defaults and is treated as a plain
// one without a base unit.
std::unordered_map<std::int32_t, StockProduct> stockProducts(DataLayer& db, std::int32_t depotID,
                                                             const std::vector<StockKey>& keys,
                                                             const StockProductFactsMap* known) {
    std::unordered_map<std::int32_t, StockProduct> products;
    std::vector<std::int32_t> ids;  // the products whose type and unit are still to read
    for (const StockKey& k : keys) {
        // try_emplace reports false for a product already seen, so a key list that repeats a
        // product under other matrix keys still reads it once.
        if (k.productID <= 0 || !products.try_emplace(k.productID).second) continue;
        // Without known facts the iterator is only a placeholder; the test of `known` on the next
        // line keeps it from being used.
        const auto fact = known ? known->find(k.productID) : StockProductFactsMap::const_iterator{};
        if (known && fact != known->end()) {
            StockProduct& p = products[k.productID];
            p.kit = fact->second.productTypeID == kKitProductType;
            p.baseUnit = fact->second.unit;
        } else {
            ids.push_back(k.productID);
        }
    }
    eachRowOfIds(db, "SELECT ProductID, ProductTypeID, Unit FROM orgProduct WHERE ProductID IN ", ids, "", {},
                 [&](Recordset& rs) {
                     StockProduct& p = products[toId(rs.value(0))];
                     p.kit = toNumber(rs.value(1)) == kKitProductType;
                     p.baseUnit = rs.value(2);
                 });
    // The split needs every type to be filled in, so it comes after both the known facts and the
    // read of orgProduct.
    std::vector<std::int32_t> kits, plain;
    for (const auto& [id, product] : products) (product.kit ? kits : plain).push_back(id);
    // The parameter and the criterion below must appear together: the text has a placeholder
    // exactly when the list has a value. A depot of 0 or less asks for all depots.
    const Params depot = depotID > 0 ? Params{rt::Variant(depotID)} : Params{};
    const std::string depotCriteria = depotID > 0 ? " AND DepotID=?" : "";
    eachRowOfIds(db, "SELECT ProductID, Min(QtyPresent) FROM vwQTVProductComponentsAvailable WHERE ProductID IN ", kits,
                 depotCriteria + " GROUP BY ProductID", depot,
                 [&](Recordset& rs) { products[toId(rs.value(0))].kitQuantity = rs.value(1); });
    // The movements themselves rather than the quantity list, whose available column costs a
    // look-up of the orders per cell: the cells add the same movements up, in the kardex index's
    // order, the same in every batch.
    eachRowOfIds(
        db, "SELECT ProductID, MatrixKey1, MatrixKey2, Quantity FROM vwQTVProductKardex WHERE ProductID IN ", plain,
        depotCriteria + " ORDER BY ProductID, DepotID", depot, [&](Recordset& rs) {
            const rt::Variant quantity = rs.value(3);
            // No cell is added either, so a product with nothing but Null quantities ends as "not
            // found" and not as 0.
            if (quantity.isNull()) return;  // adds nothing, as in a sum
            products[toId(rs.value(0))].cells.push_back({textOf(rs.value(1)), textOf(rs.value(2)), toNumber(quantity)});
        });
    return products;
}

// An empty wanted key matches any cell, so leaving out both keys sums the whole product, and
// leaving out one sums across it.
bool sameKey(const std::string& wanted, const std::string& key) {
    return wanted.empty() || compareText(wanted, key) == 0;
}

// The sum of the cells a key asks for (the kardex quantities are real numbers, and so is their sum);
// Empty when no cell matches.
rt::Variant quantityOf(const StockProduct& product, const StockKey& key) {
    // A kit has a single quantity for the whole product, so the matrix keys are not applied to it.
    if (product.kit) return product.kitQuantity.isNull() ? rt::Variant() : getValue(product.kitQuantity);
    // Tells "no movements" from "movements that cancel out": +5 and -5 give 0, while no matching
    // cell gives Empty.
    bool found = false;
    double sum = 0;
    for (const auto& cell : product.cells) {
        if (!sameKey(key.matrixKey1, cell.key1) || !sameKey(key.matrixKey2, cell.key2)) continue;
        found = true;
        sum += cell.quantity;
    }
    return found ? rt::Variant(sum) : rt::Variant();
}

}  // namespace

// How many base units one `unit` holds. No unit, the unit "0" or no product gives 1, without a
// query.
double productUnitFactor(DataLayer& db, std::int32_t productID, std::string_view unit) {
    const std::string u = stockUnit(unit);
    if (u.empty() || productID <= 0) return 1;
    return conversionFactor(db, productID, db.DLookup("Unit", "orgProduct", "ProductID=?", {rt::Variant(productID)}),
                            u);
}

// Answers in the order of the keys, one value for each, in base units: the unit in a key is not
// read here. A key without a valid product gets Empty, which keeps the positions aligned.
std::vector<rt::Variant> productQuantitiesPresent(DataLayer& db, std::int32_t depotID,
                                                  const std::vector<StockKey>& keys) {
    const auto products = stockProducts(db, depotID, keys, nullptr);
    std::vector<rt::Variant> out;
    out.reserve(keys.size());
    for (const StockKey& k : keys) {
        const auto it = products.find(k.productID);
        out.push_back(it == products.end() ? rt::Variant() : quantityOf(it->second, k));
    }
    return out;
}

// A batch of one; the batch returns a value for every key, so front() has something to read.
rt::Variant productQuantityPresent(DataLayer& db, std::int32_t productID, std::int32_t depotID,
                                   std::string_view matrixKey1, std::string_view matrixKey2) {
    return productQuantitiesPresent(db, depotID, {{productID, {}, std::string(matrixKey1), std::string(matrixKey2)}})
        .front();
}

// The single-product form of productStocks; a missing product answers 0 before anything is
// queried.
double productStock(DataLayer& db, std::int32_t productID, std::int32_t depotID, std::string_view unit,
                    std::string_view matrixKey1, std::string_view matrixKey2) {
    if (productID <= 0) return 0;
    return productStocks(db, depotID,
                         {{productID, std::string(unit), std::string(matrixKey1), std::string(matrixKey2)}})
        .front();
}

// Like productQuantitiesPresent, but as plain numbers in the unit each key asks for, 0 for a key
// without a product. The stock is kept in base units, so it is divided by the factor: 24 pieces
// asked for in boxes of 12 give 2.
std::vector<double> productStocks(DataLayer& db, std::int32_t depotID, const std::vector<StockKey>& keys,
                                  const StockProductFactsMap* known) {
    const auto products = stockProducts(db, depotID, keys, known);
    std::map<std::pair<std::int32_t, std::string>, double> factors;  // each product and unit once
    std::vector<double> out;
    out.reserve(keys.size());
    for (const StockKey& k : keys) {
        const auto it = products.find(k.productID);
        if (k.productID <= 0 || it == products.end()) {
            out.push_back(0);
            continue;
        }
        const std::string u = stockUnit(k.unit);
        if (u.empty()) {  // the base unit
            out.push_back(toNumber(quantityOf(it->second, k)));
            continue;
        }
        // Uses the base unit already loaded with the product, so a new product and unit pair costs
        // at most the conversion query, not another look-up of orgProduct.
        auto factor = factors.find({k.productID, rt::LCase(u)});
        if (factor == factors.end())
            factor = factors
                         .emplace(std::make_pair(k.productID, rt::LCase(u)),
                                  conversionFactor(db, k.productID, it->second.baseUnit, u))
                         .first;
        out.push_back(toNumber(quantityOf(it->second, k)) / factor->second);
    }
    return out;
}

// Rebuilds the document's kardex rows from nothing instead of adjusting them, so calling it again
// after any edit does not count the stock twice. A deleted document ends with no rows; a cancelled
// one keeps its rows, flagged as cancelled.
void affectStock(Engine& engine, std::int32_t documentID) {
    if (documentID <= 0) return;
    DataLayer& db = engine.db();
    const rt::Variant id(documentID);
    // Other transactions are opened within this one by updateStatusDelivery, and this one runs
    // within that of deletedCancelAutogeneratedDocuments, so these functions depend on
    // transactions that nest.
    Transaction tx(db);
    // Comes before the document is read, so the old rows also go when the document turns out to be
    // missing or deleted.
    db.ExecuteNonQuery("DELETE FROM orgProductKardex WHERE DocumentID=?", {id});

    RecordsetRef doc = db.GetRecordset(
        "SELECT ModuleID, DocumentTypeID, DocRecipientID, DepotID, DepotIDFrom, DepotIDTo, DateDocument, Rate, "
        "DiscountGlobalPerc, CancelledOn, DeletedOn, SourceDocumentID FROM docDocument WHERE DocumentID=?",
        {id});
    if (doc->eof()) {
        // Committed although there is no document, so that the removal of its leftover rows
        // stands.
        tx.commit();
        return;
    }
    const std::int32_t moduleID = toId(doc->value("ModuleID"));
    const std::int32_t documentTypeID = toId(doc->value("DocumentTypeID"));
    const std::int32_t recipientID = toId(doc->value("DocRecipientID"));
    const std::int32_t documentDepot = toId(doc->value("DepotID"));
    const std::int32_t depotFrom = toId(doc->value("DepotIDFrom"));
    const std::int32_t depotTo = toId(doc->value("DepotIDTo"));
    const rt::Variant date = doc->value("DateDocument");
    double rate = toNumber(doc->value("Rate"));
    // A missing or non-positive rate would make the costs zero or negative, so it counts as 1.
    if (rate <= 0) rate = 1;
    const double globalDiscount = toNumber(doc->value("DiscountGlobalPerc"));
    const bool cancelled = !doc->value("CancelledOn").isNull();
    const bool live = doc->value("DeletedOn").isNull();
    const std::int32_t sourceID = toId(doc->value("SourceDocumentID"));

    // 0: no stock; 1 or -1: every line in or out; 2: a count, lines carry their own sign;
    // 4: out of one depot and into another.
    int sign = 0;
    // Transfers and counts are carried by these two flags; `sign` itself only takes the values 0,
    // 1 and -1.
    bool transfer = false;
    bool count = false;
    if (live) {
        const int s = static_cast<int>(toNumber(rt::Variant(engine.GetModuleParameter(moduleID, "StockAffectation"))));
        // The order of these tests matters: a count is recognised by its document type and a
        // transfer by its recipient, both before the module's own setting is considered. The 1
        // given to a count only opens the block below, as its lines bring their own sign.
        if (documentTypeID == kInventoryCount) {
            count = true;
            sign = 1;
        } else if (recipientID == kTwoDepots) {
            transfer = depotTo > 0;  // a transfer without a destination moves nothing
        } else if (s == 1 || s == 3) {
            sign = 1;
        } else if (s == -1 || s == -3) {
            sign = -1;
        }
    }

    if (sign != 0 || transfer) {
        UnitFactors factors(db);
        std::map<std::int32_t, std::vector<Component>> kits;
        std::vector<Movement> rows;
        // The left join keeps lines whose product is no longer in orgProduct; they are handled as
        // plain products. Deleted lines and lines without a product move nothing.
        RecordsetRef lines = db.GetRecordset(
            "SELECT i.DocumentItemID, i.ProductID, i.Quantity, i.Unit, i.DepotID, i.MatrixKey1, i.MatrixKey2, "
            "i.CostPrice, i.UnitPrice, i.DiscountPerc, p.ProductTypeID FROM docDocumentItem AS i LEFT JOIN orgProduct "
            "AS p ON p.ProductID = i.ProductID WHERE i.DocumentID=? AND i.DeletedOn Is Null AND i.ProductID > 0 "
            "ORDER BY i.LineNumber, i.DocumentItemID",
            {id});
        for (; !lines->eof(); lines->MoveNext()) {
            const std::int32_t productID = toId(lines->value("ProductID"));
            const std::string unit = isBlank(lines->value("Unit")) ? std::string() : rt::CStr(lines->value("Unit"));
            const double u = factors.of(productID, unit);
            // Quantities are multiplied by the factor and costs divided by it, so the value of the
            // line is unchanged: 3 boxes of 12 at 120 each become 36 pieces at 10.
            const double baseQuantity = toNumber(lines->value("Quantity")) * u;
            const std::int32_t lineDepot = toId(lines->value("DepotID"));
            const double outCost = toNumber(lines->value("CostPrice")) * rate / u;
            // Stock coming in is valued at the price after both discounts, which are fractions:
            // 200 a box with 0.1 on the line and 0.05 overall is 200 * 0.9 * 0.95 = 171, or 14.25
            // for each of 12 pieces.
            const double inCost = toNumber(lines->value("UnitPrice")) * (1 - toNumber(lines->value("DiscountPerc"))) *
                                  (1 - globalDiscount) * rate / u;

            Movement m;
            m.itemID = toId(lines->value("DocumentItemID"));
            m.productID = productID;
            m.matrixKey1 = lines->value("MatrixKey1");
            m.matrixKey2 = lines->value("MatrixKey2");
            // A document whose party is a depot (a count, an entrance, a withdrawal) moves the stock
            // of that depot, as a transfer moves its two: a count's difference is worked out there.
            const std::int32_t depot = recipientID == kOneDepot && depotFrom > 0 ? depotFrom
                                       : lineDepot > 0                           ? lineDepot
                                                                                 : documentDepot;

            // The line's movements before any kit is opened up: two for a transfer, one otherwise.
            std::vector<Movement> parts;
            auto add = [&](double quantity, std::int32_t depotID, double unitCost) {
                Movement r = m;
                r.quantity = quantity;
                r.depotID = depotID;
                r.unitCost = unitCost;
                parts.push_back(r);
            };
            if (transfer) {
                // Without an origin on the document, the stock leaves the depot chosen above for
                // the line.
                add(-baseQuantity, depotFrom > 0 ? depotFrom : depot, outCost);
                add(baseQuantity, depotTo, inCost);
            } else if (count) {
                // The line holds a difference: a shortage (negative) leaves at the cost price, a
                // surplus enters at the discounted unit price.
                add(baseQuantity, depot, baseQuantity < 0 ? outCost : inCost);
            } else {
                // The cost follows the document's direction and not the line's: a negative
                // quantity on an outgoing document puts stock back, still at the cost price.
                add(sign * baseQuantity, depot, sign < 0 ? outCost : inCost);
            }

            if (toId(lines->value("ProductTypeID")) == kKitProductType) {
                auto it = kits.find(productID);
                // The components are read once per kit, however many lines sell it; a kit without
                // components writes no rows.
                if (it == kits.end()) it = kits.emplace(productID, kitComponents(db, factors, productID)).first;
                // The kit itself moves nothing: its components do. Their cost is left to the
                // components' own entries.
                for (const Movement& kitRow : parts)
                    for (const Component& c : it->second) {
                        Movement r = kitRow;
                        r.productID = c.productID;
                        // The sign comes from the kit's own movement: 3 kits going out with 2 of a
                        // component each give -3 * 2 = -6.
                        r.quantity = kitRow.quantity * c.quantity;
                        r.unitCost = 0;
                        rows.push_back(r);
                    }
            } else {
                rows.insert(rows.end(), parts.begin(), parts.end());
            }
        }

        const rt::Variant cancelledFlag(std::int32_t{cancelled ? -1 : 0});
        // Written once all the lines have been read, in line order, with the document's own date
        // on each row.
        for (const Movement& r : rows) {
            db.ExecuteNonQuery(
                "INSERT INTO orgProductKardex (DocumentID, DocumentItemID, ProductID, DepotID, MatrixKey1, MatrixKey2, "
                "Quantity, UnitCost, DateTransaction, Cancelled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {id, rt::Variant(r.itemID), rt::Variant(r.productID), rt::Variant(r.depotID), r.matrixKey1,
                 r.matrixKey2, rt::Variant(r.quantity), rt::Variant(r.unitCost), date, cancelledFlag});
        }
    }

    // The order a delivery or reception came from: its delivery status follows this document.
    if (documentType::deliversAnOrder(documentTypeID) && sourceID > 0) updateStatusDelivery(engine, sourceID);
    // The order's status was refreshed for deleted and cancelled documents as well, since they
    // also change what was delivered; it is committed together with the kardex.
    tx.commit();
}

// Recomputes the paid total, balance and status from the payments view instead of adding to the
// stored figures, so it can be repeated freely. It has to follow any change to the payments or to
// Total.
void updateDocumentPaidInfo(Engine& engine, std::int32_t documentID) {
    if (documentID <= 0) return;
    DataLayer& db = engine.db();
    const rt::Variant id(documentID);
    Transaction tx(db);
    RecordsetRef doc = db.GetRecordset("SELECT Total FROM docDocument WHERE DocumentID=?", {id});
    if (doc->eof()) return;
    const double total = toNumber(doc->value(0));
    // Rounded before the status is worked out, so StatusPaidID is judged on the same figure that
    // is stored in TotalPaid.
    const double paid =
        storedPaid(toNumber(db.ExecuteScalar("SELECT TotalPaid FROM vwQTVDocumentTotalPaid WHERE DocumentID=?", {id})));
    db.ExecuteNonQuery(
        "UPDATE docDocument SET TotalPaid=?, Balance=?, StatusPaidID=? WHERE DocumentID=?",
        {rt::Variant(paid), rt::Variant(storedBalance(total, paid)), rt::Variant(statusPaid(total, paid)), id});
    tx.commit();
}

// Copies the status that the view works out for an order into its stored column; affectStock calls
// it once the delivery's kardex rows are in place.
void updateStatusDelivery(Engine& engine, std::int32_t documentID) {
    if (documentID <= 0) return;
    DataLayer& db = engine.db();
    const rt::Variant id(documentID);
    Transaction tx(db);
    const rt::Variant status =
        engine.Dlookupvalue("StatusDeliveredID", "vwQTVDocumentStatusDelivered", "DocumentID=?", {id});
    db.ExecuteNonQuery("UPDATE docDocument SET StatusDeliveryID=? WHERE DocumentID=?", {rt::Variant(toId(status)), id});
    tx.commit();
}

// Removes the payments of a document or of a financial operation by zeroing them, keeping the rows
// and their former amounts. Returns the documents they belonged to, each once; their paid totals
// are not refreshed here.
std::vector<std::int32_t> softDeletePayments(Engine& engine, PaymentLinksOf owner, std::int32_t id,
                                             std::string_view reason) {
    DataLayer& db = engine.db();
    Transaction tx(db);
    const char* select = owner == PaymentLinksOf::Document
                             ? "SELECT DocumentPaymentID, DocumentID FROM docDocumentPayment WHERE DocumentID=? "
                               "ORDER BY DocumentPaymentID"
                             : "SELECT DocumentPaymentID, DocumentID FROM docDocumentPayment WHERE "
                               "FinancialOperationID=? ORDER BY DocumentPaymentID";
    std::vector<std::int32_t> paymentIDs;
    std::vector<std::int32_t> documents;
    // Payments removed earlier are not filtered out, so they are stamped and logged again; the
    // CASE expressions below protect their kept amounts.
    RecordsetRef rs = db.GetRecordset(select, {rt::Variant(id)});
    for (; !rs->eof(); rs->MoveNext()) {
        paymentIDs.push_back(toId(rs->value(0)));
        const std::int32_t doc = toId(rs->value(1));
        if (doc > 0 && std::find(documents.begin(), documents.end(), doc) == documents.end()) documents.push_back(doc);
    }
    // Taken once, so all the payments removed together carry the same moment.
    const rt::Variant stamp = nowStamp();
    const rt::Variant user(engine.UserID());
    const rt::Variant why{std::string(reason)};
    // In an UPDATE the right-hand sides see the old row, so DeletedAmount can copy Amount in the
    // statement that sets it to 0. An Amount of 50 is kept as 50; on a second removal Amount is 0
    // and the 50 stays.
    for (std::int32_t paymentID : paymentIDs) {
        // Amounts kept from an earlier removal are not overwritten with 0; the first reason stays.
        db.ExecuteNonQuery(
            "UPDATE docDocumentPayment SET "
            "DeletedAmount = CASE WHEN Nz(Amount, 0) <> 0 THEN Amount ELSE DeletedAmount END, "
            "DeletedAmountPaidCurrency = CASE WHEN Nz(AmountPaidCurrency, 0) <> 0 THEN AmountPaidCurrency "
            "ELSE DeletedAmountPaidCurrency END, "
            "DeletedReason = CASE WHEN Nz(DeletedReason, '') = '' THEN ? ELSE DeletedReason END, "
            "Amount = 0, AmountPaidCurrency = 0, DeletedOn = ?, DeletedBy = ? WHERE DocumentPaymentID = ?",
            {why, stamp, user, rt::Variant(paymentID)});
        std::string where = "docDocumentPayment.DocumentPaymentID=" + std::to_string(paymentID);
        if (!reason.empty()) where += " (" + std::string(reason) + ")";
        engine.WriteToTableLog("Delete", where, "BaltrumLib", "Engine", "softDeletePayments");
    }
    tx.commit();
    return documents;
}

// Lets a document take along the order it was made from, when the system created that order: it is
// deleted or cancelled as `deleteCounterpart` says. The link is the document's own
// SourceDocumentID, so that column must still be filled in when this is called.
void deletedCancelAutogeneratedDocuments(Engine& engine, std::int32_t documentID, bool deleteCounterpart) {
    if (documentID <= 0) return;
    DataLayer& db = engine.db();
    Transaction tx(db);
    const std::int32_t counterpart = toId(
        db.ExecuteScalar("SELECT SourceDocumentID FROM docDocument WHERE DocumentID=?", {rt::Variant(documentID)}));
    // A document that names itself as its source is left alone, or it would be treated as its own
    // counterpart.
    if (counterpart <= 0 || counterpart == documentID) return;
    const rt::Variant c(counterpart);
    // Only an order the system made: a user's order that the document came from stays.
    RecordsetRef rs = db.GetRecordset(
        "SELECT CancelledOn FROM docDocument WHERE DocumentID=? AND DeletedOn Is Null AND DocumentTypeID=" +
            engine::idText(engine::documentType::kOrder) +
            " AND "
            "CreatedBy Is Not Null AND CreatedBy=0",
        {c});
    if (rs->eof()) return;
    const rt::Variant user(engine.UserID());
    if (deleteCounterpart) {
        db.ExecuteNonQuery("UPDATE docDocument SET DeletedOn=?, DeletedBy=? WHERE DocumentID=?", {nowStamp(), user, c});
        // The kardex rows are removed directly: a deleted order has none, so there is nothing for
        // affectStock to rebuild.
        db.ExecuteNonQuery("DELETE FROM orgProductKardex WHERE DocumentID=?", {c});
        softDeletePayments(engine, PaymentLinksOf::Document, counterpart, "Engine.DeletedCancelAutogeneratedDocuments");
    } else {
        // An order already cancelled keeps its first date and user.
        if (rs->value(0).isNull())
            db.ExecuteNonQuery("UPDATE docDocument SET CancelledOn=?, CancelledBy=? WHERE DocumentID=?",
                               {nowStamp(), user, c});
        // Runs after the update because it reads CancelledOn again to write the order's rows with
        // the cancelled flag.
        affectStock(engine, counterpart);
    }
    tx.commit();
}

}  // namespace engine
