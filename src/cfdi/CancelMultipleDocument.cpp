#include "cfdi/CancelMultipleDocument.h"

#include <cmath>
#include <exception>
#include <map>
#include <set>
#include <vector>

#include "cfdi/CancelCollections.h"
#include "cfdi/CancellationReasonDialogService.h"
#include "cfdi/GetDocumentsToCancel.h"
#include "cfdi/SatCancellation.h"
#include "cfdi/SubstituteCfdi.h"
#include "finance/DeletePaymentSQL.h"
#include "host/HostHooks.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/Services.h"
#include "model/services/CancellationService.h"
#include "model/services/StampingService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace cfdi {

namespace {

constexpr const char* kCancelTitle = "CancelMultipleDocument";
constexpr const char* kSatTitle = "Cancelación de documentos";

// One document being cancelled, as read before anything is written.
struct DocumentToCancel {
    std::int32_t DocumentID = 0;
    std::int32_t DocumentTypeID = 0;
    bool stamped = false;        // CFDStatusID 3
    bool sent = false;           // CFDStatusID 2: sent to be stamped, whether it was not known yet
    bool satCandidate = false;   // a customer CFDi of a company that issues CFDi
    bool cancelledHere = false;  // cancelled in the books already: only the SAT's cancellation is left
};

// What runs after the commit: accounting texts to show and SAT cancellations to ask for.
struct AfterCommit {
    std::vector<std::string> accountingTexts;
    std::vector<std::int32_t> cascadeStamped;  // documents of module 21 cancelled by the cascade
};

double defaultNumber(engine::Engine& eng, const char* key) {
    return engine::toNumber(engine::getValue(rt::Variant(eng.GetDefaultValue(key))));
}
bool accountingOn(engine::Engine& eng) {
    return defaultNumber(eng, "AccountingActivated") != 0 && defaultNumber(eng, "AccountingManual") != 0;
}
rt::Variant newAccounting(engine::Engine& eng) {
    rt::Variant accounting(rt::CreateObject("Accounting.clsMain"));
    rt::setProperty(accounting, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    return accounting;
}
std::int32_t idOf(const rt::Variant& v) { return static_cast<std::int32_t>(engine::toNumber(v)); }

std::vector<DocumentToCancel> readDocuments(engine::Engine& eng, const std::string& list) {
    engine::DataLayer& db = eng.db();
    const bool issuesCFDi =
        engine::toNumber(eng.Dlookupvalue("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?",
                                          {rt::Variant(eng.OwnedBusinessEntityID())})) != 0;
    std::vector<DocumentToCancel> docs;
    model::RecordsetGuard rs{
        db, db.GetRecordset("SELECT DocumentID, ModuleID, DocumentTypeID, DocRecipientID, CancelledOn FROM "
                            "docDocument WHERE DocumentID in(" +
                            list + ") ORDER BY DocumentID")};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        DocumentToCancel d;
        d.DocumentID = idOf(rs->value("DocumentID"));
        d.DocumentTypeID = idOf(rs->value("DocumentTypeID"));
        const double status = engine::toNumber(
            eng.Dlookupvalue("CFDStatusID", "docDocumentCFD", "DocumentID=?", {rt::Variant(d.DocumentID)}));
        d.stamped = status == engine::cfdStatus::kStamped;
        d.sent = status == engine::cfdStatus::kUnderWay;
        d.satCandidate = issuesCFDi && document::IsCFDDocumentType(d.DocumentTypeID) &&
                         idOf(rs->value("DocRecipientID")) == engine::docRecipient::kCustomer;
        d.cancelledHere = !rs->value("CancelledOn").isNull();
        docs.push_back(d);
    }
    return docs;
}

// Payments made with the cancelled documents are soft-deleted and the paid information of the
// documents they paid recomputed.
void removePaymentsMadeWith(engine::Engine& eng, const std::string& list) {
    engine::DataLayer& db = eng.db();
    const std::string where = "PaymentWithDocumentID IN(" + list + ") AND DeletedOn Is Null";
    std::set<std::int32_t> paid;
    {
        model::RecordsetGuard rs{db, db.GetRecordset("SELECT DocumentID FROM docDocumentPayment WHERE " + where)};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) paid.insert(idOf(rs->value(0)));
    }
    if (paid.empty()) return;
    finance::DeletePaymentSQL(where, "Document.modMain.CancelMultipleDocument");
    for (const std::int32_t id : paid) eng.UpdateDocumentPaidInfo(id);
}

