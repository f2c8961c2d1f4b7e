/*
 * Averages a product's stock entry costs by quantity, then pushes that average onto the lines that
 * took the product out. The out-lines are first read into memory, then compared one by one. A line
 * whose cost is off gets a new cost, its kardex rows get the average, and its document is queued
 * once per user. All of it sits in one transaction, so an exception on the way undoes every
 * update.
 */
#include "platform/engine/CostPrice.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/AmountDecimals.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LineAmounts.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace engine {

namespace {

// An absolute difference in the document's currency. Costs are stored unrounded, so a repeated run
// with the same average finds its own results within this margin and skips them.
constexpr double kCostTolerance = 0.0001;

// A line copied out of the recordset, so that the updates run after the reading has ended.
struct OutLine {
    std::int32_t itemID = 0;
    std::int32_t documentID = 0;
    double quantity = 0;
    double costPrice = 0;
    double rate = 1;
    std::string unit;
};

}  // namespace

double getCostPrice(Engine& engine, std::int32_t productID) {
    DataLayer& db = engine.db();
    const rt::Variant product(productID);
    Transaction tx(db);

    double average = 0;
    {
        RecordsetRef rs = db.GetRecordset(
            "SELECT Sum(k.Quantity * k.UnitCost), Sum(k.Quantity) FROM orgProductKardex AS k INNER JOIN docDocument AS "
            "d "
            "ON d.DocumentID = k.DocumentID WHERE k.ProductID=? AND k.Quantity > 0 AND k.UnitCost > 0 AND "
            "k.Cancelled = 0 AND d.DeletedOn Is Null",
            {product});
        const double amount = toNumber(rs->value(0));
        const double quantity = toNumber(rs->value(1));
        // With no counting entries both sums are Null and the quantity is taken as 0, which leads
        // to the stored price. Otherwise 10 units at 5 and 30 at 7 give 260 / 40 = 6.5.
        if (std::fabs(quantity) > 1e-9)
            average = amount / quantity;
        else
            average = toNumber(db.ExecuteScalar("SELECT CostPrice FROM orgProduct WHERE ProductID=?", {product}));
    }

    // The lines that took the product out of stock, in documents that count.
    std::vector<OutLine> lines;
    {
        // DISTINCT because a line can have several kardex rows and must be handled once.
        RecordsetRef rs = db.GetRecordset(
            "SELECT DISTINCT i.DocumentItemID, i.DocumentID, i.Quantity, i.CostPrice, d.Rate, i.Unit "
            "FROM (orgProductKardex AS k INNER JOIN docDocumentItem AS i ON i.DocumentItemID = k.DocumentItemID) "
            "INNER JOIN docDocument AS d ON d.DocumentID = i.DocumentID "
            "WHERE k.ProductID=? AND i.ProductID=? AND k.Quantity < 0 AND k.Cancelled = 0 AND i.DeletedOn Is Null "
            "AND d.DeletedOn Is Null AND d.CancelledOn Is Null ORDER BY i.DocumentID, i.DocumentItemID",
            {product, product});
        for (; !rs->eof(); rs->MoveNext()) {
            OutLine l;
            l.itemID = toId(rs->value(0));
            l.documentID = toId(rs->value(1));
            l.quantity = toNumber(rs->value(2));
            l.costPrice = toNumber(rs->value(3));
            l.rate = toNumber(rs->value(4));
            // The rate divides the cost below, so zero or less becomes 1.
            if (l.rate <= 0) l.rate = 1;
            const rt::Variant unit = rs->value(5);
            l.unit = unit.isNull() ? std::string() : rt::CStr(unit);
            lines.push_back(std::move(l));
        }
    }

    const rt::Variant user(engine.UserID());
    const int decimals = costDecimals(engine);
    for (const OutLine& l : lines) {
        const double factor = productUnitFactor(db, productID, l.unit);
        // From base unit and national currency to the line's own: average 6.5, factor 12 and rate
        // 20 give 3.9.
        const double cost = average * factor / l.rate;
        // Skipping here also keeps a document without changed lines out of the work table.
        if (std::fabs(cost - l.costPrice) <= kCostTolerance) continue;
        const rt::Variant item(l.itemID);
        const rt::Variant document(l.documentID);
        db.ExecuteNonQuery("UPDATE docDocumentItem SET CostPrice=?, TotalCost=? WHERE DocumentItemID=?",
                           {rt::Variant(cost), rt::Variant(lineCost(l.quantity, cost, decimals)), item});
        // The kardex takes the plain average, without unit factor or rate.
        db.ExecuteNonQuery(
            "UPDATE orgProductKardex SET UnitCost=? WHERE DocumentItemID=? AND ProductID=? AND Quantity < 0",
            {rt::Variant(average), item, product});
        // Another changed line or an earlier run may have queued the document; that row stays as
        // it is.
        if (rt::CLng(db.ExecuteScalar("SELECT Count(*) FROM docRecalcCostPriceTMP WHERE UserID=? AND DocumentID=?",
                                      {user, document})) > 0)
            continue;
        const bool voucher =
            rt::CLng(db.ExecuteScalar("SELECT Count(*) FROM accPoliza WHERE DocumentID=? AND DeletedOn Is Null",
                                      {document})) > 0;
        db.ExecuteNonQuery("INSERT INTO docRecalcCostPriceTMP (UserID, DocumentID, Poliza) VALUES (?, ?, ?)",
                           {user, document, rt::Variant(std::int32_t{voucher ? 1 : 0})});
    }
    tx.commit();
    return getValue(rt::Variant(average), 6);
}

}  // namespace engine
