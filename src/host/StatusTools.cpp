#include "host/StatusTools.h"

#include <optional>
#include <vector>

#include "host/HostHooks.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/StatusDialogService.h"
#include "model/SaleInvoice.h"
#include "model/Services.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"
#include "runtime/Object.h"

namespace document {

namespace {

constexpr const char* kStatusTitle = "Documento";

// The host's selection as ids; AllIDs itself is left alone. Empty, after saying why, in a module
// whose records are financial operations: these tools change documents, and a collection's id is
// no document's.
std::vector<std::int32_t> selectedIds() {
    if (moduleState().PrimaryKey == "FinancialOperationID") {
        if (!ParseIdList(moduleState().AllIDs).empty())
            ui::showInfo(
                "Este comando trabaja con documentos; los registros de este módulo son operaciones "
                "financieras.",
                kStatusTitle);
        return {};
    }
    return ParseIdList(moduleState().AllIDs);
}

bool truthy(const rt::Variant& v) { return !v.isNull() && !v.isEmpty() && v.toBool(); }

std::string nowText() { return rt::CStr(rt::Variant::date(rt::Now())); }

}  // namespace

bool StatusDialogInstalled() { return services().get<StatusDialogService>() != nullptr; }

// ---- Extra status ---------------------------------------------------------------------------------

void ChangeDocumentStatus(std::int32_t& ModuleID) {
    const std::vector<std::int32_t> ids = selectedIds();
    if (ids.empty()) return;

    engine::DataLayer& db = engineDataLayer();
    const std::string group =
        db.DLookup("Value", "engModuleParameter", "ModuleID=? AND ParameterKey = 'StatusExtraComboGroup'",
                   {rt::Variant(ModuleID)})
            .toString();
    if (group.empty()) {
        ui::showInfo("No se han definido parámetros de estatus para el módulo", kStatusTitle);
        return;
    }

    StatusDialogService* dialog = services().get<StatusDialogService>();
    if (!dialog) rt::raise(kWindowNotAvailable, "La ventana de estatus del documento todavía no está disponible.");
    const std::optional<std::int32_t> status = dialog->ChooseStatus(group);
    if (!status) return;

    db.ExecuteNonQuery("UPDATE docDocument SET StatusExtraID = ? WHERE DocumentID IN (" + JoinIds(ids) + ")",
                       {rt::Variant(*status)});
}

// ---- Authorization --------------------------------------------------------------------------------

namespace {

// What one document gets: level granted (true) or withdrawn (false).
struct AuthorizationChange {
    std::int32_t id;
    bool grant;
};

// The two authorization flags of a document; nullopt when it does not exist.
struct AuthorizationState {
    std::string folio;
    bool authorized = false;
    bool authorized2 = false;
};

std::optional<AuthorizationState> readAuthorization(engine::DataLayer& db, std::int32_t id) {
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT FolioPrefix, Folio, Authorized, Authorized2 FROM docDocument "
        "WHERE DocumentID = ?",
        {rt::Variant(id)});
    if (rs->eof()) {
        db.Dispose(rs);
        return std::nullopt;
    }
    AuthorizationState state{engine::folioText(rs->value("FolioPrefix"), rs->value("Folio")),
                             truthy(rs->value("Authorized")), truthy(rs->value("Authorized2"))};
    db.Dispose(rs);
    return state;
}

// The change the table of rules gives for a document in `state`, asking where it says so;
// nullopt when the document is passed over.
std::optional<AuthorizationChange> decideAuthorization(std::int16_t Level, std::int32_t id,
                                                       const AuthorizationState& state) {
    // The clerk knows the document by its folio; its key only when it has none.
    const std::string about = "El documento " + (state.folio.empty() ? "ID: " + std::to_string(id) : state.folio);
    const bool held = Level == 2 ? state.authorized2 : state.authorized;
    if (Level != 2 && state.authorized2) {
        ui::showInfo(about + " cuenta con Autorización 2", kStatusTitle);
        return std::nullopt;
    }
    if (held) {
        if (ui::askYesNo(
                about + " tiene autorización " + (Level == 2 ? "2" : "1") + ". ¿Desea quitar esta autorización?",
                kStatusTitle))
            return AuthorizationChange{id, false};
        return std::nullopt;
    }
    return AuthorizationChange{id, true};
}

// Whether `change` still follows from the document's state as it is now.
bool stillApplies(std::int16_t Level, const AuthorizationChange& change, const std::optional<AuthorizationState>& now) {
    if (!now) return false;
    const bool held = Level == 2 ? now->authorized2 : now->authorized;
    if (change.grant) return !held && (Level == 2 || !now->authorized2);
    return held;
}

// How many times a document whose state another user changed meanwhile is decided again.
constexpr int kDecisionRounds = 5;

}  // namespace