// Vouchers of the live financial operations that paid the cancelled documents.
void rebuildOperationVouchers(engine::Engine& eng, const std::string& list) {
    engine::DataLayer& db = eng.db();
    std::vector<std::int32_t> operations;
    {
        model::RecordsetGuard rs{
            db, db.GetRecordset("SELECT docFinancialOperation.FinancialOperationID FROM docDocumentPayment INNER JOIN "
                                "docFinancialOperation ON docDocumentPayment.FinancialOperationID = "
                                "docFinancialOperation.FinancialOperationID WHERE docFinancialOperation.DeletedOn is "
                                "Null AND docFinancialOperation.CancelledOn is Null AND docDocumentPayment.DocumentID "
                                "In (" +
                                list + ") GROUP BY docFinancialOperation.FinancialOperationID")};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) operations.push_back(idOf(rs->value(0)));
    }
    if (operations.empty()) return;
    const rt::Variant accounting = newAccounting(eng);
    for (const std::int32_t id : operations) {
        const rt::Variant vouchers = rt::callMethod(accounting, "CrearPolizasFinancialOperation", {rt::Variant(id)});
        rt::callMethod(vouchers, "Save");
    }
}

void markCancelled(engine::DataLayer& db, std::int32_t id, const rt::Variant& date, const rt::Variant& user) {
    db.ExecuteNonQuery("UPDATE docDocument SET CancelledOn=?, CancelledBy=? WHERE DocumentID=?",
                       {date, user, rt::Variant(id)});
}

// The installation's cascade over documents made from a cancelled order or transfer: its live
// delivery with its stock movements, and its document of module 21; that one, when stamped and
// not of an "R" series, is handed to the SAT cancellation after the commit.
void cascade(engine::Engine& eng, const DocumentToCancel& d, const rt::Variant& date, AfterCommit& after) {
    if (d.DocumentTypeID != model::DocKind::Order && d.DocumentTypeID != model::DocKind::PurchaseOrder) return;
    engine::DataLayer& db = eng.db();
    const rt::Variant user(eng.UserID());
    const rt::Variant source(d.DocumentID);
    const std::int32_t delivery =
        idOf(eng.Dlookupvalue("DocumentID", "docDocument",
                              "DocumentTypeID=" + engine::idText(engine::documentType::kDelivery) +
                                  " AND DeletedOn is Null AND SourceDocumentID=?",
                              {source}));
    if (delivery != 0) {
        markCancelled(db, delivery, date, user);
        db.ExecuteNonQuery("UPDATE orgProductKardex SET [Cancelled]=-1  WHERE [DocumentID] = ?",
                           {rt::Variant(delivery)});
    }
    const std::int32_t invoice = idOf(eng.Dlookupvalue(
        "DocumentID", "docDocument", "DeletedOn is Null AND ModuleID=21 AND SourceDocumentID=?", {source}));
    if (invoice == 0) return;
    markCancelled(db, invoice, date, user);
    const std::string prefix =
        engine::textOf(db.DLookup("FolioPrefix", "docDocument", "DocumentID=?", {rt::Variant(invoice)}));
    const double status = engine::toNumber(
        engine::getValue(eng.DLookup("CFDStatusID", "docDocumentCFD", "DocumentID=?", {rt::Variant(invoice)})));
    if (status == engine::cfdStatus::kStamped && (prefix.empty() || prefix.front() != 'R'))
        after.cascadeStamped.push_back(invoice);
}

