/*
 * Builds two sets of sums for one direction of a document, rack quantities per product and live
 * line quantities per product group, and then compares them in memory. The rack sums sit in a map
 * looked up by product, so a line group whose product has no rack row counts as 0 placed. The
 * comparison gathers flags over the groups, and the order of the final tests turns them into a
 * single status.
 */
#include "logistics/GetRackStatus.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

// The sums are compared as doubles, where 0.1 + 0.2 is not exactly 0.3, so differences up to this
// size count as equal.
constexpr double kRackStatusTolerance = 1e-6;

}  // namespace

std::int16_t GetRackStatus(std::int32_t DocumentID, std::int16_t Sign) {
    engine::DataLayer& db = model::dataLayer();
    const bool outgoing = Sign == -1;
    const rt::Variant id(DocumentID);

    // The direction's rack rows, summed per product (rows of products the catalogue lacks are
    // not rows of the document's rack list).
    std::map<std::int32_t, double> onRacks;
    {
        std::string sql =
            "SELECT docDocumentRack.ProductID, Sum(docDocumentRack.Quantity) AS Qty FROM docDocumentRack"
            " INNER JOIN orgProduct ON docDocumentRack.ProductID = orgProduct.ProductID"
            " WHERE docDocumentRack.DocumentID = ?";
        sql += Sign < 0 ? " AND docDocumentRack.Quantity < 0" : " AND docDocumentRack.Quantity > 0";
        sql += " GROUP BY docDocumentRack.ProductID";
        model::RecordsetGuard rs{db, db.GetRecordset(sql, {id})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext())
            onRacks[rt::CLng(engine::getValue(rs->value("ProductID")))] += rt::CDbl(engine::getValue(rs->value("Qty")));
    }

    // The products of the direction: live lines grouped by product, key and description.
    struct Product {
        std::int32_t id = 0;
        double quantity = 0;
    };
    std::vector<Product> products;
    {
        std::string sql =
            "SELECT ProductID, Sum(Quantity) AS Qty FROM docDocumentItem WHERE DocumentID = ? AND DeletedOn Is Null"
            " GROUP BY ProductID, ProductKey, Description";
        // Here the sign is judged on the group's sum, whereas rack rows are filtered one by one:
        // lines of 5 and -2 with the same product, key and description count as 3 incoming and as
        // nothing outgoing.
        sql += outgoing ? " HAVING Sum(Quantity) < 0" : " HAVING Sum(Quantity) > 0";
        model::RecordsetGuard rs{db, db.GetRecordset(sql, {id})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext())
            products.push_back(
                {rt::CLng(engine::getValue(rs->value("ProductID"))), rt::CDbl(engine::getValue(rs->value("Qty")))});
    }

    // A rack product without a line group in this direction settles the answer before any quantity
    // is compared.
    for (const auto& [productID, quantity] : onRacks) {
        (void)quantity;
        bool known = false;
        for (const Product& p : products) known = known || p.id == productID;
        if (!known) return 4;
    }
    bool anything = false;
    bool over = false;
    bool shortOf = false;
    for (const Product& p : products) {
        const auto it = onRacks.find(p.id);
        const double placed = it == onRacks.end() ? 0.0 : it->second;
        if (std::fabs(placed) > kRackStatusTolerance) anything = true;
        if (placed > p.quantity + kRackStatusTolerance) over = true;
        if (placed < p.quantity - kRackStatusTolerance) shortOf = true;
    }
    // Must come first: with nothing placed, an incoming line of 5 has also set shortOf and would
    // answer 2.
    if (!anything) return 3;
    // A shortage outranks an excess: incoming lines of 5 and 3 against racks of 7 and 1 set both
    // flags and give 2.
    if (shortOf) return 2;
    if (over) return 4;
    return 1;
}

}  // namespace logistics
