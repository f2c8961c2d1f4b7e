/*
 * Sums the matching rows of the stock view in one query; without rows SUM yields Null, which the
 * conversions turn into 0.
 */
#include "editor/DepotStock.h"

#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"

namespace editor {

double presentInDepot(engine::DataLayer& db, std::int32_t productID, std::int32_t depotID) {
    return engine::toNumber(engine::getValue(
        db.ExecuteScalar("SELECT SUM(QtyPresent) FROM vwQTVProductQuantityList WHERE ProductID=? AND DepotID=?",
                         {rt::Variant(productID), rt::Variant(depotID)})));
}

}  // namespace editor
