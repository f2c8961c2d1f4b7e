/*
 * Takes a selection of started orders through three layers: EndProduction checks the selection as
 * a whole, CreateStoreEntranceForSelection walks it, and CreateStoreEntrance builds, prices and
 * saves one entrance. The outcome of each entrance tells the loop whether to count the order, end
 * it on its own or pass over it. Lines are first valued at standard cost, and that total is the
 * base over which the real supplies cost is spread. Failures travel up as exceptions to
 * EndProduction, which shows them.
 */
#include "generation/EndProduction.h"

#include <exception>
#include <string>

#include "generation/ProductionPlugin.h"
#include "generation/StartProduction.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/Lookups.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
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

namespace generation {

namespace {

using rt::Variant;

constexpr const char* kEndTitle = "Documento";
constexpr const char* kEntranceTitle = "Entrada de productos terminados";
constexpr std::int16_t kFinishedGoodsEntranceType = engine::documentType::kFinishedGoodsEntrance;
// Used both to find the destination module and as the entrance's DocRecipientID, so the two agree.
constexpr std::int16_t kEntranceOneDepot = 3;
// Also the fallback for a configured value of 0 or below.
constexpr std::int32_t kDefaultSuppliesModule = 400;

std::string endedCountText(std::int32_t ended) {
    if (ended == 0) return "Ninguna orden terminada";
    if (ended == 1) return "Una orden terminada";
    return std::to_string(ended) + " ordenes terminadas";
}

// The value of the supplies that left stock for the order and that its earlier entrances have
// not carried yet (never below 0).
double uncarriedSuppliesCost(engine::DataLayer& db, std::int32_t DocumentID) {
    // Only live lines of live, uncancelled exits whose source is this order count, each at
    // quantity times cost price.
    const double out = engine::toNumber(engine::getValue(db.ExecuteScalar(
        "SELECT Sum([Quantity]*[CostPrice]) AS TotalCost FROM docDocument INNER JOIN docDocumentItem ON "
        "docDocument.DocumentID = docDocumentItem.DocumentID WHERE docDocument.SourceDocumentID=? AND "
        "docDocument.DeletedOn Is Null AND docDocument.ModuleID=? AND docDocumentItem.DeletedOn Is Null AND "
        "docDocument.CancelledOn Is Null",
        {Variant(DocumentID), Variant(productionSuppliesModule())})));
    // Earlier entrances are recognised by their module's document type, not by one module id, so
    // entrances made through different modules of that type all count. Cancelled and deleted ones
    // are left out, which puts their cost back for the next entrance to carry.
    const double carried = engine::toNumber(engine::getValue(db.ExecuteScalar(
        "SELECT Sum(docDocumentItem.TotalCost) FROM (docDocument INNER JOIN vwQTVDocumentMainParameters ON "
        "docDocument.ModuleID = vwQTVDocumentMainParameters.ModuleID) INNER JOIN docDocumentItem ON "
        "docDocument.DocumentID = docDocumentItem.DocumentID WHERE docDocument.SourceDocumentID=? AND "
        "vwQTVDocumentMainParameters.DocumentTypeID=? AND docDocument.DeletedOn Is Null AND docDocument.CancelledOn "
        "Is Null AND docDocumentItem.DeletedOn Is Null",
        {Variant(DocumentID), Variant(std::int32_t{kFinishedGoodsEntranceType})})));
    // With 1000 out and 600 carried the next entrance takes 400; with 600 out and 700 carried it
    // takes 0.
    return out - carried > 0 ? out - carried : 0.0;
}

// The entrance's lines: what the order still owes of each made product at its standard cost; the
// standard total.
double addEntranceLines(engine::DataLayer& db, model::clsDocumentItems& items, std::int32_t DocumentID) {
    // The inner joins yield a line only for a product that has both its product row and a row in
    // the component cost view.
    model::RecordsetGuard rs{
        db, db.GetRecordset(
                "SELECT vwQTVDocProductionIN.ProductID, vwQTVDocProductionIN.QuantityToProduce AS Quantity, "
                "vwQTVDocProductionIN.Unit, orgProduct.ProductKey, orgProduct.ProductName AS Description, "
                "vwQTVProductComponentsCostPrice.CostPrice FROM (vwQTVDocProductionIN INNER JOIN orgProduct ON "
                "vwQTVDocProductionIN.ProductID = orgProduct.ProductID) INNER JOIN vwQTVProductComponentsCostPrice ON "
                "orgProduct.ProductID = vwQTVProductComponentsCostPrice.ProductID WHERE "
                "vwQTVDocProductionIN.DocumentID=? AND vwQTVDocProductionIN.QuantityToProduce>0 ORDER BY "
                "vwQTVDocProductionIN.ProductID",
                {Variant(DocumentID)})};
    engine::requireOpen(db, rs.rs);
    // spreadRealCost reads the same setting; the line values must be rounded alike in both places,
    // or the shares would not add up to the whole.
    const int decimals = model::TotalsCalculator::CostDecimalsSetting();
    double standard = 0;
    for (; !rs->eof(); rs->MoveNext()) {
        std::string key = "IDNew";
        const auto line = items.Add(key, 0);
        // Each column goes onto the line under its own name, so the aliases in the SELECT decide
        // which line fields are filled. The cost spreading later reads Quantity, CostPrice, Unit
        // and ProductID from them.
        for (int i = 0; i < rs->fieldCount(); ++i) line->setValue(Variant(rs->fieldName(i)), rs->value(i));
        // Ten units at 5 and four at 25 add 50 and 100, for a standard total of 150.
        standard +=
            model::TotalsCalculator::LineCost(engine::toNumber(engine::getValue(rs->value("Quantity"))),
                                              engine::toNumber(engine::getValue(rs->value("CostPrice"))), decimals);
    }
    return standard;
}

// Spreads the real total over the lines in proportion to their standard value, then carries each
// line to its product's purchase unit when a conversion is known.
void spreadRealCost(engine::DataLayer& db, model::clsDocumentItems& items, double standard, double real) {
    // The standard total must be above 0, which the caller checks, because every share is divided
    // by it.
    const int decimals = model::TotalsCalculator::CostDecimalsSetting();
    for (const auto& item : items) {
        model::clsDocumentItem& line = *item;
        // A line without quantity has no unit cost, and the division below would be by zero.
        if (line.Quantity == 0) continue;
        // With standard values of 50 and 100 and a real total of 300, the lines get 100 and 200.
        // For quantities of 10 and 4 the unit costs become 10 and 50. CostPrice still holds the
        // standard cost here, so it may be overwritten only after this line.
        line.TotalCost = real * (model::TotalsCalculator::LineCost(line.Quantity, line.CostPrice, decimals) / standard);
        line.CostPrice = line.TotalCost / line.Quantity;
        if (line.ProductID <= 0) continue;
        const std::string unitBuy =
            engine::textOf(db.DLookup("UnitBuy", "orgProduct", "ProductID=?", {Variant(line.ProductID)}));
        if (unitBuy == line.Unit) continue;
        // The coefficient is the number of purchase units in one line unit, as the multiplication
        // below shows.
        const double coef = model::GetUnitConversionCoef(line.ProductID, unitBuy, line.Unit);
        // A coefficient of 0 leaves the line in its own unit; applying it would wipe the quantity
        // and divide the cost by zero.
        if (coef == 0) continue;
        line.Unit = unitBuy;
        // Quantity and unit cost move in opposite directions, so TotalCost needs no change: 24
        // pieces at 2 with a coefficient of 0.5 become 12 units at 4, still 48.
        line.Quantity *= coef;
        line.CostPrice /= coef;
    }
}

// Ends an order that has nothing left to enter; true when a row was ended.
bool endOrderAlone(engine::DataLayer& db, std::int32_t DocumentID) {
    // There is no entrance to share a transaction with, so the status change gets its own.
    engine::Transaction unit(db);
    const int ended = db.ExecuteNonQuery("UPDATE docDocument SET StatusExtraID=? WHERE DocumentID=?",
                                         {Variant(kProductionEnded), Variant(DocumentID)});
    unit.commit();
    return ended > 0;
}

}  // namespace

std::int32_t productionSuppliesModule() {
    const std::int32_t module =
        engine::toId(engine::getValue(Variant(model::engineDefaultValue("ProductionSuppliesModuleID"))));
    return module > 0 ? module : kDefaultSuppliesModule;
}

// Everything that can stop the work, from the confirmation to the choice of module and depot,
// comes before the transaction, so a stop has nothing to undo. The new window comes last, after
// the commit.
StoreEntranceOutcome CreateStoreEntrance(std::int32_t DocumentID, const ProductionServices& services, bool endOrder) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const Variant id(DocumentID);
    // One product still owed is enough to go on; an id of 0 means that no row was found.
    if (engine::toId(engine::getValue(
            db.DLookup("ProductID", "vwQTVDocProductionIN", "DocumentID=? AND QuantityToProduce>0", {id}))) == 0) {
        model::showInformation(kEntranceTitle,
                               "La orden de producción ya se entrego completamente. Ya no hay productos terminados por "
                               "entregar");
        return StoreEntranceOutcome::NothingLeft;
    }
    if (!ui::askYesNo("¿Está seguro de crear la entrada de productos terminados?", kEndTitle))
        return StoreEntranceOutcome::Stopped;
    const std::int32_t orderModule =
        engine::toId(engine::getValue(db.DLookup("ModuleID", "docDocument", "DocumentID=?", {id})));
    // A missing service gives 0 and ends the same way as a user who cancels the choice.
    const std::int32_t destination =
        services.copyToModuleID
            ? services.copyToModuleID(orderModule, "ProductionINModuleID", "ID módulo (Entrada de Producto terminado)",
                                      kFinishedGoodsEntranceType, kEntranceOneDepot)
            : 0;
    if (destination <= 0) {
        model::showInformation("Error",
                               "Se canceló la solicitud de generación de entrada de producto terminado. No se "
                               "realizará ningun acción.");
        return StoreEntranceOutcome::Stopped;
    }

