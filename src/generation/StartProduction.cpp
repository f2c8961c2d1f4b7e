/*
 * Takes supplies out of stock for selected production orders and marks those orders started.
 * StartProduction parses the ids, lets a configured plug-in take over the command, checks the
 * selection as a whole and then passes the orders one by one to CreateOutSuppliesOnStart. That
 * method validates stock, builds the exit document in memory and writes it in one transaction. One
 * ComponentBill serves the whole run, while stock figures live for a single validation of one
 * depot. A refused order returns false and the loop goes on; an exception that reaches
 * StartProduction ends the run, and orders committed before it stay started.
 */
#include "generation/StartProduction.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "generation/ProductionPlugin.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/DateTime.h"

namespace generation {

namespace {

using rt::Variant;

constexpr const char* kStartTitle = "Documento";
// This type and the recipient below do two jobs: they find the exit's module and are then written
// on the exit, so the document matches the module it is filed under. Change them together.
constexpr std::int16_t kWarehouseExitType = engine::documentType::kTransfer;
constexpr std::int16_t kOneDepot = 3;
// Absorbs floating-point noise from multiplying quantities down the bill: with 2.9999995 in stock
// and 3 needed, the sum 3.0000005 covers the need; with 2.99 it does not.
constexpr double kStockTolerance = 1e-6;

// Used at both levels of the check: with the raw material's name, then with the description of the
// order line that needed it.
std::string startShortText(const std::string& name) {
    return "No se puede iniciar la producción de la orden porque \r\nel producto " + name +
           " no tienen existencia suficiente\r\n\r\n";
}

Variant orderColumn(engine::DataLayer& db, const char* column, std::int32_t DocumentID) {
    return db.DLookup(column, "docDocument", "DocumentID=?", {Variant(DocumentID)});
}

// The check of the whole selection before any order starts: the first cancelled, deleted, started
// or ended order is told and stops the command. An id without a row passes.
bool startSelectionAllowed(engine::DataLayer& db, const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids) {
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT CancelledBy, CancelledOn, DeletedBy, DeletedOn, "
                                                     "StatusExtraID, FolioPrefix, Folio FROM docDocument WHERE "
                                                     "DocumentID=?",
                                                     {Variant(id)})};
        engine::requireOpen(db, rs.rs);
        // Such an id is stopped later: CreateOutSuppliesOnStart finds no DocumentID for it and
        // returns false, so it is not counted as started.
        if (rs->eof()) continue;
        // The order by its folio; by its key only without one.
        const std::string folio = engine::folioText(rs->value("FolioPrefix"), rs->value("Folio"));
        const std::string named = folio.empty() ? "ID: " + std::to_string(id) : folio;
        // Either trace is enough: a user without a date, or a date without a user, already counts
        // as cancelled. The deletion test below works the same way.
        if (engine::toId(engine::getValue(rs->value("CancelledBy"))) > 0 || !rs->value("CancelledOn").isNull()) {
            model::showInformation(kStartTitle, "El documento " + named + " está cancelado");
            return false;
        }
        if (engine::toId(engine::getValue(rs->value("DeletedBy"))) > 0 || !rs->value("DeletedOn").isNull()) {
            model::showInformation(kStartTitle, "El documento " + named + " está borrado");
            return false;
        }
        // An order started once has had its supplies taken out: starting it again would take
        // them out twice.
        if (engine::toId(engine::getValue(rs->value("StatusExtraID"))) >= kProductionStarted) {
            model::showInformation(kStartTitle, "No se puede continuar, revise el estatus del documento " + named);
            return false;
        }
    }
    return true;
}

std::string startedCountText(std::int32_t started) {
    if (started == 0) return "Ninguna orden iniciada";
    if (started == 1) return "Una orden iniciada";
    return std::to_string(started) + " ordenes iniciadas";
}

// Reads the parameter's text as a number, so both "1" and "-1" count as set and "0" does not.
bool startModuleFlag(engine::Engine& eng, std::int32_t ModuleID, const char* key) {
    return engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(ModuleID, key)))) != 0;
}

}  // namespace

// Explodes the product into raw materials and compares each leaf with the depot's stock, reading a
// product's stock on first need and keeping it in `stock`. The map is keyed by product alone, so
// one map must not be used for two depots.
bool CheckComponentsStock(ComponentBill& bill, std::int32_t ProductID, std::int32_t DepotID, double Quantity,
                          DepotStock& stock) {
    engine::Engine& eng = model::currentEngine();
    bool enough = true;
    for (const ComponentBill::Leaf& leaf : bill.explode(ProductID, Quantity)) {
        auto found = stock.find(leaf.ProductID);
        if (found == stock.end())
            found = stock.emplace(leaf.ProductID, eng.GetProductStock(leaf.ProductID, DepotID, {})).first;
        if (found->second + kStockTolerance >= leaf.Quantity) continue;
        // The loop goes on after a shortage, so the user learns of each short raw material of this
        // product in one pass.
        enough = false;
        const Variant name = eng.db().DLookup("ProductName", "orgProduct", "ProductID=?", {Variant(leaf.ProductID)});
        model::showInformation(kProductionOrderTitle, startShortText(engine::textOf(name)));
    }
    return enough;
}

