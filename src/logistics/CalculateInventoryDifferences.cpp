/*
 * Corrects the kardex cancellation flags, loads the stock present per product in one query object,
 * then walks the lines and turns each count into a movement. The lines are changed in memory only,
 * so the caller has to save them afterwards.
 */
#include "logistics/CalculateInventoryDifferences.h"

#include <cmath>

#include "model/EngineAccess.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsProduct.h"
#include "model/clsProducts.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
#include "runtime/SameAmount.h"

namespace logistics {

void CalculateInventoryDifferences(const TrackedDocument& doc, model::clsDocumentItems& lines) {
    model::dataLayer().ExecuteNonQuery(
        "UPDATE docDocument INNER JOIN orgProductKardex ON docDocument.DocumentID = orgProductKardex.DocumentID SET "
        "orgProductKardex.Cancelled =-1 WHERE (((orgProductKardex.Cancelled)=0) AND ((docDocument.CancelledOn) Is Not "
        "Null)) OR (((orgProductKardex.Cancelled)=0) AND ((docDocument.DeletedOn) Is Not Null));");
    // Has to come before the load below, which dereferences DepotFrom.
    if (!doc.DepotFrom) rt::raise(rt::err::InvalidProcedureCall, "Tiene que escoger el almacén del inventario.");
    model::clsProducts present;
    present.LoadQtyPresent(*doc.DepotFrom, doc.DateDocument, doc.ID);
    for (const auto& line : lines) {
        const auto group = present.item(model::idKey(line->ProductID));
        // A product with no group counts as 0 present: 12 counted against 15 present gives -3,
        // against no group 12.
        const double difference = line->QuantityInventory - (group ? group->Quantity : 0);
        // Compared before the assignment, while Quantity still holds the old value.
        line->isDirty = !rt::sameQuantity(difference, line->Quantity);
        line->assign(line->Quantity, difference);
    }
}

}  // namespace logistics