// Every local step, in the caller's transaction.
void cancelLocally(engine::Engine& eng, const std::string& list, const std::vector<DocumentToCancel>& docs,
                   const CancellationReasonChoice& reason, AfterCommit& after) {
    engine::DataLayer& db = eng.db();
    // The day the clerk chose, at the time of day the cancellation is recorded.
    const double now = rt::Now();
    const rt::Variant date(rt::isoDateTime(std::floor(reason.CancelledOn) + (now - std::floor(now))));
    const rt::Variant user(eng.UserID());
    const std::string in = " WHERE [DocumentID] IN (" + list + ")";
    db.ExecuteNonQuery(
        "UPDATE docDocument SET [CancelledOn]=?, [CancelledBy] = ?, CancellationReasonID=?, "
        "Legend= Legend & ?" +
            in,
        {date, user, rt::Variant(reason.CancellationReasonID), rt::Variant(reason.CancellationReasonName)});
    db.ExecuteNonQuery("UPDATE orgProductKardex SET [Cancelled]=-1" + in);
    db.ExecuteNonQuery("UPDATE docDocumentSerialNumber SET [CancelledOn]=?, [CancelledBy] = ?" + in, {date, user});
    db.ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID = " + engine::idText(engine::cfdStatus::kNotStamped) +
                       " WHERE CFDStatusID < " + engine::idText(engine::cfdStatus::kUnderWay) + " AND DocumentID IN(" +
                       list + ")");
    finance::DeletePaymentSQL("DocumentID IN(" + list + ")", "Document.modMain.CancelMultipleDocument");
    removePaymentsMadeWith(eng, list);
    if (accountingOn(eng)) rebuildOperationVouchers(eng, list);
    const bool talq = eng.GetDefaultValue("Application") == "TALQ";
    for (const DocumentToCancel& d : docs) {
        eng.AffectStock(d.DocumentID);
        if (accountingOn(eng)) {
            const rt::Variant accounting = newAccounting(eng);
            const rt::Variant vouchers = rt::callMethod(accounting, "CrearPolizasDiario", {rt::Variant(d.DocumentID)});
            const std::string text = engine::textOf(rt::callMethod(vouchers, "Save"));
            if (!text.empty()) after.accountingTexts.push_back(text);
        }
        if (talq) cascade(eng, d, date, after);
    }
}

void stamp(std::int16_t type, const std::vector<std::int32_t>& ids) {
    StampingService* stamping = document::services().get<StampingService>();
    if (!stamping || ids.empty()) return;
    stamping->TimbrarCFDI(type, document::JoinIds(ids), true);
}

std::string folioOf(engine::DataLayer& db, std::int32_t id) {
    const std::string prefix =
        engine::textOf(db.DLookup("FolioPrefix", "docDocument", "DocumentID=?", {rt::Variant(id)}));
    const std::string folio = engine::textOf(db.DLookup("Folio", "docDocument", "DocumentID=?", {rt::Variant(id)}));
    return prefix.empty() ? folio : prefix + " " + folio;
}

// With the SAT's reason 01 every stamped customer CFDi cancelled needs the stamped CFDi that
// substitutes it: the one chosen in the dialog when it is one of them, else the oldest. Fills
// `chosen` (document to UUID) and gives the folios of the documents that have none.
std::vector<std::string> substitutesFor(engine::DataLayer& db, const std::vector<DocumentToCancel>& docs,
                                        const CancellationReasonChoice& reason,
                                        std::map<std::int32_t, std::string>& chosen) {
    std::vector<std::string> missing;
    if (SatMotivoOf(db, reason.CancellationReasonID) != "01") return missing;
    for (const DocumentToCancel& d : docs) {
        if (!d.stamped || !d.satCandidate) continue;
        const std::vector<SubstituteCfdi> candidates = SubstitutesOf(db, d.DocumentID);
        if (candidates.empty()) {
            missing.push_back(folioOf(db, d.DocumentID));
            continue;
        }
        chosen[d.DocumentID] = candidates.front().UUID;
        for (const SubstituteCfdi& c : candidates)
            if (c.UUID == reason.SubstituteUUID) chosen[d.DocumentID] = c.UUID;
    }
    return missing;
}

// A CFDi sent to be stamped whose outcome was not known is cancelled in the books with the others;
// then the stamping library asks the provider for its stamp and cancels one it made. Those the SAT
// did not cancel, and those still not known, are named.
void settleSent(engine::Engine& eng, const std::vector<DocumentToCancel>& docs) {
    std::map<std::int32_t, std::vector<std::int32_t>> byType;
    for (const DocumentToCancel& d : docs)
        if (d.sent && d.satCandidate) byType[d.DocumentTypeID].push_back(d.DocumentID);
    std::string refused, unknown;
    for (const auto& [type, ids] : byType) {
        stamp(static_cast<std::int16_t>(type), ids);
        for (const std::int32_t id : ids) {
            const rt::Variant key(id);
            const double status =
                engine::toNumber(eng.Dlookupvalue("CFDStatusID", "docDocumentCFD", "DocumentID=?", {key}));
            if (status == engine::cfdStatus::kUnderWay)
                unknown += "\n" + folioOf(eng.db(), id);
            else if (status == engine::cfdStatus::kStamped &&
                     engine::toNumber(eng.Dlookupvalue("CFDCancelledStatusID", "docDocumentCFD", "DocumentID=?",
                                                       {key})) != engine::cfdCancelStatus::kCancelled)
                refused += "\n" + folioOf(eng.db(), id);
        }
    }
    if (!refused.empty())
        ui::showInfo(
            "Los siguientes documentos se cancelaron en el sistema pero el SAT no aceptó su cancelación:" + refused,
            kSatTitle);
    if (!unknown.empty())
        ui::showInfo(
            "Los siguientes documentos se cancelaron en el sistema; se enviaron a timbrar y todavía no se "
            "sabe si el proveedor los timbró. Tímbrelos de nuevo para que se pida su timbre y, si lo "
            "tienen, su cancelación ante el SAT:" +
                unknown,
            kSatTitle);
}