bool ValidateProductionStock(std::int32_t DocumentID, std::int32_t ModuleID, std::int32_t DepotID,
                             ComponentBill& bill) {
    engine::Engine& eng = model::currentEngine();
    const std::string library = eng.GetModuleParameter(ModuleID, "LibraryValidExistence");
    // An empty parameter and "0" both mean that no library is named. With a library, its answer
    // replaces the built-in check and the order's lines are not read here.
    if (!library.empty() && library != "0")
        return ProductionPlugin::allProductsHaveExistence(library, ModuleID, DocumentID);
    engine::DataLayer& db = eng.db();
    struct OrderLine {
        std::int32_t ProductID;
        double Quantity;
        std::string Description;
    };
    // The lines are copied out first, and the block closes their recordset before the checks below
    // run queries of their own.
    std::vector<OrderLine> lines;
    {
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, Quantity, Description FROM docDocumentItem "
                                                     "WHERE ProductID > 0 AND DocumentID=? AND DeletedOn Is Null "
                                                     "ORDER BY LineNumber, DocumentItemID",
                                                     {Variant(DocumentID)})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext())
            lines.push_back({engine::toId(rs->value(0)), engine::toNumber(engine::getValue(rs->value(1))),
                             engine::textOf(rs->value(2))});
    }
    // Shared by the lines of this order and dropped on return. The next order therefore reads
    // stock afresh, after the exits of earlier orders have been applied.
    DepotStock stock;
    for (const OrderLine& line : lines) {
        if (CheckComponentsStock(bill, line.ProductID, DepotID, line.Quantity, stock)) continue;
        model::showInformation(kProductionOrderTitle, startShortText(line.Description));
        return false;
    }
    return true;
}

// The quantity is already scaled by the explosion: 3 units of a product that takes 2 of a raw
// material each give one line of 6. Name and key are copied from the catalogue onto the line.
void AddComponentItems(model::clsDocumentItems& Items, ComponentBill& bill, std::int32_t ProductID, double Quantity) {
    engine::DataLayer& db = model::dataLayer();
    for (const ComponentBill::Leaf& leaf : bill.explode(ProductID, Quantity)) {
        std::string key = "IDNew";
        const auto line = Items.Add(key, 0);
        line->ProductID = leaf.ProductID;
        line->Description =
            engine::textOf(db.DLookup("ProductName", "orgProduct", "ProductID=?", {Variant(leaf.ProductID)}));
        line->ProductKey =
            engine::textOf(db.DLookup("ProductKey", "orgProduct", "ProductID=?", {Variant(leaf.ProductID)}));
        line->Quantity = leaf.Quantity;
    }
}