    model::clsDocument entrance;
    entrance.DocumentTypeID = kFinishedGoodsEntranceType;
    entrance.DocRecipientID = kEntranceOneDepot;
    entrance.ModuleID = destination;
    // Looks for the default entry depot of the business entity that owns the order, which need not
    // be the current user's.
    const std::int32_t defaultDepot = engine::toId(engine::getValue(db.ExecuteScalar(
        "SELECT orgDepot.DepotID FROM orgDepot INNER JOIN docDocument ON orgDepot.BusinessEntityID = "
        "docDocument.OwnedBusinessEntityID WHERE DefaultDepotIn = -1 AND orgDepot.DeletedOn Is Null AND DocumentID = ?",
        {id})));
    std::int32_t DepotID = defaultDepot;
    // The user is asked only when no default depot was found.
    if (DepotID == 0) {
        const auto chosen = services.chooseDepot ? services.chooseDepot() : std::nullopt;
        // Without a depot there is nowhere to enter the goods: the order is left as it is.
        if (!chosen || *chosen <= 0) return StoreEntranceOutcome::Stopped;
        DepotID = *chosen;
    }
    const Variant now(rt::isoDateTime(rt::Now()));
    entrance.BusinessEntityID = 0;
    entrance.CreatedBy = eng.UserID();
    entrance.CreatedOn = now;
    entrance.DateDocument = now;
    entrance.DepotID = DepotID;
    entrance.DepotIDFrom = DepotID;
    entrance.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    entrance.SourceDocumentID = DocumentID;