void EditAuthorized(std::int16_t Level) {
    std::vector<std::int32_t> pending = selectedIds();
    if (pending.empty()) return;

    engine::DataLayer& db = engineDataLayer();
    const std::string level = Level == 2 ? "2" : "";
    const std::string sql = "UPDATE docDocument SET Authorized" + level + " = ?, Authorized" + level +
                            "On = ?, Authorized" + level + "By = ? WHERE DocumentID = ?";
    const rt::Variant user(rt::CLng(rt::getProperty(engineObject(), "UserID")));

    // The questions come first, outside any transaction. The write transaction then reads each
    // document again under the write lock and writes only a change that still follows from what
    // it holds now; a document another user changed in between is decided again.
    std::size_t n = 0;
    for (int round = 0; round < kDecisionRounds && !pending.empty(); ++round) {
        std::vector<AuthorizationChange> changes;
        for (std::int32_t id : pending) {
            const std::optional<AuthorizationState> state = readAuthorization(db, id);
            if (!state) continue;
            if (auto change = decideAuthorization(Level, id, *state)) changes.push_back(*change);
        }
        pending.clear();
        if (changes.empty()) break;

        const rt::Variant now = rt::Variant::date(rt::Now());
        std::size_t written = 0;
        engine::Transaction transaction(db);
        for (const AuthorizationChange& c : changes) {
            if (!stillApplies(Level, c, readAuthorization(db, c.id))) {
                pending.push_back(c.id);
                continue;
            }
            if (c.grant)
                db.ExecuteNonQuery(sql, {rt::Variant(true), now, user, rt::Variant(c.id)});
            else
                db.ExecuteNonQuery(sql, {rt::Variant(false), rt::Variant::null(), rt::Variant(0), rt::Variant(c.id)});
            ++written;
        }
        transaction.commit();
        n += written;
    }

    ui::showInfo(n == 0   ? std::string("Ningún documento actualizado")
                 : n == 1 ? std::string("Un documento actualizado")
                          : std::to_string(n) + " documentos actualizados",
                 kStatusTitle);
}

void EditAuthorized2() { EditAuthorized(2); }

// ---- Reactivation ---------------------------------------------------------------------------------

