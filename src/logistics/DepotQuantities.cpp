/*
 * Works out how much of each pending product one depot can supply. depotQuantities walks the
 * product list, reads each product's names, asks presentOf for the stock and builds a row with the
 * pending, present and deliverable amounts; takeAvailable then carries the deliverable amounts
 * back into the list. Rows and products are joined by stockKey, which GenerateDelivery also uses
 * for its stock list, so both sides must build the key the same way. deliveryDepots supplies the
 * depots to choose from.
 */
#include "logistics/DepotQuantities.h"

#include <algorithm>

#include "logistics/GenerateDelivery.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsProducts.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

// A kit's stock is counted from its parts and not from its own row in the quantity view.
constexpr std::int32_t kCountedByComponents = engine::productType::kKit;

std::string textOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }
double numberOf(const rt::Variant& v) { return engine::toNumber(engine::getValue(v)); }

double presentOf(engine::Engine& eng, const model::clsProduct& product, std::int32_t DepotID) {
    engine::DataLayer& db = eng.db();
    const std::int32_t type =
        rt::CLng(eng.Dlookupvalue("ProductTypeID", "orgProduct", "ProductID=?", {rt::Variant(product.ProductID)}));
    if (type == kCountedByComponents) {
        // The scarcest component sets the limit. With 10 present of a part used 2 times and 9 of a
        // part used 3 times, the ratios are 5 and 3, so 3 kits can be made up. The result is not
        // rounded, and the product's matrix keys play no part here.
        const rt::Variant q = db.ExecuteScalar(
            "SELECT Min([vwQTVProductQuantityList].[QtyPresent]/[orgProductComponent].[Quantity]) AS Quantity "
            "FROM (orgProductComponent INNER JOIN orgProduct ON orgProductComponent.ProductID = orgProduct.ProductID) "
            "LEFT JOIN vwQTVProductQuantityList ON orgProductComponent.ComponentProductID = "
            "vwQTVProductQuantityList.ProductID WHERE orgProduct.ProductID=? AND orgProduct.ProductTypeID=" +
                engine::idText(kCountedByComponents) +
                " AND "
                "vwQTVProductQuantityList.DepotID=? GROUP BY vwQTVProductQuantityList.DepotID",
            {rt::Variant(product.ProductID), rt::Variant(DepotID)});
        return numberOf(q);
    }
    std::string sql = "SELECT QtyPresent FROM vwQTVProductQuantityList WHERE ProductID=? AND DepotID=?";
    engine::Params params{rt::Variant(product.ProductID), rt::Variant(DepotID)};
    // A matrix key narrows the query only when it is set, and its value must be added in step with
    // its placeholder.
    if (!product.MatrixKey1.empty()) {
        sql += " AND MatrixKey1=?";
        params.push_back(rt::Variant(product.MatrixKey1));
    }
    if (!product.MatrixKey2.empty()) {
        sql += " AND MatrixKey2=?";
        params.push_back(rt::Variant(product.MatrixKey2));
    }
    return numberOf(db.ExecuteScalar(sql, params));
}

}  // namespace

std::vector<std::pair<std::int32_t, std::string>> deliveryDepots() {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT DepotID, DepotName FROM orgDepot WHERE DeletedOn is Null AND "
                                                 "(BusinessEntityID is Null OR BusinessEntityID=?) ORDER BY DepotName",
                                                 {rt::Variant(eng.OwnedBusinessEntityID())})};
    engine::requireOpen(db, rs.rs);
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (; !rs->eof(); rs->MoveNext())
        out.emplace_back(rt::CLng(engine::getValue(rs->value("DepotID"))), textOf(rs->value("DepotName")));
    return out;
}

std::vector<DepotQuantityRow> depotQuantities(const model::clsProducts& Products, std::int32_t DepotID) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    std::vector<DepotQuantityRow> rows;
    for (const auto& product : Products) {
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, ProductKey, ProductName FROM orgProduct WHERE "
                                                     "ProductID=?",
                                                     {rt::Variant(product->ProductID)})};
        engine::requireOpen(db, rs.rs);
        // A product that orgProduct does not know gets no row, so takeAvailable leaves its
        // QtyToDeliver as it was.
        if (rs->eof()) continue;
        DepotQuantityRow row;
        row.ProductID = rt::CLng(engine::getValue(rs->value("ProductID")));
        row.key = stockKey(row.ProductID, product->MatrixKey1, product->MatrixKey2);
        row.ProductKey = textOf(rs->value("ProductKey"));
        row.ProductName = textOf(rs->value("ProductName"));
        row.MatrixKey1 = product->MatrixKey1;
        row.MatrixKey2 = product->MatrixKey2;
        row.pending = product->Quantity;
        // Without a chosen depot nothing counts as present and no stock query runs. Stock below 0
        // is raised to 0, which keeps it from pulling the available amount below zero.
        row.present = DepotID > 0 ? std::max(0.0, presentOf(eng, *product, DepotID)) : 0.0;
        // Pending 8 with 5 present gives 5; pending 3 with 5 present gives 3.
        row.available = std::min(row.pending, row.present);
        rows.push_back(std::move(row));
    }
    return rows;
}

double takeAvailable(model::clsProducts& Products, const std::vector<DepotQuantityRow>& rows) {
    double sum = 0;
    for (const DepotQuantityRow& row : rows) {
        // The row's key must equal the key under which the product was added to the list; a row
        // without a match sets nothing.
        if (auto product = Products.item(row.key)) product->QtyToDeliver = row.available;
        sum += row.available;
    }
    return sum;
}

}  // namespace logistics