    // A reference into the entrance's own collection: the lines added and repriced through it are
    // those of the document saved below.
    model::clsDocumentItems& items = *entrance.DocumentItems();
    const double standard = addEntranceLines(db, items, DocumentID);

    {
        // Cost, folio, entrance, stock and order status share this transaction, so a failure in
        // one of them keeps the others from being committed.
        engine::Transaction unit(db);
        // Without a standard value there is nothing to take proportions from, and the lines keep
        // the cost they were read with. A real cost of 0 is still spread and brings the line costs
        // to 0.
        if (standard > 0) spreadRealCost(db, items, standard, uncarriedSuppliesCost(db, DocumentID));
        if (engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(destination, "FolioMandatory")))) != 0) {
            // The series comes first because the next folio is drawn from it. The document id
            // passed is 0, as the entrance has not been saved yet.
            entrance.FolioPrefix = services.folio.folioPrefix(destination, DepotID);
            entrance.Folio = services.folio.nextFolio(destination, entrance.FolioPrefix, 0, DepotID);
        }
        entrance.Save();
        // Has to follow Save, since it works from the entrance's stored id.
        eng.AffectStock(entrance.DocumentID);
        if (endOrder)
            db.ExecuteNonQuery("UPDATE docDocument SET StatusExtraID=? WHERE DocumentID=?",
                               {Variant(kProductionEnded), id});
        unit.commit();
    }
    if (entrance.DocumentID > 0 && services.openDocument) services.openDocument(destination, entrance.DocumentID);
    return StoreEntranceOutcome::Entered;
}

