/*
 * Checks a list of documents or collections and hands it to the stamping library, then tells the
 * outcome. The work is in stamp: it learns from the document type whether the ids are payments,
 * drops cancelled records, refuses a lone stamped one, checks the settings, fills the library
 * object's properties and calls its Timbrar method. Two callers use it: TimbrarCFDI shows
 * exceptions and messages, while the service's CancelAtSAT forces the call, takes a setting
 * problem as text and lets exceptions through. installTimbrarCFDI has to run before the service
 * can be used.
 */
#include "cfdi/TimbrarCFDI.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "cfdi/CFDErrorText.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/StampingService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/stamping/StampingLibrary.h"
#include "platform/stamping/StampingSetup.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace cfdi {

namespace {

constexpr const char* kStampTitle = "Timbrar CFDI";

// What the library left for the listed records it could not stamp or cancel: the reason each
// record's docDocumentCFD row holds, under a heading that tells stamping from cancelling. A refused
// stamp is a failure told (`exec` ends with 1).
void showFailure(bool payments, const std::string& IDs) {
    const std::vector<std::int32_t> ids = document::ParseIdList(IDs);
    std::vector<std::string> lines;
    bool stamping = false;
    for (const std::int32_t id : ids) {
        // The reader takes a document id and a financial operation id; the one that does not apply
        // is passed as 0.
        const CFDErrorText e = ReadCFDError(payments ? 0 : id, payments ? id : 0);
        // Records without an error are left out, so a batch lists just the ones that failed.
        if (e.error == CFDErrorText::Error::None) continue;
        // One stamping error is enough to put the whole list under the stamping heading, even if
        // other entries are about cancelling.
        stamping = stamping || e.error == CFDErrorText::Error::Stamping;
        const std::string who = ids.size() == 1
                                    ? std::string()
                                    : (e.folio.empty() ? "ID " + std::to_string(id) : "Folio " + e.folio) + ": ";
        lines.push_back(who + (e.text.empty() ? std::string("sin motivo registrado") : e.text));
    }
    // The call failed but no listed record holds a reason, so a general message is shown instead
    // of a bare heading.
    if (lines.empty()) {
        ui::tellFailure("Error al momento de timbrar", "Timbrado con Tessaro");
        return;
    }
    std::string text = stamping ? "Error al momento de timbrar:" : "Error al momento de cancelar ante el SAT:";
    for (const std::string& line : lines) text += "\n" + line;
    ui::tellFailure(text, stamping ? "Timbrado con Tessaro" : "Cancelación ante el SAT");
}

// A record as the clerk knows it: its series and folio ("F 12"), else its id.
std::string recordName(engine::DataLayer& db, bool payments, std::int32_t id) {
    const rt::Variant key(id);
    // Collections are named by folio alone; no prefix is looked up for them.
    const std::string prefix =
        payments ? std::string() : engine::textOf(db.DLookup("FolioPrefix", "docDocument", "DocumentID=?", {key}));
    const std::string folio = engine::textOf(db.DLookup("Folio", payments ? "docFinancialOperation" : "docDocument",
                                                        payments ? "FinancialOperationID=?" : "DocumentID=?", {key}));
    if (folio.empty()) return "ID " + std::to_string(id);
    return prefix.empty() ? folio : prefix + " " + folio;
}

// The stamp's folio fiscal of a record, "" while it is not stamped.
std::string stampedUUID(engine::DataLayer& db, bool payments, std::int32_t id) {
    // The status is part of the condition, so a folio fiscal on a row in another status does not
    // count as stamped.
    return engine::textOf(db.ExecuteScalar(std::string("SELECT CFDIFolioFiscal FROM docDocumentCFD WHERE ") +
                                               (payments ? "FinancialOperationID" : "DocumentID") +
                                               "=? AND CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped),
                                           {rt::Variant(id)}));
}

// The records of `ids` that are cancelled: a cancelled document or collection is never stamped.
std::vector<std::int32_t> cancelledAmong(engine::DataLayer& db, bool payments, const std::vector<std::int32_t>& ids) {
    std::vector<std::int32_t> cancelled;
    // An empty list would produce "IN ()", which is not valid SQL.
    if (ids.empty()) return cancelled;
    const char* key = payments ? "FinancialOperationID" : "DocumentID";
    auto rs =
        db.GetRecordset(std::string("SELECT ") + key + " FROM " + (payments ? "docFinancialOperation" : "docDocument") +
                        " WHERE CancelledOn Is Not Null AND " + key + " IN (" + document::JoinIds(ids) + ")");
    engine::requireOpen(db, rs);
    for (; !rs->eof(); rs->MoveNext()) cancelled.push_back(engine::toId(rs->value(0)));
    db.Dispose(rs);
    return cancelled;
}

// `quiet` set: nothing is shown, the reason a setting stops the call goes there instead.
bool stamp(std::int16_t DocumentTypeID, const std::string& IDs, bool Force, std::string* quiet = nullptr) {
    engine::Engine& eng = model::currentEngine();
    const rt::Variant kind =
        eng.Dlookupvalue("CFDIDocumentTypeID", "vwcboDocumentType", "ID=?", {rt::Variant(DocumentTypeID)});
    // The voucher letter "P" marks payments; from here on the flag selects FinancialOperationID or
    // DocumentID as the key the ids are matched with.
    const bool payments =
        fiscora::voucherLetter(static_cast<std::int32_t>(engine::toNumber(engine::getValue(kind)))) == "P";
    const auto refuse = [quiet](const std::string& why) {
        if (quiet)
            *quiet = why;
        else
            ui::tellFailure(why, kStampTitle);
        return false;
    };
    // Stamping proper (not the SAT cancellation the cancellation hands over with Force): a
    // cancelled record is refused, naming it, and the others are stamped.
    std::string toStamp = IDs;
    // Ids found unstamped before the call. Comparing them with the state afterwards tells which
    // records this call stamped; with Force the list stays empty and no such message appears.
    std::vector<std::int32_t> before;
    if (!Force) {
        std::vector<std::int32_t> ids = document::ParseIdList(IDs);
        const std::vector<std::int32_t> cancelled = cancelledAmong(eng.db(), payments, ids);
        if (!cancelled.empty()) {
            std::string text = ids.size() == 1 ? std::string("El documento está cancelado: no se timbra.")
                                               : std::string("Los documentos cancelados no se timbran:");
            if (ids.size() > 1)
                for (const std::int32_t id : cancelled) text += "\n" + recordName(eng.db(), payments, id);
            // Shown directly and not through refuse: the one caller that sets quiet also sets
            // Force and does not come here.
            ui::tellFailure(text, kStampTitle);
            std::erase_if(ids, [&](std::int32_t id) {
                return std::find(cancelled.begin(), cancelled.end(), id) != cancelled.end();
            });
            if (ids.empty()) return false;
            // The remaining ids replace the received text: of 4, 7 and 9 with 7 cancelled, 4 and 9
            // go on.
            toStamp = document::JoinIds(ids);
        }
        for (const std::int32_t id : ids)
            if (stampedUUID(eng.db(), payments, id).empty()) before.push_back(id);
    }
    // Tests toStamp, not IDs, so a pair reduced to one id by the step above is checked as a single
    // document. A list with a comma skips this test and goes to the library with any stamped
    // records still in it.
    if (!Force && toStamp.find(',') == std::string::npos) {
        const std::vector<std::int32_t> one = document::ParseIdList(toStamp);
        const double status =
            one.empty() ? 0
                        : engine::toNumber(eng.Dlookupvalue("CFDStatusID", "docDocumentCFD",
                                                            payments ? "FinancialOperationID=?" : "DocumentID=?",
                                                            {rt::Variant(one.front())}));
        if (status == engine::cfdStatus::kStamped) {
            ui::tellFailure("Este documento ya ha sido timbrado", kStampTitle);
            return false;
        }
    }
    if (eng.GetDefaultValue("CFDI_DLL") != "Fiscora")
        return refuse("No está configurada la librería de timbrado (CFDI_DLL).");
    if (const std::string problem = fiscora::stampingSetupProblem(eng); !problem.empty()) return refuse(problem);
    const rt::Variant company(eng.OwnedBusinessEntityID());
    rt::Variant library(rt::CreateObject("Fiscora.clsMain"));
    // The library gets the running engine as an object reference; shared_from_this requires that a
    // shared_ptr already owns the engine.
    rt::setProperty(library, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    rt::letProperty(library, "SoftwareType", rt::Variant(std::int16_t{10}));
    rt::letProperty(library, "SoftwareName", rt::Variant("Baltrum"));
    rt::letProperty(library, "SoftwareVersion", rt::Variant("BT" + eng.SoftwareVersion()));
    rt::letProperty(library, "CFDIBusinessEntityID",
                    eng.Dlookupvalue("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}));
    rt::letProperty(library, "DocumentType", kind);
    rt::letProperty(library, "AllIDs", rt::Variant(toStamp));
    rt::letProperty(library, "LogoEmpresa",
                    rt::Variant(engine::textOf(
                        eng.db().DLookup("LogoEmpresa", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}))));
    rt::letProperty(library, "TestMode",
                    eng.db().DLookup("OnTest", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}));
    rt::letProperty(library, "ShowProgress", rt::Variant(true));
    // The properties are set before this call because Timbrar takes no arguments and has the ids
    // and settings only from them.
    const bool ok = rt::CBool(rt::callMethod(library, "Timbrar"));
    // With quiet set, a false result leaves the caller's text untouched; it is filled by setting
    // problems alone.
    if (!ok && !quiet) showFailure(payments, toStamp);
    // Each record stamped now is told with its folio fiscal, one line each.
    std::string stamped;
    // Runs whatever the result was, so a batch that failed in part still names the records that
    // were stamped.
    for (const std::int32_t id : before)
        if (const std::string uuid = stampedUUID(eng.db(), payments, id); !uuid.empty())
            stamped +=
                (stamped.empty() ? "" : "\n") + recordName(eng.db(), payments, id) + " timbrado; folio fiscal: " + uuid;
    if (!stamped.empty() && !quiet) ui::showInfo(stamped, kStampTitle);
    return ok;
}

}  // namespace

// Exceptions from the lookups or the library end here as a shown message and false.
bool TimbrarCFDI(std::int16_t DocumentTypeID, const std::string& IDs, bool Force) {
    try {
        return stamp(DocumentTypeID, IDs, Force);
    } catch (const std::exception& e) {
        model::showFailure(kStampTitle, e);
        return false;
    }
}

namespace {

class StampingProvider final : public StampingService {
public:
    bool TimbrarCFDI(std::int16_t DocumentTypeID, const std::string& ids, bool force) override {
        // The qualified name is needed: a plain TimbrarCFDI would find this member and call
        // itself.
        return cfdi::TimbrarCFDI(DocumentTypeID, ids, force);
    }
    // Failures go back to the caller, which holds a transaction open.
    bool CancelAtSAT(std::int16_t DocumentTypeID, const std::string& ids, std::string& problem) override {
        // Force skips the cancelled and already stamped checks, which would otherwise turn away
        // the very records to cancel.
        return stamp(DocumentTypeID, ids, true, &problem);
    }
};

}  // namespace

void installTimbrarCFDI() {
    fiscora::registerStampingLibrary();
    document::services().set<StampingService>(std::make_shared<StampingProvider>());
}

}  // namespace cfdi
