/*
 * Carries one document through the rack dialog and stores the result. Rows already recorded for
 * the requested direction decide the path: if there are some, quantities are summed and the rows
 * handed over; if not, each line becomes a product and pallet sizes are checked so that rows can
 * be proposed. The dialog works on the shared RackDialogRun, and what it leaves there is saved
 * together with the recalculated status. A refusal or cancellation on the way writes nothing.
 */
#include "logistics/RackInOut.h"

#include <cmath>
#include <exception>
#include <vector>

#include "host/IdList.h"
#include "logistics/GetRackStatus.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace logistics {

namespace {

constexpr const char* kRackTitle = "Posicionamiento en Rack";
// Quantities are doubles, so anything within a millionth of zero counts as zero, not just an exact
// 0.
constexpr double kRackZeroTolerance = 1e-6;

// The document's live lines with their product's pallet size: grouped per product when `grouped`,
// else one product per line with the line as AltID. Quantities times the sign.
std::shared_ptr<model::clsProducts> rackProducts(engine::DataLayer& db, std::int32_t documentID, std::int16_t sign,
                                                 bool grouped) {
    // The grouping includes key and description, so one product entered under two descriptions
    // gives two entries. The grouped form selects no DocumentItemID, since a sum can cover several
    // lines, and AltID is then left alone.
    const std::string sql =
        grouped ? "SELECT docDocumentItem.ProductID, docDocumentItem.ProductKey, docDocumentItem.Description, "
                  "orgProduct.BoxesPerPallet, Sum(docDocumentItem.Quantity) AS Quantity"
                  " FROM docDocumentItem INNER JOIN orgProduct ON docDocumentItem.ProductID = orgProduct.ProductID"
                  " WHERE docDocumentItem.DeletedOn Is Null AND docDocumentItem.DocumentID = ?"
                  " GROUP BY docDocumentItem.ProductID, docDocumentItem.ProductKey, docDocumentItem.Description, "
                  "orgProduct.BoxesPerPallet"
                : "SELECT docDocumentItem.DocumentItemID, docDocumentItem.ProductID, docDocumentItem.Quantity, "
                  "docDocumentItem.ProductKey, docDocumentItem.Description, orgProduct.BoxesPerPallet"
                  " FROM docDocumentItem INNER JOIN orgProduct ON docDocumentItem.ProductID = orgProduct.ProductID"
                  " WHERE docDocumentItem.DeletedOn Is Null AND docDocumentItem.DocumentID = ?"
                  " ORDER BY docDocumentItem.LineNumber, docDocumentItem.DocumentItemID";
    model::RecordsetGuard rs{db, db.GetRecordset(sql, {rt::Variant(documentID)})};
    engine::requireOpen(db, rs.rs);
    auto products = std::make_shared<model::clsProducts>();
    for (; !rs->eof(); rs->MoveNext()) {
        std::string key = "IDNew";
        auto p = products->Add(key);
        p->ProductID = rt::CLng(engine::getValue(rs->value("ProductID")));
        p->ProductKey = engine::textOf(rs->value("ProductKey"));
        p->ProductName = engine::textOf(rs->value("Description"));
        // With sign -1 a line of 30 becomes -30, so the dialog receives outgoing goods as negative
        // amounts.
        p->Quantity = rt::CDbl(engine::getValue(rs->value("Quantity"))) * sign;
        p->BoxesPerPallet = rt::CInt(engine::getValue(rs->value("BoxesPerPallet")));
        if (!grouped) p->AltID = rt::CLng(engine::getValue(rs->value("DocumentItemID")));
    }
    return products;
}

}  // namespace

void RackPositioningRun(const std::string& AllIDs, std::int16_t Sign, const RackDialog& dialog) {
    try {
        if (rt::Trim(AllIDs).empty()) {
            ui::showInfo("Tiene que seleccionar un documento", kRackTitle);
            return;
        }
        // Any comma is refused before parsing, so even "12," does not pass. What remains is a
        // single entry, which front() takes below.
        if (AllIDs.find(',') != std::string::npos) {
            ui::showInfo("Solo puede generar un documento a la vez", kRackTitle);
            return;
        }
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        RackDialogRun run;
        run.DocumentID = ids.front();
        engine::DataLayer& db = model::dataLayer();
        auto stored = std::make_shared<clsDocumentRacks>();
        stored->Load(run.DocumentID, Sign);
        const bool grouped = stored->Count() > 0;
        run.Products = rackProducts(db, run.DocumentID, Sign, grouped);
        if (run.Products->Count() == 0) {
            ui::showInfo("El documento no tiene partidas con productos para posicionar en rack", kRackTitle);
            return;
        }
        if (grouped) {
            run.DocumentRacks = stored;
        } else {
            std::string missing;
            // The loop collects every product without a pallet size before reporting, so one
            // message names them all. Documents with recorded rows skip this check, because no
            // rows have to be split for them.
            for (const auto& p : *run.Products)
                if (p->BoxesPerPallet == 0) missing += p->ProductKey + " - " + p->ProductName + "\r\n";
            if (!missing.empty()) {
                ui::showInfo(
                    "Los productos siguientes no tienen definido la cantidad de cajas por pallet:\r\n" + missing,
                    kRackTitle);
                return;
            }
            // A "no" to any of these questions ends the run before the dialog opens; a "yes" goes
            // on to the next product of quantity 0.
            for (const auto& p : *run.Products)
                if (std::fabs(p->Quantity) < kRackZeroTolerance &&
                    !ui::askYesNo("Algunos productos no se reciben todavía. ¿Desea seguir con la generación del "
                                  "documento?",
                                  kRackTitle))
                    return;
        }
        // DocumentRacks is still null here if the dialog was to propose rows and handed none back;
        // the save below needs the object.
        if (!dialog(run) || !run.DocumentRacks) return;
        engine::Transaction tx(db);
        run.DocumentRacks->Save();
        if (run.DocumentRacksDelete) run.DocumentRacksDelete->Save();
        // Asked for after both saves and inside the same transaction, so the status can reflect
        // the rows just written and removed.
        const std::int16_t status = GetRackStatus(run.DocumentID, Sign);
        db.ExecuteNonQuery("UPDATE docDocument SET StatusRackID=? WHERE DocumentID=?",
                           {rt::Variant(status), rt::Variant(run.DocumentID)});
        tx.commit();
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), kRackTitle);
    }
}

}  // namespace logistics