std::int32_t CreateStoreEntranceForSelection(const std::vector<std::int32_t>& ids, const ProductionServices& services) {
    engine::DataLayer& db = model::dataLayer();
    std::int32_t ended = 0;
    for (std::int32_t id : ids) {
        // Each order commits on its own inside this call, and an exception leaves the loop at
        // once.
        switch (CreateStoreEntrance(id, services, true)) {
            case StoreEntranceOutcome::Entered:
                ++ended;
                break;
            case StoreEntranceOutcome::NothingLeft:
                // Counted only if the update reached a row.
                if (endOrderAlone(db, id)) ++ended;
                break;
            // The order is not counted and the loop goes on with the next one.
            case StoreEntranceOutcome::Stopped:
                break;
        }
    }
    return ended;
}

std::int32_t EndProduction(std::string_view AllIDs, std::int32_t ModuleID, const ProductionServices& services) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) return 0;
        engine::Engine& eng = model::currentEngine();
        // Rebuilt from the parsed numbers, so the text joined into the SQL below holds only
        // integers and commas.
        const std::string list = document::JoinIds(ids);
        // When the module's own command takes over, the standard process is skipped and no count
        // is reported.
        if (ProductionPlugin::runCommand(eng.GetModuleParameter(ModuleID, "FunctionToEndProduction"), list)) return 0;
        // The Null test is needed because a comparison with Null is never true in SQL. With orders
        // 5, 8 and 9 selected and 8 having no status, the count is 1 and the whole selection is
        // refused.
        const double notStarted = engine::toNumber(engine::getValue(eng.db().ExecuteScalar(
            "SELECT COUNT(DocumentID) FROM docDocument WHERE (StatusExtraID <> ? OR StatusExtraID Is Null) AND "
            "DocumentID IN (" +
                list + ")",
            {Variant(kProductionStarted)})));
        if (notStarted > 0) {
            model::showInformation(kEndTitle,
                                   "Algunas de las ordenes que seleccionó no se pueden terminar, revise el estatus");
            return 0;
        }
        std::int32_t ended = 0;
        try {
            ended = CreateStoreEntranceForSelection(ids, services);
        } catch (...) {
            // Orders ended before the failure are already committed, so the list must be refreshed
            // even though the exception goes on to the outer handler.
            document::moduleState().MustRefreshList = 1;
            throw;
        }
        model::showInformation(kEndTitle, endedCountText(ended));
        document::moduleState().MustRefreshList = 1;
        return ended;
    } catch (const std::exception& e) {
        model::showFailure(kEndTitle, e);
        return 0;
    }
}

}  // namespace generation
