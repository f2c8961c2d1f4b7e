/*
 * Turns reorder proposals into stored product requests. The proposals are read whole into memory,
 * sorted by depot, and then each run of rows with the same depot becomes one header with its lines
 * inside one transaction. Having no rows or no module ends the run with 0 before the first
 * transaction opens. An exception is shown to the user, and the count returned then covers the
 * requests already committed.
 */
#include "generation/GenerateProductRequest.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "generation/ReplenishmentDocument.h"
#include "generation/ReplenishmentModules.h"
#include "host/ModuleState.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace generation {

namespace {

// The depot is kept beside the line because it belongs to the request's header and decides which
// request the line goes to.
struct ProductRequestRow {
    std::int32_t DepotID = 0;
    ReplenishmentDocument::Line line;
};

// GenerateProductRequest relies on the sort by DepotID: it groups neighbouring rows only, so
// unsorted depots would be split over several requests.
std::vector<ProductRequestRow> productReorderRows(engine::DataLayer& db) {
    std::vector<ProductRequestRow> rows;
    model::RecordsetGuard rs{
        db, db.GetRecordset("SELECT * FROM vwPXQProductReorder WHERE NewRequest > 0 ORDER By DepotID, ProductID")};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        ProductRequestRow row;
        row.DepotID = engine::toId(engine::getValue(rs->value("DepotID")));
        row.line.Quantity = engine::toNumber(engine::getValue(rs->value("NewRequest")));
        row.line.ProductID = engine::toId(engine::getValue(rs->value("ProductID")));
        row.line.ProductKey = engine::textOf(rs->value("ProductKey"));
        row.line.Description = engine::textOf(rs->value("ProductName"));
        row.line.Unit = engine::textOf(rs->value("Unit"));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace

std::int32_t GenerateProductRequest(const FolioServices& folio) {
    std::int32_t created = 0;
    try {
        engine::DataLayer& db = model::dataLayer();
        const std::vector<ProductRequestRow> rows = productReorderRows(db);
        if (rows.empty()) {
            model::showInformation(kProductRequestTitle, "No hay nada que reordenar");
            return 0;
        }
        const std::int32_t moduleID = ReplenishmentModules::productRequests();
        const auto kind = ReplenishmentModules::kindOf(db, moduleID);
        if (!kind) {
            model::showInformation(kProductRequestTitle, "No existe el módulo " + std::to_string(moduleID) +
                                                             " de solicitudes de producto: no se creó ningún "
                                                             "documento.");
            return 0;
        }
        // first and end bound a half-open run of one depot: depots 3, 3, 5 give [0, 2) and then
        // [2, 3), so two requests.
        for (std::size_t first = 0; first < rows.size();) {
            std::size_t end = first;
            while (end < rows.size() && rows[end].DepotID == rows[first].DepotID) ++end;
            engine::Transaction unit(db);
            ReplenishmentDocument request(db, moduleID, *kind);
            request.DepotID = rt::Variant(rows[first].DepotID);
            // Without a folio service the request is written with an empty folio.
            request.Folio = folio.nextFolio ? folio.nextFolio(moduleID, "", 0, 0) : std::string();
            request.insertHeader();
            // The request's lines move its version once.
            model::DocumentVersionHold version(db, request.DocumentID());
            for (std::size_t i = first; i < end; ++i) request.insertLine(rows[i].line);
            // Released while the transaction is still open, so that the version change is
            // committed together with the lines.
            version.release();
            unit.commit();
            ++created;
            first = end;
        }
    } catch (const std::exception& e) {
        model::showFailure(kProductRequestTitle, e);
        return created;
    }
    // Reached only when every depot was written; the early returns and the failure path leave the
    // flag as it was.
    document::moduleState().MustRefreshList = -1;
    model::showInformation("", std::to_string(created) + " documentos creados.");
    return created;
}

}  // namespace generation
