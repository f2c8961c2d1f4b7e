/*
 * Turns the rows of two proposal views into documents: purchase orders grouped by supplier, then
 * production orders with one row each. Every document is written in its own transaction and
 * counted after its commit, so the count stays right when a later one fails. Once the production
 * orders are written, the open product requests are marked as processed. That step comes last
 * because a failure before it must leave the requests open.
 */
#include "generation/GenerateOCyOP.h"

#include <exception>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "generation/GenerateProductRequest.h"
#include "generation/ReplenishmentDocument.h"
#include "generation/ReplenishmentModules.h"
#include "host/ModuleState.h"
#include "model/DocumentTotals.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/LineTaxCatalogue.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace generation {

namespace {

using rt::Variant;

constexpr std::int16_t kPurchaseTaxTypeID = 16;
// A fraction, not a percentage: 0.16 stands for 16 percent.
constexpr double kPurchaseTaxPerc = 0.16;

struct ProposalRow {
    // Filled only for purchase rows, where it decides which rows share an order.
    std::int32_t SupplierID = 0;
    ReplenishmentDocument::Line line;
};

// The rows are copied into memory in the order of the query, so the writing that follows does not
// depend on an open recordset.
std::vector<ProposalRow> proposalRows(engine::DataLayer& db, const char* sql, bool purchase) {
    std::vector<ProposalRow> rows;
    model::RecordsetGuard rs{db, db.GetRecordset(sql)};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        ProposalRow row;
        row.line.Quantity = engine::toNumber(engine::getValue(rs->value("Quantity")));
        row.line.ProductID = engine::toId(engine::getValue(rs->value("ProductID")));
        row.line.ProductKey = engine::textOf(rs->value("ProductKey"));
        row.line.Description = engine::textOf(rs->value("Description"));
        row.line.Unit = engine::textOf(rs->value("Unit"));
        // Production rows skip this part and keep the line's defaults for price, tax and delivery.
        if (purchase) {
            row.SupplierID = engine::toId(engine::getValue(rs->value("SupplierID")));
            row.line.UnitPrice = engine::toNumber(engine::getValue(rs->value("CostPrice")));
            row.line.TaxTypeID = kPurchaseTaxTypeID;
            row.line.TaxPerc = kPurchaseTaxPerc;
            row.line.MustBeDelivered = Variant(true);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The taxes of the tax types met in one run, read from the catalogue once per type.
class TaxTypes {
public:
    explicit TaxTypes(engine::DataLayer& db) : db_(db) {}
    // The reference stays valid while more types are added, because an unordered_map does not move
    // its elements when it grows.
    const std::vector<engine::LineTaxItem>& of(std::int32_t taxTypeID) {
        auto items = items_.find(taxTypeID);
        if (items == items_.end()) items = items_.emplace(taxTypeID, engine::readLineTaxItems(db_, taxTypeID)).first;
        return items->second;
    }

private:
    engine::DataLayer& db_;
    std::unordered_map<std::int32_t, std::vector<engine::LineTaxItem>> items_;
};

// One purchase order per run of rows of one supplier, each counted in `written` once committed.
void writePurchaseOrders(engine::DataLayer& db, const std::vector<ProposalRow>& rows, std::int32_t moduleID,
                         ReplenishmentModules::Kind kind, const FolioServices& folio, std::int32_t& written) {
    TaxTypes taxes(db);
    // Grouping compares neighbours only, so the rows must come sorted by supplier. Suppliers 3, 3,
    // 7 give the ranges 0 to 2 and 2 to 3, end excluded, and thus two orders; unsorted rows could
    // split one supplier over several.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first;
        while (end < rows.size() && rows[end].SupplierID == rows[first].SupplierID) ++end;
        // One transaction per supplier: a failure loses the order in progress, while those already
        // committed remain.
        engine::Transaction unit(db);
        ReplenishmentDocument order(db, moduleID, kind);
        // The order is addressed to the supplier's business entity, not to the supplier id the
        // rows carry.
        order.BusinessEntityID = Variant(engine::toId(
            engine::getValue(db.DLookup("BusinessEntityID", "orgSupplier", "DeletedOn is Null AND SupplierID=?",
                                        {Variant(rows[first].SupplierID)}))));
        // The totals are those of the lines by the line arithmetic (each line's tax type's taxes
        // from the catalogue, the withholdings taken off the total), written once with the header.
        std::vector<model::TotalsLine> lines;
        // This pass only computes, because the header is inserted before the lines and must
        // already hold their totals.
        for (std::size_t i = first; i < end; ++i) {
            const ReplenishmentDocument::Line& line = rows[i].line;
            model::TotalsLine l;
            l.Total = order.lineTotal(line);
            l.Quantity = line.Quantity;
            l.units = line.Quantity;
            l.taxes = taxes.of(line.TaxTypeID);
            lines.push_back(std::move(l));
        }
        const model::DocumentTotals totals = model::computeDocumentTotals(lines, 0);
        order.SubTotal = totals.SubTotal;
        order.TotalTax = totals.TotalTax;
        order.TotalRetention = totals.TotalRetention;
        // A subtotal of 1000 with 160 of tax and 100 withheld gives 1060.
        order.Total = totals.SubTotal + totals.TotalTax - totals.TotalRetention;
        // Without a folio service the order is written with an empty folio.
        order.Folio = folio.nextFolio ? folio.nextFolio(moduleID, "", 0, 0) : std::string();
        order.insertHeader();
        // The order's lines move its version once.
        model::DocumentVersionHold version(db, order.DocumentID());
        for (std::size_t i = first; i < end; ++i) order.insertLine(rows[i].line);
        version.release();
        unit.commit();
        // Counted through the caller's reference right after the commit, so the figure survives an
        // exception from a later supplier.
        ++written;
        first = end;
    }
}

}  // namespace

std::int32_t GenerateOCyOP(const FolioServices& folio) {
    // Declared outside the try block so that the handler can still return what was committed.
    std::int32_t created = 0;
    try {
        engine::DataLayer& db = model::dataLayer();
        const std::int32_t purchaseModule = ReplenishmentModules::purchaseOrders();
        const std::int32_t productionModule = ReplenishmentModules::productionOrders();
        // Both modules are checked before the first write, so a missing production module also
        // prevents the purchase orders.
        const auto purchaseKind = ReplenishmentModules::kindOf(db, purchaseModule);
        const auto productionKind = ReplenishmentModules::kindOf(db, productionModule);
        if (!purchaseKind || !productionKind) {
            model::showInformation(kGenerateOCyOPTitle,
                                   "No existe el módulo " +
                                       std::to_string(purchaseKind ? productionModule : purchaseModule) +
                                       (purchaseKind ? " de órdenes de producción" : " de órdenes de compra") +
                                       ": no se creó ningún documento.");
            return 0;
        }

        // The sort by supplier is what writePurchaseOrders needs for its grouping.
        const std::vector<ProposalRow> purchases =
            proposalRows(db, "SELECT * FROM vwPXQGenerateOC ORDER BY SupplierID", true);
        // Having nothing to buy does not end the run; production is still looked at.
        if (purchases.empty()) {
            model::showInformation(kProductRequestTitle, "No hay nada que comprar");
        } else {
            writePurchaseOrders(db, purchases, purchaseModule, *purchaseKind, folio, created);
            document::moduleState().MustRefreshList = -1;
        }

        const std::vector<ProposalRow> productions =
            proposalRows(db, "SELECT * FROM vwPXQGenerateOP ORDER BY ProductID", false);
        if (productions.empty()) {
            model::showInformation(kProductRequestTitle, "No hay nada que que producir");
            return created;
        }
        // Looked up once and shared by all the production orders of the run.
        const Variant depot(engine::toId(engine::getValue(db.DLookup("DepotID", "orgDepot", "DefaultDepotIn<>0"))));
        for (const ProposalRow& row : productions) {
            // Each row becomes an order of its own with a single line, so production orders need
            // no grouping.
            engine::Transaction unit(db);
            ReplenishmentDocument order(db, productionModule, *productionKind);
            order.DepotID = depot;
            order.Folio = folio.nextFolio ? folio.nextFolio(productionModule, "", 0, 0) : std::string();
            order.insertHeader();
            order.insertLine(row.line);
            unit.commit();
            ++created;
        }
        // Set before the requests are updated, so the new orders show up even if that update
        // fails.
        document::moduleState().MustRefreshList = -1;

        {
            // A separate transaction, because the orders before it are already committed and do
            // not depend on it.
            engine::Transaction unit(db);
            db.ExecuteNonQuery(
                "UPDATE docDocument SET StatusExtraID=" + engine::idText(engine::extraStatus::kRequestProcessed) +
                    " WHERE DeletedOn is Null AND StatusExtraID=" + engine::idText(engine::extraStatus::kOpen) +
                    " AND ModuleID=?",
                {Variant(ReplenishmentModules::productRequests())});
            unit.commit();
        }
        document::moduleState().MustRefreshList = -1;
    } catch (const std::exception& e) {
        model::showFailure(kGenerateOCyOPTitle, e);
        // The count still covers the documents committed before the failure.
        return created;
    }
    model::showInformation("", std::to_string(created) + " documentos creados.");
    return created;
}

}  // namespace generation
