/*
 * Makes a production order for what a source document still has to have produced. The order is put
 * together in memory first: module and depot column are checked, the quantities already in
 * production are summed per product, and each source line is copied with only its remaining
 * balance. Nothing is written until at least one line is left; then the depot switch, the order
 * and its folio go into one transaction. The window opens only after the commit, and a standard
 * exception on the way is shown to the user and ends in 0.
 */
#include "generation/CreateProductionOrder.h"

#include <exception>
#include <map>
#include <string>
#include <vector>

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using rt::Variant;

constexpr const char* kProductionOrderFailureTitle = "CreateProductionOrder";
constexpr std::int16_t kProductionOrderType = engine::documentType::kProductionOrder;
constexpr double kOrderQuantityTolerance = 1e-6;

// Reads the module's row in engModuleParameter directly, the same row that CreateProductionOrder
// sets to '1' when the user agrees to the switch.
double itemDepotSwitch(engine::DataLayer& db, std::int32_t ModuleID) {
    return engine::toNumber(engine::getValue(
        db.DLookup("Value", "engModuleParameter", "ParameterKey='ItemDepotID' AND ModuleID=?", {Variant(ModuleID)})));
}

// The per-line depot of the source must be shown in the production module too: asks to switch it
// on when a live source line has a depot. False when the user said no; `switchOn` tells whether
// the switch is to be written.
bool productionItemDepotAccepted(engine::DataLayer& db, std::int32_t SourceDocumentID, std::int32_t SourceModuleID,
                                 std::int32_t productionModule, bool& switchOn) {
    switchOn = false;
    // The question arises only when the source module has the switch at exactly 1 and the
    // production module has it at 0; every other pair goes on without asking.
    if (itemDepotSwitch(db, SourceModuleID) != 1 || itemDepotSwitch(db, productionModule) != 0) return true;
    const Variant withDepot = db.ExecuteScalar(
        "SELECT Count(*) FROM docDocumentItem WHERE DeletedOn is Null AND DepotID > 0 AND DocumentID=?",
        {Variant(SourceDocumentID)});
    // A source whose live lines carry no depot has nothing to show in that column, so the user is
    // not asked.
    if (engine::toNumber(engine::getValue(withDepot)) <= 0) return true;
    if (!ui::askYesNo("La columna de almacén por partida tiene que estar activada en el documento destino para "
                      "poder generar la orden de producción. ¿Desea activarla?",
                      "Validación"))
        return false;
    // Only notes the answer. The caller writes the switch inside the order's transaction, so it is
    // not turned on when no order comes out of it.
    switchOn = true;
    return true;
}

// What live production orders made from the source already hold, per product.
std::map<std::int32_t, double> producedByProduct(engine::DataLayer& db, std::int32_t SourceDocumentID) {
    std::map<std::int32_t, double> produced;
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, ProductionTotal FROM "
                                                 "vwQTVDocProductionOrderQuantity WHERE SourceDocumentID=?",
                                                 {Variant(SourceDocumentID)})};
    engine::requireOpen(db, rs.rs);
    // Columns are read by position, so 0 and 1 depend on the order of the SELECT list. Summing
    // with += lets a product appear in several rows.
    for (; !rs->eof(); rs->MoveNext())
        produced[engine::toId(rs->value(0))] += engine::toNumber(engine::getValue(rs->value(1)));
    return produced;
}

