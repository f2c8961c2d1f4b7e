/*
 * Fills a product card with three queries in turn: the product's own data, the tax items of its
 * tax type, and its stock summed by depot. The first query decides whether the product exists and
 * raises when it does not, so the other two run just for a live product. Each recordset is checked
 * as open, read to the end and disposed of before the next query.
 */
#include "platform/engine/ProductCard.h"

#include <cmath>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace engine {

ProductCard readProductCard(DataLayer& db, std::int32_t productID) {
    const Params id{rt::Variant(productID)};
    ProductCard card;
    card.productID = productID;
    {
        // The LEFT JOINs keep the row of a product without a currency or tax type; inner joins
        // would make such a product look missing.
        RecordsetRef rs = db.GetRecordset(
            "SELECT p.ProductKey, p.ProductName, p.Unit, p.PriceList, c.IntlSymbol, t.TaxTypeName FROM (orgProduct AS "
            "p "
            "LEFT JOIN engRefCurrency AS c ON c.CurrencyID = p.CurrencyID) LEFT JOIN engTaxType AS t ON t.TaxTypeID = "
            "p.TaxTypeID WHERE p.ProductID = ? AND p.DeletedOn Is Null",
            id);
        requireOpen(db, rs);
        if (rs->eof())
            rt::raise(rt::err::ApplicationDefined, "No se encontró el producto " + std::to_string(productID));
        card.key = textOf(rs->value("ProductKey"));
        card.description = textOf(rs->value("ProductName"));
        card.unit = textOf(rs->value("Unit"));
        card.price = toNumber(rs->value("PriceList"));
        card.currency = textOf(rs->value("IntlSymbol"));
        card.taxType = textOf(rs->value("TaxTypeName"));
        db.Dispose(rs);
    }
    {
        // A product without a tax type matches nothing here and its list of taxes stays empty.
        RecordsetRef rs = db.GetRecordset(
            "SELECT i.TaxName FROM (orgProduct AS p INNER JOIN engTaxTypeItem AS ti ON ti.TaxTypeID = p.TaxTypeID) "
            "INNER JOIN engTaxItem AS i ON i.TaxItemID = ti.TaxItemID WHERE p.ProductID = ? ORDER BY i.TaxItemID",
            id);
        requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) card.taxes.push_back(textOf(rs->value(0)));
        db.Dispose(rs);
    }
    {
        // Grouping by DepotID as well as by name keeps two depots of the same name apart.
        RecordsetRef rs = db.GetRecordset(
            "SELECT d.DepotName, Sum(k.Quantity) AS Quantity FROM vwQTVProductKardex AS k INNER JOIN orgDepot AS d ON "
            "d.DepotID = k.DepotID WHERE k.ProductID = ? GROUP BY d.DepotID, d.DepotName ORDER BY d.DepotName",
            id);
        requireOpen(db, rs);
        for (; !rs->eof(); rs->MoveNext()) {
            const double quantity = toNumber(rs->value(1));
            // Adding and subtracting doubles can leave a tiny remainder (0.1 + 0.2 - 0.3 is not
            // exactly 0), so near-zero sums count as none. A negative stock such as -3 is still
            // listed.
            if (std::fabs(quantity) < 1e-6) continue;
            card.stock.push_back({textOf(rs->value(0)), quantity});
        }
        db.Dispose(rs);
    }
    return card;
}

}  // namespace engine