// One document cancelled in the books and at the SAT together, inside the caller's transaction:
// when the SAT does not cancel it, its local cancellation is undone and only the SAT's reason is
// kept. Gives that reason ("" when the SAT cancelled it).
std::string cancelAtSat(engine::Engine& eng, const DocumentToCancel& d, const CancellationReasonChoice& reason,
                        AfterCommit& after) {
    AfterCommit mine;
    // One cancelled in the books already keeps its date, legend, stock and payments as they are;
    // the SAT is told the reason chosen now.
    const auto cancelHere = [&] {
        if (d.cancelledHere)
            eng.db().ExecuteNonQuery("UPDATE docDocument SET CancellationReasonID=? WHERE DocumentID=?",
                                     {rt::Variant(reason.CancellationReasonID), rt::Variant(d.DocumentID)});
        else
            cancelLocally(eng, std::to_string(d.DocumentID), {d}, reason, mine);
    };
    const std::string why =
        CancelHereAndAtSAT(eng, "DocumentID", d.DocumentID, static_cast<std::int16_t>(d.DocumentTypeID), cancelHere);
    if (why.empty()) {
        after.accountingTexts.insert(after.accountingTexts.end(), mine.accountingTexts.begin(),
                                     mine.accountingTexts.end());
        after.cascadeStamped.insert(after.cascadeStamped.end(), mine.cascadeStamped.begin(), mine.cascadeStamped.end());
    }
    return why;
}

