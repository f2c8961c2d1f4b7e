#include "cfdi/TimbrarCFDI.h"

#include <exception>
#include <vector>

#include "cfdi/StampingService.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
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

// Why the library left the listed records as they are, as it wrote it into their docDocumentCFD
// rows: one line a record, its id in front when there are several. A payment kind's ids are
// financial operations.
std::string reasonsOf(engine::Engine& eng, const std::string& IDs, const rt::Variant& cfdiKind) {
    const std::vector<std::int32_t> ids = document::ParseIdList(IDs);
    const bool payment =
        fiscora::voucherLetter(static_cast<std::int32_t>(engine::toNumber(engine::getValue(cfdiKind)))) == "P";
    std::string out;
    for (const std::int32_t id : ids) {
        engine::RecordsetRef rs = eng.db().GetRecordset(
            std::string("SELECT CFDStatusID, CFDStatusError, CFDCancelledStatusID, CFDCancelStatusError FROM "
                        "docDocumentCFD WHERE ") +
                (payment ? "FinancialOperationID" : "DocumentID") + "=?",
            {rt::Variant(id)});
        std::string why;
        if (rs->isOpen() && !rs->eof())
            why = engine::toNumber(rs->value(0)) != 3   ? engine::textOf(rs->value(1))
                  : engine::toNumber(rs->value(2)) != 3 ? engine::textOf(rs->value(3))
                                                        : std::string();
        eng.db().Dispose(rs);
        if (!why.empty()) out += "\n" + (ids.size() > 1 ? "ID " + std::to_string(id) + ": " : std::string()) + why;
    }
    return out;
}

bool stamp(std::int16_t DocumentTypeID, const std::string& IDs, bool Force) {
    engine::Engine& eng = model::currentEngine();
    if (!Force && IDs.find(',') == std::string::npos) {
        const std::vector<std::int32_t> one = document::ParseIdList(IDs);
        const double status = one.empty()
                                  ? 0
                                  : engine::toNumber(eng.Dlookupvalue("CFDStatusID", "docDocumentCFD", "DocumentID=?",
                                                                      {rt::Variant(one.front())}));
        if (status == 3) {
            ui::tellFailure("Este documento ya ha sido timbrado", kStampTitle);
            return false;
        }
    }
    if (eng.GetDefaultValue("CFDI_DLL") != "Fiscora") {
        ui::tellFailure("No está configurada la librería de timbrado (CFDI_DLL).", kStampTitle);
        return false;
    }
    if (const std::string problem = fiscora::stampingSetupProblem(eng); !problem.empty()) {
        ui::tellFailure(problem, kStampTitle);
        return false;
    }
    const rt::Variant company(eng.OwnedBusinessEntityID());
    rt::Variant library(rt::CreateObject("Fiscora.clsMain"));
    rt::setProperty(library, "BaltrumLib", rt::Variant(rt::ObjectRef(eng.shared_from_this())));
    rt::letProperty(library, "SoftwareType", rt::Variant(std::int16_t{10}));
    rt::letProperty(library, "SoftwareName", rt::Variant("Baltrum"));
    rt::letProperty(library, "SoftwareVersion", rt::Variant("BT" + eng.SoftwareVersion()));
    rt::letProperty(library, "CFDIBusinessEntityID",
                    eng.Dlookupvalue("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}));
    const rt::Variant cfdiKind =
        eng.Dlookupvalue("CFDIDocumentTypeID", "vwcboDocumentType", "ID=?", {rt::Variant(DocumentTypeID)});
    rt::letProperty(library, "DocumentType", cfdiKind);
    rt::letProperty(library, "AllIDs", rt::Variant(IDs));
    rt::letProperty(library, "LogoEmpresa",
                    rt::Variant(engine::textOf(
                        eng.db().DLookup("LogoEmpresa", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}))));
    rt::letProperty(library, "TestMode",
                    eng.db().DLookup("OnTest", "orgBusinessEntityCFD", "BusinessEntityID=?", {company}));
    rt::letProperty(library, "ShowProgress", rt::Variant(true));
    const bool ok = rt::CBool(rt::callMethod(library, "Timbrar"));
    // A refused stamp is a failure told, with the reasons the library wrote down.
    if (!ok) ui::tellFailure("Error al momento de timbrar" + reasonsOf(eng, IDs, cfdiKind), "Timbrado con Tessaro");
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
};

}  // namespace

void installTimbrarCFDI() {
    fiscora::registerStampingLibrary();
    document::services().set<StampingService>(std::make_shared<StampingProvider>());
}

}  // namespace cfdi
