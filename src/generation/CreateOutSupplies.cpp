/*
 * Turns the quantities a production document still has to move into the lines of a new
 * supplies-exit document. CreateOutSupplies reads the rows once and uses them twice with the same
 * ComponentBill: to look for missing lots, then to build the lines. Each row goes through a
 * recursion that replaces a made product with its components and ends either in lines drawn from
 * lots or in one line net of what already left. The lines gather in memory before the transaction
 * opens, so that covers just the folio and the save.
 */
#include "generation/CreateOutSupplies.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "model/EngineAccess.h"
#include "model/Lookups.h"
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
#include "runtime/Format.h"

namespace generation {

namespace {

using rt::Variant;

constexpr std::int16_t kSuppliesExitType = engine::documentType::kSuppliesExit;
constexpr std::int16_t kSuppliesExitOneDepot = 3;
// Quantities are doubles, so a remainder of up to 0.000001 counts as nothing left; otherwise the
// residue of repeated subtraction could become a line or a reported shortage.
constexpr double kOutSuppliesTolerance = 1e-6;

// One row of vwQTVProductLotTotal. ExpirationDate keeps its default value when the view holds null
// or an empty text.
struct OutSuppliesLot {
    std::string Lot, Unit, ProductName, ProductKey;
    Variant ExpirationDate;
    double Quantity = 0;
};

// Supplies the texts and cost of a line that has no lot behind it.
struct OutSuppliesProduct {
    std::string ProductKey, ProductName, Unit;
    double CostPrice = 0;
};

bool outSuppliesUsesLots(engine::DataLayer& db, std::int32_t ProductID) {
    return engine::toNumber(
               engine::getValue(db.DLookup("UseLot", "orgProduct", "ProductID=?", {Variant(ProductID)}))) != 0;
}

// Every product is taken whole, without exploding it, when the company says so.
bool outSuppliesOnFirstLevel() {
    return engine::toNumber(
               engine::getValue(Variant(model::engineDefaultValue("ProductionRawMaterialOutOnFirstLevel")))) == 1;
}

// The product's lots, the one that expires last first.
std::vector<OutSuppliesLot> outSuppliesLots(engine::DataLayer& db, std::int32_t ProductID) {
    std::vector<OutSuppliesLot> lots;
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT * FROM vwQTVProductLotTotal WHERE ProductID = ? ORDER BY "
                                                 "ExpirationDate Desc",
                                                 {Variant(ProductID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        OutSuppliesLot lot;
        lot.Lot = engine::textOf(rs->value("Lot"));
        lot.Unit = engine::textOf(rs->value("Unit"));
        lot.ProductName = engine::textOf(rs->value("ProductName"));
        lot.ProductKey = engine::textOf(rs->value("ProductKey"));
        const Variant expiry = rs->value("ExpirationDate");
        if (!expiry.isNull() && !engine::textOf(expiry).empty()) lot.ExpirationDate = Variant(engine::textOf(expiry));
        lot.Quantity = engine::toNumber(engine::getValue(rs->value("Quantity")));
        lots.push_back(std::move(lot));
    }
    return lots;
}

OutSuppliesProduct outSuppliesProduct(engine::DataLayer& db, std::int32_t ProductID) {
    OutSuppliesProduct product;
    model::RecordsetGuard rs{
        db, db.GetRecordset("SELECT ProductKey, ProductName, Unit, CostPrice FROM orgProduct WHERE ProductID = ?",
                            {Variant(ProductID)})};
    engine::requireOpen(db, rs.rs);
    // A product that is not found gives empty texts and a cost of 0 rather than an error, and the
    // callers carry on with those.
    if (rs->eof()) return product;
    product.ProductKey = engine::textOf(rs->value("ProductKey"));
    product.ProductName = engine::textOf(rs->value("ProductName"));
    product.Unit = engine::textOf(rs->value("Unit"));
    product.CostPrice = engine::toNumber(engine::getValue(rs->value("CostPrice")));
    return product;
}

std::shared_ptr<model::clsDocumentItem> outSuppliesNewLine(model::clsDocumentItems& Items) {
    std::string key = "IDNew";
    return Items.Add(key, 0);
}

// Walks the bill depth first. A product with components adds no line of its own unless the company
// takes products whole; its components are visited instead, with the quantities multiplied on the
// way down. For 10 units of a product that needs 2 of a component, which in turn needs 0.5 of
// another, the last one is reached with 10 * 2 * 0.5 = 10.
void addOutSuppliesOnPath(model::clsDocumentItems& Items, ComponentBill& bill, std::int32_t SourceDocumentID,
                          std::int32_t ProductID, double Quantity, const std::string& Unit, bool UseItemLot,
                          std::vector<std::int32_t>& path) {
    // path holds the products being exploded above this one, so a component used in two separate
    // branches is no cycle, while A made of B made of A throws when A is reached again. Without
    // this test the recursion would not end.
    if (std::find(path.begin(), path.end(), ProductID) != path.end())
        throw ComponentBill::Cycle(ProductID, bill.cycleText(ProductID));
    engine::DataLayer& db = model::dataLayer();
    const std::vector<ComponentBill::Row>& components = bill.components(ProductID);
    if (!components.empty() && !outSuppliesOnFirstLevel()) {
        path.push_back(ProductID);
        for (const ComponentBill::Row& row : components)
            addOutSuppliesOnPath(Items, bill, SourceDocumentID, row.ComponentProductID, Quantity * row.Quantity, Unit,
                                 UseItemLot, path);
        // Removes the product once its components are done, so that its siblings do not see it as
        // an ancestor. After an exception the path is not restored; it belongs to the one call of
        // AddSuppliesItemsWithLots and goes with it.
        path.pop_back();
        return;
    }

    if (UseItemLot && outSuppliesUsesLots(db, ProductID)) {
        double remaining = Quantity;
        const std::vector<OutSuppliesLot> lots = outSuppliesLots(db, ProductID);
        const OutSuppliesProduct product = outSuppliesProduct(db, ProductID);
        // Names the line for the uncovered rest further down; the lines made from lots use their
        // own lot's name.
        const std::string name = lots.empty() ? product.ProductName : lots.front().ProductName;
        // Takes from each lot in turn until the need is met. A need of 10 against lots of 4, 3 and
        // 8 gives lines of 4, 3 and 3, leaving 5 in the last lot. The order of the lots, set by
        // the query, therefore decides which are used up first.
        for (const OutSuppliesLot& lot : lots) {
            const auto line = outSuppliesNewLine(Items);
            line->ProductID = ProductID;
            line->Unit = lot.Unit;
            line->Description = lot.ProductName;
            line->ProductKey = lot.ProductKey;
            if (lot.Quantity >= remaining) {
                line->Quantity = remaining;
                remaining = 0;
            } else {
                line->Quantity = lot.Quantity;
                remaining -= lot.Quantity;
            }
            line->Lot = lot.Lot;
            line->ExpirationDate = lot.ExpirationDate;
            // Stops as soon as the need is covered, so the lots after that get no line.
            if (remaining <= kOutSuppliesTolerance) break;
        }
        // Reached with a rest when the lots fall short or there are none: a need of 10 against
        // lots of 4 and 3 leaves a line of 3 without a real lot. CreateOutSupplies turns back
        // beforehand when a product of its own rows is short, but that check leaves out exploded
        // products, so their components can still arrive here.
        if (remaining > kOutSuppliesTolerance) {
            const auto line = outSuppliesNewLine(Items);
            line->ProductID = ProductID;
            line->Unit = Unit.empty() ? product.Unit : Unit;
            line->Description = name;
            line->ProductKey = product.ProductKey;
            line->Quantity = remaining;
            line->Lot = "No disponible";
            line->CostPrice = product.CostPrice;
        }
        return;
    }

    const OutSuppliesProduct product = outSuppliesProduct(db, ProductID);
    std::string lineUnit = product.Unit;
    double coefficient = 1;
    // When the requested unit differs from the product's, the line keeps the requested one and the
    // cost is converted to it, while the quantity stays as it came. A cost of 50 with a
    // coefficient of 0.001 becomes 0.05. If the product has no unit there is nothing to convert
    // from, and the coefficient stays 1.
    if (!Unit.empty() && product.Unit != Unit) {
        lineUnit = Unit;
        if (!product.Unit.empty()) coefficient = model::GetUnitConversionCoef(ProductID, product.Unit, Unit);
    }
    // Looks up what has already left for this source document and product, so a repeated run adds
    // just the difference: a need of 10 with 4 already out gives a line of 6.
    const double out = engine::toNumber(engine::getValue(db.DLookup("TotalOut", "vwQTVDocOutSuppliesTotalQuantity",
                                                                    "SourceDocumentID=? AND ProductID=?",
                                                                    {Variant(SourceDocumentID), Variant(ProductID)})));
    const double quantity = Quantity - out;
    // What already left covers the need: nothing more leaves.
    if (quantity <= kOutSuppliesTolerance) return;
    const auto line = outSuppliesNewLine(Items);
    line->ProductID = ProductID;
    line->Description = product.ProductName;
    line->ProductKey = product.ProductKey;
    line->Unit = lineUnit;
    line->Quantity = quantity;
    line->CostPrice = coefficient * product.CostPrice;
}

struct OutSuppliesRow {
    std::int32_t ProductID = 0;
    double Quantity = 0;
    std::string Unit;
};

// Rows with nothing left to move are filtered out by the query, and so are those whose product is
// not in orgProduct, through the inner join. The order by ProductID becomes the order of the
// exit's lines.
std::vector<OutSuppliesRow> outSuppliesRows(engine::DataLayer& db, std::int32_t DocumentID) {
    std::vector<OutSuppliesRow> rows;
    model::RecordsetGuard rs{
        db, db.GetRecordset(
                "SELECT vwQTVDocProductionOUT.ProductID, vwQTVDocProductionOUT.QuantityToMove AS Quantity, "
                "orgProduct.ProductKey, orgProduct.ProductName AS Description, vwQTVDocProductionOUT.Unit FROM "
                "vwQTVDocProductionOUT INNER JOIN orgProduct ON vwQTVDocProductionOUT.ProductID = orgProduct.ProductID "
                "WHERE vwQTVDocProductionOUT.DocumentID=? AND vwQTVDocProductionOUT.QuantityToMove>0 ORDER BY "
                "vwQTVDocProductionOUT.ProductID",
                {Variant(DocumentID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext())
        rows.push_back({engine::toId(engine::getValue(rs->value("ProductID"))),
                        engine::toNumber(engine::getValue(rs->value("Quantity"))), engine::textOf(rs->value("Unit"))});
    return rows;
}

}  // namespace

// Returns one line of text for a shortage and an empty text when nothing is missing, so the caller
// can join the results and test the whole for emptiness. It creates no document lines.
std::string GetMissingLotsText(ComponentBill& bill, std::int32_t ProductID, double Quantity) {
    engine::DataLayer& db = model::dataLayer();
    if (!outSuppliesUsesLots(db, ProductID)) return {};
    // A made product is left out of the check: its raw materials are looked at when it explodes.
    if (!bill.components(ProductID).empty() && !outSuppliesOnFirstLevel()) return {};
    double remaining = Quantity;
    const std::vector<OutSuppliesLot> lots = outSuppliesLots(db, ProductID);
    std::string name, unit;
    // The product record is read just when there is no lot to take the name and unit from.
    if (lots.empty()) {
        const OutSuppliesProduct product = outSuppliesProduct(db, ProductID);
        name = product.ProductName;
        unit = product.Unit;
    } else {
        name = lots.front().ProductName;
        unit = lots.front().Unit;
    }
    for (const OutSuppliesLot& lot : lots) {
        // The same subtraction as when the lines are built, which keeps the check and the result
        // in step: 10 against lots of 4 and 3 goes to 6, then to 3, and 3 is reported as missing.
        remaining = lot.Quantity >= remaining ? 0 : remaining - lot.Quantity;
        if (remaining <= kOutSuppliesTolerance) break;
    }
    if (remaining <= kOutSuppliesTolerance) return {};
    return rt::Format(Variant(remaining), "Standard") + " " + unit + " " + name + "\r\n";
}

void AddSuppliesItemsWithLots(model::clsDocumentItems& Items, ComponentBill& bill, std::int32_t SourceDocumentID,
                              std::int32_t ProductID, double Quantity, const std::string& Unit, bool UseItemLot) {
    // Each call starts with an empty path, so the cycle test covers the explosion of this one
    // product and not those handled before it.
    std::vector<std::int32_t> path;
    addOutSuppliesOnPath(Items, bill, SourceDocumentID, ProductID, Quantity, Unit, UseItemLot, path);
}

// Returns the new document's id, or 0 when there is nothing to move, the user declines, no
// destination module results, lots are missing or a standard exception was caught. The questions
// and checks come before the document is built, and failures are shown here instead of reaching
// the caller.
std::int32_t CreateOutSupplies(std::int32_t DocumentID, std::int32_t ModuleID, std::int32_t EditorDepotID,
                               const ProductionServices& services) {
    try {
        engine::Engine& eng = model::currentEngine();
        engine::DataLayer& db = eng.db();
        // Checked before the question, so the user is not asked to confirm an exit that would have
        // no lines.
        if (engine::toId(engine::getValue(db.DLookup("ProductID", "vwQTVDocProductionOUT",
                                                     "DocumentID=? AND QuantityToMove > 0", {Variant(DocumentID)}))) ==
            0) {
            model::showInformation(kOutSuppliesTitle,
                                   "Todos los insumos fueron tomados del almacén. Ya no hay insumos por deplazar");
            return 0;
        }
        if (!ui::askYesNo("¿Está seguro de crear la salida de insumos?", "Documento")) return 0;
        const std::int32_t destination =
            services.copyToModuleID
                ? services.copyToModuleID(ModuleID, "ProductionOUTModuleID", "ID módulo (Salida de insumo)",
                                          kSuppliesExitType, kSuppliesExitOneDepot)
                : 0;
        if (destination <= 0) {
            model::showInformation("Error",
                                   "Se canceló la solicitud de generación de salida de insumos. No se realizará ningun "
                                   "acción.");
            return 0;
        }
        // The setting is read from the destination module, not from the module the call came from,
        // because the lots are written on the exit's lines.
        const bool useItemLot =
            engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(destination, "ItemLot")))) == 1;
        const std::vector<OutSuppliesRow> rows = outSuppliesRows(db, DocumentID);
        ComponentBill bill(db);
        if (useItemLot) {
            std::string missing;
            // Collects the shortages of every row before stopping, so that one message lists them
            // together.
            for (const OutSuppliesRow& row : rows) missing += GetMissingLotsText(bill, row.ProductID, row.Quantity);
            if (!missing.empty()) {
                model::showInformation(kOutSuppliesTitle, "FALTAN LOTES PARA:\r\n\r\n" + missing);
                return 0;
            }
        }

        model::clsDocument exit;
        // Taken once, so the creation time and the document date are identical.
        const Variant now(rt::isoDateTime(rt::Now()));
        exit.ModuleID = destination;
        exit.DocumentTypeID = kSuppliesExitType;
        exit.DocRecipientID = kSuppliesExitOneDepot;
        exit.BusinessEntityID = 0;
        exit.CreatedBy = eng.UserID();
        exit.CreatedOn = now;
        exit.DateDocument = now;
        // Must be set before DepotID, whose lookup takes this value as its parameter.
        exit.OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
        // The default exit depot is one of the company's own or a shared one, as the editor's.
        exit.DepotID = EditorDepotID > 0
                           ? EditorDepotID
                           : engine::toId(engine::getValue(db.DLookup(
                                 "DepotID", "orgDepot",
                                 "(DepotShared<>0 OR BusinessEntityID=?) AND DefaultDepotOut<>0 AND DeletedOn Is Null",
                                 {Variant(exit.OwnedBusinessEntityID)})));
        exit.SourceDocumentID = DocumentID;
        model::clsDocumentItems& items = *exit.DocumentItems();
        // Runs before the transaction opens, so an error here, such as a cycle in the bill, comes
        // before a folio is taken or anything is saved.
        for (const OutSuppliesRow& row : rows)
            AddSuppliesItemsWithLots(items, bill, DocumentID, row.ProductID, row.Quantity, row.Unit, useItemLot);

        {
            // Taking the folio and saving the document share one transaction, and commit is its
            // last step: a failure in either leaves the whole uncommitted.
            engine::Transaction unit(db);
            if (engine::toNumber(engine::getValue(Variant(eng.GetModuleParameter(destination, "FolioMandatory")))) !=
                0) {
                // The prefix comes first because nextFolio needs it to find the number. A module
                // without mandatory folios skips both.
                exit.FolioPrefix = services.folio.folioPrefix(destination, exit.DepotID);
                exit.Folio = services.folio.nextFolio(destination, exit.FolioPrefix, 0, exit.DepotID);
            }
            exit.Save();
            unit.commit();
        }
        // Placed after the block, so the window opens on a document that is already committed. The
        // service is optional and is tested before the call.
        if (exit.DocumentID > 0 && services.openDocument) services.openDocument(destination, exit.DocumentID);
        return exit.DocumentID;
    } catch (const std::exception& e) {
        model::showFailure("Documento", e);
        return 0;
    }
}

}  // namespace generation