// Every return of false comes before the transaction opens, so false means that nothing was
// written for the order. New refusals belong above that point too.
bool CreateOutSuppliesOnStart(std::int32_t DocumentID, std::int32_t ModuleID, ComponentBill& bill,
                              const ProductionServices& services) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    // An id that names no document has nothing to start: no exit is made for it.
    if (orderColumn(db, "DocumentID", DocumentID).isNull()) return false;
    const std::int32_t orderDepot = engine::toId(engine::getValue(orderColumn(db, "DepotID", DocumentID)));
    try {
        if (!ValidateProductionStock(DocumentID, ModuleID, orderDepot, bill)) return false;
    } catch (const ComponentBill::Cycle& cycle) {
        model::showInformation(kProductionOrderTitle, cycle.what());
        return false;
    }
    // The exit is made with its kind: without a module for it nothing can be written.
    const std::int32_t exitModule = engine::toId(
        engine::getValue(db.DLookup("ModuleID", "vwQTVDocumentMainParameters", "DocumentTypeID=? AND DocRecipient=?",
                                    {Variant(std::int32_t{kWarehouseExitType}), Variant(std::int32_t{kOneDepot})})));
    if (exitModule <= 0) {
        model::showInformation(kStartTitle,
                               "No se puede crear automáticamente la salida de almacén porque no existe un módulo de "
                               "salidas de almacén de una sucursal");
        return false;
    }

    // 0 stands for no depot. A missing picker, a picker that returns nothing and a chosen 0 all
    // fall back to the order's depot, and the order is refused only when that is 0 as well.
    std::int32_t DepotID = 0;
    if (services.chooseDepot)
        if (const auto chosen = services.chooseDepot()) DepotID = *chosen;
    if (DepotID == 0) DepotID = orderDepot;
    if (DepotID == 0) {
        model::showInformation(kStartTitle,
                               "No se puede crear automáticamente la salida de almacén porque no ha seleccionado una "
                               "sucursal");
        return false;
    }
    // The supplies leave the chosen depot: its stock is what must cover them.
    if (DepotID != orderDepot && !ValidateProductionStock(DocumentID, ModuleID, DepotID, bill)) return false;

    model::clsDocument exit;
    // Taken once, so that the creation time and the document date are identical.
    const Variant now(rt::isoDateTime(rt::Now()));
    exit.CreatedBy = eng.UserID();
    exit.CreatedOn = now;
    exit.DateDocument = now;
    exit.CurrencyID = engine::toId(engine::getValue(Variant(eng.GetDefaultValue("CurrencyID"))));
    exit.LanguageID = engine::toId(engine::getValue(Variant(eng.GetDefaultValue("LanguageID"))));
    exit.DepotID = DepotID;
    exit.OwnedBusinessEntityID = engine::toId(engine::getValue(orderColumn(db, "OwnedBusinessEntityID", DocumentID)));
    exit.ModuleID = exitModule;
    exit.DocumentTypeID = kWarehouseExitType;
    exit.DocRecipientID = kOneDepot;
    exit.SourceDocumentID = DocumentID;
    exit.Title = "Salida para la orden de producción " + engine::documentReference(db, DocumentID, "ID:");

    struct OrderLine {
        std::int32_t ProductID;
        double Quantity;
    };
    std::vector<OrderLine> lines;
    {
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT ProductID, Quantity FROM docDocumentItem WHERE ProductID "
                                                     ">0 AND DocumentID=? AND DeletedOn Is Null ORDER BY LineNumber, "
                                                     "DocumentItemID",
                                                     {Variant(DocumentID)})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext())
            lines.push_back({engine::toId(rs->value(0)), engine::toNumber(engine::getValue(rs->value(1)))});
    }
    model::clsDocumentItems& items = *exit.DocumentItems();
    // Fills the exit in memory only; the lines reach the database with exit.Save() inside the
    // transaction.
    for (const OrderLine& line : lines) AddComponentItems(items, bill, line.ProductID, line.Quantity);

    {
        // Exit, stock movement and order status stand or fall together. Without the shared unit, a
        // failure halfway could leave supplies taken out for an order that can still be started
        // again.
        engine::Transaction unit(db);
        if (startModuleFlag(eng, exitModule, "FolioMandatory")) {
            // The prefix is set first because the next folio is asked for within it. The flag and
            // the folio belong to the exit's module, not the order's.
            exit.FolioPrefix = services.folio.folioPrefix(exitModule, DepotID);
            exit.Folio = services.folio.nextFolio(exitModule, exit.FolioPrefix, 0, DepotID);
        }
        exit.Save();
        // Must follow Save, which gives the exit the DocumentID used here.
        eng.AffectStock(exit.DocumentID);
        eng.UpdateStatus(ModuleID, DocumentID, engine::statusType::kExtra, kProductionStarted);
        // This is the column startSelectionAllowed reads, so it is what stops a second start of
        // the same order.
        db.ExecuteNonQuery("UPDATE docDocument SET StatusExtraID = ? WHERE DocumentID=?",
                           {Variant(kProductionStarted), Variant(DocumentID)});
        unit.commit();
    }

    // Only the value 1 turns printing on. Coming after the commit, a failure while printing cannot
    // undo the exit.
    if (engine::toId(engine::getValue(Variant(eng.GetModuleParameter(ModuleID, "PrintProductionOrderOnStart")))) == 1 &&
        services.printModule) {
        const std::int32_t orderModule = engine::toId(engine::getValue(orderColumn(db, "ModuleID", DocumentID)));
        services.printModule(orderModule, DocumentID, 1);
    }
    return true;
}

std::int32_t StartProduction(std::string_view AllIDs, std::int32_t ModuleID, const ProductionServices& services) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) return 0;
        engine::Engine& eng = model::currentEngine();
        // The plug-in gets the parsed ids joined again, not the caller's raw text. When it handles
        // the command, the built-in start is skipped and 0 is returned.
        if (ProductionPlugin::runCommand(eng.GetModuleParameter(ModuleID, "FunctionToStartProduction"),
                                         document::JoinIds(ids)))
            return 0;
        if (!startSelectionAllowed(eng.db(), ids)) return 0;
        ComponentBill bill(eng.db());
        std::int32_t started = 0;
        for (std::int32_t id : ids)
            if (CreateOutSuppliesOnStart(id, ModuleID, bill, services)) ++started;
        model::showInformation(kStartTitle, startedCountText(started));
        return started;
    } catch (const std::exception& e) {
        model::showFailure(kStartTitle, e);
        return 0;
    }
}

}  // namespace generation