// Copies the live produced lines of the source with their balance; the total of the balances.
double addProductionLines(engine::DataLayer& db, model::clsDocumentItems& items, std::int32_t SourceDocumentID) {
    // A working copy that the loop uses up: each line takes its share and leaves the rest for
    // later lines of the same product.
    std::map<std::int32_t, double> produced = producedByProduct(db, SourceDocumentID);
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT docDocumentItem.* FROM docDocumentItem INNER JOIN orgProduct "
                                                 "ON docDocumentItem.ProductID = orgProduct.ProductID WHERE "
                                                 "orgProduct.ProductTypeID < " +
                                                     engine::idText(engine::productType::kUnchecked) +
                                                     " AND docDocumentItem.DocumentID = ? AND "
                                                     "docDocumentItem.DeletedOn Is Null ORDER BY "
                                                     "docDocumentItem.LineNumber, docDocumentItem.DocumentItemID",
                                                 {Variant(SourceDocumentID)})};
    engine::requireOpen(db, rs.rs);
    double total = 0;
    for (; !rs->eof(); rs->MoveNext()) {
        const std::int32_t productID = engine::toId(rs->value("ProductID"));
        const double quantity = engine::toNumber(engine::getValue(rs->value("Quantity")));
        // The product's quantity in production is taken off its lines in line order.
        double& left = produced[productID];
        // With 5 in production and lines of 3 and 4, the first takes 3 and has no balance, and the
        // second takes the other 2 and is ordered for 2. A product not in the map starts at 0, so
        // its full quantity is ordered. A negative quantity takes nothing, and its negative
        // balance is skipped below.
        const double taken = left > 0 ? std::min(left, std::max(quantity, 0.0)) : 0.0;
        left -= taken;
        const double balance = quantity - taken;
        // The tolerance swallows rounding remains: ten productions of 0.1 add up to slightly less
        // than 1, and without it a line of 1 would be ordered again for about 1e-16.
        if (balance <= kOrderQuantityTolerance) continue;
        std::string key = "IDNew";
        const auto line = items.Add(key, 0);
        // Copies every column of the source line but the two ids, which would tie the new line to
        // the source document. The names are compared without regard to case.
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const std::string& name = rs->fieldName(i);
            if (rt::iequals(name, "DocumentItemID") || rt::iequals(name, "DocumentID")) continue;
            line->setValue(Variant(name), rs->value(i));
        }
        // Has to follow the copy loop, which has just set Quantity to the full quantity of the
        // source line.
        line->Quantity = balance;
        line->DocumentID = 0;
        // Each balance added is above the tolerance, so the total is positive exactly when at
        // least one line was added; the caller relies on this to detect an order without lines.
        total += balance;
    }
    return total;
}

}  // namespace

// Gives the new order's id, or 0 when there is no production module, the user declines the depot
// column, nothing is left to produce or a step fails.
std::int32_t CreateProductionOrder(std::int32_t SourceDocumentID, std::int32_t SourceModuleID,
                                   const ProductionServices& services) {
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        const std::int32_t productionModule =
            engine::toId(engine::getValue(db.DLookup("ModuleID", "vwQTVDocumentMainParameters", "DocumentTypeID=?",
                                                     {Variant(std::int32_t{kProductionOrderType})})));
        if (productionModule <= 0) {
            model::showInformation("Documento",
                                   "No existe un módulo de órdenes de producción (tipo de documento 47); no se creó la "
                                   "orden de producción.");
            return 0;
        }
        bool switchItemDepot = false;
        if (!productionItemDepotAccepted(db, SourceDocumentID, SourceModuleID, productionModule, switchItemDepot))
            return 0;

        model::clsDocument order;
        // Taken once, so CreatedOn and DateDocument hold the same moment.
        const Variant now(rt::isoDateTime(rt::Now()));
        order.ModuleID = productionModule;
        order.DocumentTypeID = kProductionOrderType;
        order.DocRecipientID = static_cast<std::int16_t>(
            engine::toId(engine::getValue(Variant(eng.GetModuleParameter(productionModule, "DocRecipient")))));
        order.BusinessEntityID = 0;
        order.CreatedBy = eng.UserID();
        order.CreatedOn = now;
        order.DateDocument = now;
        order.DepotID = 0;
        order.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
        // Ties the order to its source; producedByProduct looks up quantities by this same field.
        order.SourceDocumentID = SourceDocumentID;
        // Returns before the transaction starts, so neither an order without lines nor the depot
        // switch is written.
        if (addProductionLines(db, *order.DocumentItems(), SourceDocumentID) <= 0) {
            model::showInformation("Documento", "Todos los productos han sido enviados a producción");
            return 0;
        }

        {
            engine::Transaction unit(db);
            if (switchItemDepot)
                db.ExecuteNonQuery(
                    "UPDATE engModuleParameter SET [Value]='1' WHERE ParameterKey='ItemDepotID' AND "
                    "ModuleID=?",
                    {Variant(productionModule)});
            // Saved before the folio is drawn, because nextFolio takes the order's DocumentID; the
            // second Save below stores the prefix and folio. The 0 passed as depot matches the
            // order's own DepotID.
            order.Save();
            if (engine::toNumber(
                    engine::getValue(Variant(eng.GetModuleParameter(productionModule, "FolioMandatory")))) != 0) {
                order.FolioPrefix = services.folio.folioPrefix(productionModule, 0);
                order.Folio = services.folio.nextFolio(productionModule, order.FolioPrefix, order.DocumentID, 0);
                order.Save();
            }
            unit.commit();
        }
        if (order.DocumentID < 1) return 0;
        // The callback is optional and is tested first; without it the order is still made and its
        // id returned.
        if (services.openDocument) services.openDocument(productionModule, order.DocumentID);
        return order.DocumentID;
    } catch (const std::exception& e) {
        // The failure ends here: the caller sees only the 0, and the user gets the message.
        model::showFailure(kProductionOrderFailureTitle, e);
        return 0;
    }
}

}  // namespace generation