bool cancelDocuments(const std::string& AllIDs, bool& CancelStampedAtSAT) {
    const std::string list = GetDocumentsToCancel(AllIDs);
    if (list.empty()) return false;
    const std::vector<std::int32_t> listed = document::ParseIdList(list);
    const std::optional<CancellationReasonChoice> reason =
        askCancellationReason(std::nullopt, listed.size() == 1 ? listed.front() : 0);
    if (!reason) {
        document::moduleState().MustRefreshList = -1;
        return false;
    }
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    const std::vector<DocumentToCancel> docs = readDocuments(eng, list);
    std::map<std::int32_t, std::string> substitutes;
    const std::vector<std::string> missing = substitutesFor(db, docs, *reason, substitutes);
    if (!missing.empty()) {
        std::string text =
            "No se puede cancelar con el motivo 01 (comprobante emitido con errores con relación): el SAT pide el "
            "CFDi timbrado que sustituye a cada documento, relacionado con él por sustitución (04). No lo tiene:";
        for (const std::string& folio : missing) text += "\n" + folio;
        ui::showInfo(text, kSatTitle);
        document::moduleState().MustRefreshList = -1;
        return false;
    }
    bool anyForSat = false;
    for (const DocumentToCancel& d : docs) anyForSat = anyForSat || ((d.stamped || d.sent) && d.satCandidate);
    // Asked before anything is written, so that the answer cannot leave the work half done.
    if (anyForSat && !CancelStampedAtSAT &&
        ui::askYesNo("¿Desea cancelar los documentos timbrados ante el SAT?", kSatTitle))
        CancelStampedAtSAT = true;

    // The documents the SAT must cancel go one by one, each cancelled in the books only when the
    // SAT cancelled it; the others all at once. One cancelled in the books already is left as it
    // is unless the SAT is asked.
    std::vector<DocumentToCancel> local, atSat;
    for (const DocumentToCancel& d : docs) {
        if (CancelStampedAtSAT && d.stamped && d.satCandidate)
            atSat.push_back(d);
        else if (!d.cancelledHere)
            local.push_back(d);
    }
    AfterCommit after;
    std::string refused, cancelledAtSat;
    std::size_t cancelled = local.size();
    {
        engine::Transaction tx(db);
        for (const DocumentToCancel& d : docs)
            if (d.stamped && d.satCandidate && (!d.cancelledHere || CancelStampedAtSAT)) {
                const auto s = substitutes.find(d.DocumentID);
                db.ExecuteNonQuery(
                    "UPDATE docDocumentCFD SET CFDUUIDSustitucion=? WHERE DocumentID=?",
                    {s == substitutes.end() ? rt::Variant::null() : rt::Variant(s->second), rt::Variant(d.DocumentID)});
            }
        if (!local.empty()) {
            std::vector<std::int32_t> ids;
            for (const DocumentToCancel& d : local) ids.push_back(d.DocumentID);
            cancelLocally(eng, document::JoinIds(ids), local, *reason, after);
        }
        for (const DocumentToCancel& d : atSat) {
            const std::string why = cancelAtSat(eng, d, *reason, after);
            if (why.empty()) {
                ++cancelled;
                cancelledAtSat += "\n" + folioOf(db, d.DocumentID) + ": cancelado ante el SAT.";
            } else
                refused += "\n" + folioOf(db, d.DocumentID) + ": " + why;
        }
        tx.commit();
    }
    if (!after.accountingTexts.empty()) {
        const rt::Variant accounting = newAccounting(eng);
        for (const std::string& text : after.accountingTexts)
            rt::callMethod(accounting, "ShowMsgResult", {rt::Variant(text)});
    }
    for (const std::int32_t id : after.cascadeStamped) stamp(5, {id});
    if (!cancelledAtSat.empty()) ui::showInfo(cancelledAtSat.substr(1), kSatTitle);
    if (!refused.empty()) ui::showInfo("El SAT no canceló estos documentos; quedan como estaban:" + refused, kSatTitle);
    if (CancelStampedAtSAT) settleSent(eng, docs);
    document::moduleState().MustRefreshList = -1;
    return cancelled > 0;
}

}  // namespace

std::optional<CancellationReasonChoice> askCancellationReason(std::optional<std::int32_t> preset,
                                                              std::int32_t DocumentID) {
    CancellationReasonDialogService* dialog = document::services().get<CancellationReasonDialogService>();
    if (!dialog)
        rt::raise(document::kWindowNotAvailable, "La ventana del motivo de cancelación todavía no está disponible.");
    return dialog->AskCancellationReason(preset, DocumentID);
}

bool CancelMultipleDocument(const std::string& AllIDs, bool& CancelStampedAtSAT) {
    try {
        return cancelDocuments(AllIDs, CancelStampedAtSAT);
    } catch (const std::exception& e) {
        model::showFailure(kCancelTitle, e);
        return false;
    }
}

bool CancelMultipleDocumentyTimbrar(const std::string& AllIDs) {
    bool atSat = true;
    return CancelMultipleDocument(AllIDs, atSat);
}

namespace {

class CancellationProvider final : public CancellationService {
public:
    bool CancelMultipleDocument(const std::string& ids, bool stampedToo) override {
        bool atSat = stampedToo;
        return cfdi::CancelMultipleDocument(ids, atSat);
    }
};

}  // namespace

void installCancelMultipleDocument() {
    document::services().set<CancellationService>(std::make_shared<CancellationProvider>());
    // The list commands cancel the host's selection.
    // In a collection module the selection names collections, never documents.
    document::commands::registerTool("CancelMultipleDocument", [](const document::commands::ToolRequest&) {
        bool atSat = false;
        if (document::moduleState().PrimaryKey == "FinancialOperationID")
            CancelCollections(document::moduleState().AllIDs, atSat);
        else
            CancelMultipleDocument(document::moduleState().AllIDs, atSat);
    });
    document::commands::registerTool("CancelMultipleDocumentyTimbrar", [](const document::commands::ToolRequest&) {
        bool atSat = true;
        if (document::moduleState().PrimaryKey == "FinancialOperationID")
            CancelCollections(document::moduleState().AllIDs, atSat);
        else
            CancelMultipleDocumentyTimbrar(document::moduleState().AllIDs);
    });
}

}  // namespace cfdi
