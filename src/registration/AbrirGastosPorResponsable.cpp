/*
 * Takes the host's selected register rows through a check, a payment and the verification window.
 * The command parses AllIDs, lets refusalOf look for a row that is already taken, and hands the
 * same ids to payGastoPorComprobar only when no reason came back. The parsed ids and the refresh
 * flag are the only things it exchanges with the module-wide state.
 */
#include "registration/AbrirGastosPorResponsable.h"

#include <string>
#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/services/ExpenseVerificationService.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace registration {

namespace {

constexpr const char* kValidationTitle = "Validación";

// Why a selected row cannot be paid; empty when every row is free. onList: the refusal is a row
// already on a verification list.
std::string refusalOf(const std::vector<std::int32_t>& ids, bool& onList) {
    engine::DataLayer& db = model::dataLayer();
    // The left joins keep a register row that has no list entry or no user, so every selected row
    // still in the register is checked.
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT docDocumentCFDiSAT.DocSATID, docDocumentCFDiSAT.DocumentID, docDocumentCFDiSATPorComprobar.UserID, "
        "engUser.UserName FROM (docDocumentCFDiSAT LEFT JOIN docDocumentCFDiSATPorComprobar ON "
        "docDocumentCFDiSAT.DocSATID = docDocumentCFDiSATPorComprobar.DocSATID) LEFT JOIN engUser ON "
        "docDocumentCFDiSATPorComprobar.UserID = engUser.UserID WHERE docDocumentCFDiSAT.DocSATID In (" +
        document::JoinIds(ids) + ")");
    engine::requireOpen(db, rs);
    std::string refusal;
    // Stops at the first refusal, so onList describes the row named in the message. DocumentID is
    // tested before UserID: a row both linked and listed is reported as linked, and the window
    // stays closed.
    for (; !rs->eof() && refusal.empty(); rs->MoveNext()) {
        const std::string id = engine::textOf(rs->value("DocSATID"));
        if (engine::toId(model::engineGetValue(rs->value("DocumentID"))) > 0) {
            refusal = "El comprobante con ID" + id + " ya está relacionado con algún documento.";
            onList = false;
        } else if (engine::toId(model::engineGetValue(rs->value("UserID"))) > 0) {
            refusal = "El comprobante con ID" + id + " ya está en la lista de comprobantes por comprobar.";
            onList = true;
        }
    }
    db.Dispose(rs);
    return refusal;
}

}  // namespace

void AbrirGastosPorResponsable() {
    document::ModuleState& state = document::moduleState();
    const std::vector<std::int32_t> ids = document::ParseIdList(state.AllIDs);
    if (ids.empty()) {
        showGastosPorResponsable();
        return;
    }
    bool onList = false;
    const std::string refusal = refusalOf(ids, onList);
    if (!refusal.empty()) {
        ui::showInfo(refusal, kValidationTitle);
        // A row already on a list can be seen in that window; a row linked to a document gets the
        // message alone.
        if (onList) showGastosPorResponsable();
        return;
    }
    state.MustRefreshList = -1;
    if (!payGastoPorComprobar(document::JoinIds(ids))) showGastosPorResponsable();
}

void installAbrirGastosPorResponsable() {
    document::commands::registerTool("AbrirGastosPorResponsable", [](const document::commands::ToolRequest&) {
        // AbrirGastosPorResponsable lets its exceptions out, so they are caught here before they
        // reach the host.
        try {
            AbrirGastosPorResponsable();
        } catch (const std::exception& e) {
            model::showFailure("AbrirGastosPorResponsable", e);
        }
    });
}

}  // namespace registration
