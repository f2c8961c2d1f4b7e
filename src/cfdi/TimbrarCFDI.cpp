#include "cfdi/TimbrarCFDI.h"

#include <exception>
#include <vector>

#include "cfdi/CFDErrorText.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/StampingService.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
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
        const CFDErrorText e = ReadCFDError(payments ? 0 : id, payments ? id : 0);
        if (e.error == CFDErrorText::Error::None) continue;
        stamping = stamping || e.error == CFDErrorText::Error::Stamping;
        const std::string who = ids.size() == 1
                                    ? std::string()
                                    : (e.folio.empty() ? "ID " + std::to_string(id) : "Folio " + e.folio) + ": ";
        lines.push_back(who + (e.text.empty() ? std::string("sin motivo registrado") : e.text));
    }
    if (lines.empty()) {
        ui::tellFailure("Error al momento de timbrar", "Timbrado con Tessaro");
        return;
    }
    std::string text = stamping ? "Error al momento de timbrar:" : "Error al momento de cancelar ante el SAT:";
    for (const std::string& line : lines) text += "\n" + line;
    ui::tellFailure(text, stamping ? "Timbrado con Tessaro" : "Cancelación ante el SAT");
}

// `quiet` set: nothing is shown, the reason a setting stops the call goes there instead.
bool stamp(std::int16_t DocumentTypeID, const std::string& IDs, bool Force, std::string* quiet = nullptr) {
    engine::Engine& eng = model::currentEngine();
    const rt::Variant kind =
        eng.Dlookupvalue("CFDIDocumentTypeID", "vwcboDocumentType", "ID=?", {rt::Variant(DocumentTypeID)});
    const bool payments =
        fiscora::voucherLetter(static_cast<std::int32_t>(engine::toNumber(engine::getValue(kind)))) == "P";
    const auto refuse = [quiet](const std::string& why) {
        if (quiet)
            *quiet = why;
        else
            ui::tellFailure(why, kStampTitle);
        return false;
    };
    if (!Force && IDs.find(',') == std::string::npos) {
        const std::vector<std::int32_t> one = document::ParseIdList(IDs);
        const double status =
            one.empty() ? 0
                        : engine::toNumber(eng.Dlookupvalue("CFDStatusID", "docDocumentCFD",
                                                            payments ? "FinancialOperationID=?" : "DocumentID=?",
                                                            {rt::Variant(one.front())}));
        if (status == 3) {
            ui::tellFailure("Este documento ya ha sido timbrado", kStampTitle);
            return false;
        }
    }
    if (eng.GetDefaultValue("CFDI_DLL") != "Fiscora")
        return refuse("No está configurada la librería de timbrado (CFDI_DLL).");
    if (const std::string problem = fiscora::stampingSetupProblem(eng); !problem.empty()) return refuse(problem);
    const rt::Variant company(eng.OwnedBusinessEntityID());
    rt::Variant library(rt::CreateObject("Fiscora.clsMain"));
    rt::setProperty(library, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    rt::letProperty(library, "SoftwareType", rt::Variant(std::int16_t{10}));
    rt::letProperty(library, "SoftwareName", rt::Variant("Baltrum"));
    rt::letProperty(library, "SoftwareVersion", rt::Variant("BT" + eng.SoftwareVersion()));
    rt::letProperty(library, "CFDIBusinessEntityID",
                    eng.Dlookupvalue("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}));
    rt::letProperty(library, "DocumentType", kind);
    rt::letProperty(library, "AllIDs", rt::Variant(IDs));
    rt::letProperty(library, "LogoEmpresa",
                    rt::Variant(engine::textOf(
                        eng.db().DLookup("LogoEmpresa", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}))));
    rt::letProperty(library, "TestMode",
                    eng.db().DLookup("OnTest", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}));
    rt::letProperty(library, "ShowProgress", rt::Variant(true));
    const bool ok = rt::CBool(rt::callMethod(library, "Timbrar"));
    if (!ok && !quiet) showFailure(payments, IDs);
    return ok;
}

}  // namespace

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
        return cfdi::TimbrarCFDI(DocumentTypeID, ids, force);
    }
    // Failures go back to the caller, which holds a transaction open.
    bool CancelAtSAT(std::int16_t DocumentTypeID, const std::string& ids, std::string& problem) override {
        return stamp(DocumentTypeID, ids, true, &problem);
    }
};

}  // namespace

void installTimbrarCFDI() {
    fiscora::registerStampingLibrary();
    document::services().set<StampingService>(std::make_shared<StampingProvider>());
}

}  // namespace cfdi