namespace {

// "ID: 7 (A-12)" lines, one per row of (ID, Folio), each ended by a line break.
std::string documentLines(engine::DataLayer& db, const std::string& sql) {
    std::string lines;
    engine::RecordsetRef rs = db.GetRecordset(sql);
    for (; !rs->eof(); rs->MoveNext()) {
        // A document by its series and folio; by its key only when it has no folio.
        const std::string folio = engine::folioText(rs->value("FolioPrefix"), rs->value("Folio"));
        lines += (folio.empty() ? "ID: " + rs->value("ID").toString() : folio) + "\r\n";
    }
    db.Dispose(rs);
    return lines;
}

void reactivate() {
    const std::vector<std::int32_t> ids = selectedIds();
    if (ids.empty()) {
        // A collection module's selection was refused with its own reason.
        if (moduleState().PrimaryKey != "FinancialOperationID")
            ui::showInfo("Tiene que seleccionar al menos un documento", kStatusTitle);
        return;
    }
    const std::string in = JoinIds(ids);
    engine::DataLayer& db = engineDataLayer();

    // Every check runs over the whole selection before anything is written.
    std::string lines = documentLines(
        db,
        "SELECT docDocument.DocumentID AS ID, docDocument.FolioPrefix, docDocument.Folio FROM docDocument "
        "INNER JOIN docDocumentCFD "
        "ON docDocument.DocumentID = docDocumentCFD.DocumentID "
        "WHERE docDocumentCFD.CFDCancelledStatusID = " +
            engine::idText(engine::cfdCancelStatus::kCancelled) + " AND docDocument.DocumentID IN (" + in +
            ") ORDER BY docDocument.DocumentID");
    if (!lines.empty()) {
        ui::showInfo(
            "Los siguientes documentos no se pueden reactivar porque el SAT ya canceló su CFDi:\r\n\r\n" + lines,
            kStatusTitle);
        return;
    }
    lines = documentLines(db,
                          "SELECT DocumentID AS ID, FolioPrefix, Folio FROM docDocument "
                          "WHERE (CancelledBy = 0 OR CancelledBy Is Null) AND DocumentID IN (" +
                              in + ") ORDER BY DocumentID");
    if (!lines.empty()) {
        ui::showInfo("Los siguientes documentos no se pueden reactivar porque NO están cancelados:\r\n\r\n" + lines,
                     kStatusTitle);
        return;
    }
    // One sale, one invoice: a cancelled customer invoice comes back only while its sale has no
    // other live invoice.
    for (std::int32_t id : ids) {
        if (engine::toNumber(
                db.DLookup("DocumentTypeID", "docDocument",
                           "DocumentID=? AND DocRecipientID=" + engine::idText(engine::docRecipient::kCustomer),
                           {rt::Variant(id)})) != engine::documentType::kInvoice)
            continue;
        if (const auto invoiced = model::liveInvoiceOfSale(db, id, 1)) {
            ui::showInfo("No se puede reactivar " + model::documentName(db, id) + " porque " + invoiced->reason() + ".",
                         kStatusTitle);
            return;
        }
    }
    if (moduleState().CFDIEnabled) {
        for (std::int32_t id : ids) {
            const rt::Variant invoice = db.ExecuteScalar(
                "SELECT DocumentID FROM docDocument INNER JOIN vwQTVDocumentMainParameters "
                "ON docDocument.ModuleID = vwQTVDocumentMainParameters.ModuleID "
                "WHERE (docDocument.DocumentTypeID = " +
                    engine::idText(engine::documentType::kInvoice) +
                    " OR docDocument.DocumentTypeID = " + engine::idText(engine::documentType::kCreditNote) +
                    " OR "
                    "docDocument.DocumentTypeID = " +
                    engine::idText(engine::documentType::kLeaseReceipt) +
                    ") AND DocRecipient = " + engine::idText(engine::docRecipient::kCustomer) + " AND DocumentID = ?",
                {rt::Variant(id)});
            if (engine::toNumber(invoice) <= 0) continue;
            const double cancelStatus = engine::toNumber(
                db.DLookup("CFDCancelledStatusID", "docDocumentCFD", "DocumentID=?", {rt::Variant(id)}));
            if (cancelStatus >= engine::cfdCancelStatus::kRequested) {
                ui::showInfo("No se puede reactivar el documento " + engine::documentReference(db, id, "ID: "), "CFD");
                return;
            }
        }
    }

    const std::string userName = rt::getProperty(engineObject(), "UserName").toString();
    const std::string note = "Documento reactivado por " + userName + " Fecha: " + nowText();
    {
        engine::Transaction transaction(db);
        db.ExecuteNonQuery(
            "UPDATE docDocumentSerialNumber SET CancelledOn = Null, CancelledBy = Null "
            "WHERE DocumentID IN (" +
            in + ")");
        // & joins a Null Comments as empty text, so the note is never lost.
        db.ExecuteNonQuery(
            "UPDATE docDocument SET CancelledOn = Null, CancelledBy = Null, CancellationReasonID = 0, "
            "Comments = Comments & ? WHERE DocumentID IN (" +
                in + ")",
            {rt::Variant(note)});
        std::vector<std::int32_t> present;
        engine::RecordsetRef rs =
            db.GetRecordset("SELECT DocumentID FROM docDocument WHERE DocumentID IN (" + in + ")");
        for (; !rs->eof(); rs->MoveNext()) present.push_back(rs->value("DocumentID").toLong());
        db.Dispose(rs);
        for (std::int32_t id : present) rt::callMethod(engineObject(), "AffectStock", {rt::Variant(id)});
        transaction.commit();
    }
    moduleState().MustRefreshList = -1;
}

}  // namespace

void ActivateMultipleDocument() {
    try {
        reactivate();
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), "Reactivar documentos cancelados");
    }
}

}  // namespace document
