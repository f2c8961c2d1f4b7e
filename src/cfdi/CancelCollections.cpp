/*
 * Cancels the selected collections in the books and, when asked, at the SAT. The id list is
 * parsed, the matching collections are read into memory, and the user's questions are settled
 * before a single transaction opens. Inside it each collection takes one of two paths: the books
 * alone, or CancelHereAndAtSAT with the local cancellation handed over as a callback. Results
 * gather as text during the loop and are shown once the commit is done.
 */
#include "cfdi/CancelCollections.h"

#include <exception>
#include <set>
#include <vector>

#include "cfdi/SatCancellation.h"
#include "finance/DeletePaymentSQL.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SatCancellationState.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/DateTime.h"

namespace cfdi {

namespace {

constexpr const char* kCollectionsTitle = "Cancelar cobros";

struct Collection {
    std::int32_t id = 0;
    std::string folio;  // as the user knows it: its folio, else its id
    bool stamped = false;
    bool cancelledHere = false;  // cancelled in the books alone: its payment CFDi is still valid at the SAT
};

// The ids must not be empty, because they are joined into an SQL IN list; cancel() returns before
// calling with none.
std::vector<Collection> liveCollections(engine::Engine& eng, const std::vector<std::int32_t>& ids) {
    engine::DataLayer& db = eng.db();
    std::vector<Collection> out;
    // Live ones, and those cancelled only in the books, which the SAT may still cancel.
    model::RecordsetGuard rs{
        db, db.GetRecordset("SELECT FinancialOperationID, Folio, CancelledOn FROM docFinancialOperation WHERE "
                            "FinancialOperationID IN (" +
                            document::JoinIds(ids) +
                            ") AND DeletedOn Is Null AND (CancelledOn Is Null OR FinancialOperationID IN (SELECT "
                            "cfd.FinancialOperationID FROM docDocumentCFD AS cfd WHERE " +
                            model::stampedValidAtSatCondition("cfd") + ")) ORDER BY FinancialOperationID")};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        Collection c;
        c.id = engine::toId(rs->value(0));
        c.folio = engine::textOf(rs->value(1));
        // A row with CancelledOn set passes the query only through its second condition, so this
        // flag also implies a stamp still valid at the SAT.
        c.cancelledHere = !rs->value(2).isNull();
        if (c.folio.empty()) c.folio = std::to_string(c.id);
        out.push_back(std::move(c));
    }
    for (Collection& c : out)
        c.stamped = engine::toNumber(eng.Dlookupvalue("CFDStatusID", "docDocumentCFD", "FinancialOperationID=?",
                                                      {rt::Variant(c.id)})) == engine::cfdStatus::kStamped;
    return out;
}

// The collection marked cancelled; its payments soft-deleted and the paid information of the
// documents they paid recomputed.
void cancelHere(engine::Engine& eng, std::int32_t id, const rt::Variant& date) {
    engine::DataLayer& db = eng.db();
    const rt::Variant key(id);
    db.ExecuteNonQuery("UPDATE docFinancialOperation SET CancelledOn=?, CancelledBy=? WHERE FinancialOperationID=?",
                       {date, rt::Variant(eng.UserID()), key});
    // Gathered before the delete, since the query skips payments with DeletedOn set and would find
    // none afterwards. The set makes a document paid twice by this collection recompute once.
    std::set<std::int32_t> paid;
    {
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentID FROM docDocumentPayment WHERE "
                                                     "FinancialOperationID=? AND DeletedOn Is Null",
                                                     {key})};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) paid.insert(engine::toId(rs->value(0)));
    }
    finance::DeletePaymentSQL("FinancialOperationID IN(" + std::to_string(id) + ")",
                              "Document.modMain.CancelMultipleDocument");
    // Runs after the delete so that the removed payments no longer count.
    for (const std::int32_t document : paid) eng.UpdateDocumentPaidInfo(document);
}

bool cancel(const std::string& AllIDs, bool& CancelStampedAtSAT) {
    const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
    if (ids.empty()) return false;
    engine::Engine& eng = model::currentEngine();
    const std::vector<Collection> collections = liveCollections(eng, ids);
    if (collections.empty()) {
        ui::showInfo("Los cobros seleccionados ya están cancelados o suprimidos.", kCollectionsTitle);
        return false;
    }
    if (!ui::askYesNo(
            "¿Desea cancelar " +
                (collections.size() == 1 ? std::string("el cobro seleccionado")
                                         : "los " + std::to_string(collections.size()) + " cobros seleccionados") +
                "? Sus pagos dejan de aplicarse a los documentos que pagaron.",
            kCollectionsTitle))
        return false;
    // The SAT question appears only when a stamped collection is present and the caller has not
    // already decided. Answering No does not stop the work: stamped collections are then cancelled
    // in the books alone.
    bool anyStamped = false;
    for (const Collection& c : collections) anyStamped = anyStamped || c.stamped;
    if (anyStamped && !CancelStampedAtSAT &&
        ui::askYesNo("¿Desea cancelar los cobros timbrados ante el SAT?", kCollectionsTitle))
        CancelStampedAtSAT = true;
    const auto type = static_cast<std::int16_t>(engine::toNumber(
        engine::getValue(rt::Variant(eng.GetModuleParameter(document::moduleState().ModuleID, "DocumentTypeID")))));
    // One date for the whole batch, so every collection cancelled here gets the same CancelledOn.
    const rt::Variant date(rt::isoDateTime(rt::Now()));
    std::string refused, cancelledAtSat;
    std::size_t done = 0;
    {
        engine::Transaction tx(eng.db());
        for (const Collection& c : collections) {
            // Take A unstamped, B stamped and live, C stamped and already cancelled in the books.
            // With the SAT asked, A is cancelled here, B here and at the SAT, C at the SAT only.
            // Without it, A and B are cancelled here and C is skipped, so done is 2.
            if (!(CancelStampedAtSAT && c.stamped)) {
                // One cancelled in the books already stays as it is.
                if (c.cancelledHere) continue;
                cancelHere(eng, c.id, date);
                ++done;
                continue;
            }
            // The callback does nothing for a collection already cancelled in the books, which
            // keeps its first date and user. An empty result means the SAT cancelled it.
            const std::string why = CancelHereAndAtSAT(eng, "FinancialOperationID", c.id, type, [&] {
                if (!c.cancelledHere) cancelHere(eng, c.id, date);
            });
            if (why.empty()) {
                ++done;
                cancelledAtSat += "\n" + c.folio + ": cancelado ante el SAT.";
            } else {
                // A refusal is not counted in done and does not stop the loop; the other
                // collections are still committed.
                refused += "\n" + c.folio + ": " + why;
            }
        }
        tx.commit();
    }
    // Each entry starts with a line break, so substr(1) drops the first one; the refusal text
    // below keeps it after its colon.
    if (!cancelledAtSat.empty()) ui::showInfo(cancelledAtSat.substr(1), kCollectionsTitle);
    if (!refused.empty())
        ui::showInfo("El SAT no canceló estos cobros; quedan como estaban:" + refused, kCollectionsTitle);
    document::moduleState().MustRefreshList = -1;
    // False when every collection was refused or skipped, even though the list is refreshed.
    return done > 0;
}

}  // namespace

bool CancelCollections(const std::string& AllIDs, bool& CancelStampedAtSAT) {
    try {
        // The flag is passed by reference, so a Yes given before a failure stays True for the
        // caller although the result is False.
        return cancel(AllIDs, CancelStampedAtSAT);
    } catch (const std::exception& e) {
        model::showFailure(kCollectionsTitle, e);
        return false;
    }
}

}  // namespace cfdi
