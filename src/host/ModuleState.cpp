/*
 * Holds the library's single shared state and builds the objects that hang on it. The host's
 * engine comes first: engine calls and the data layer go through a check that raises when it is
 * absent, while the folio service and the HTML report are created on first request and kept in the
 * state. The report can be dropped and made anew; the folio service stays and is handed a new
 * engine instead.
 */
#include "host/ModuleState.h"

#include <memory>

#include "model/DocumentKinds.h"
#include "model/Services.h"
#include "model/services/HTMLReportService.h"
#include "platform/engine/DataLayer.h"
#include "platform/folio/FolioService.h"
#include "platform/report/HTMLReport.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace document {

ModuleState& moduleState() {
    // Built on the first call, so code that runs while the library loads can already use it.
    static ModuleState state;
    return state;
}

rt::Variant engineCall(const char* member, std::initializer_list<rt::Variant> args) {
    return rt::callMethod(engineObject(), member, args);
}

const rt::Variant& engineObject() {
    const rt::Variant& e = moduleState().EngineObject;
    // Covers both a state never filled, which holds no object, and one filled with Nothing.
    if (!e.isObject() || e.isNothing()) rt::raise(rt::err::ObjectVariableNotSet);
    return e;
}

engine::DataLayer& engineDataLayer() {
    rt::Variant layer = rt::getProperty(engineObject(), "DataLayer");
    auto db = std::dynamic_pointer_cast<engine::DataLayer>(layer.obj());
    // Also raised when the engine's DataLayer is an object of some other class.
    if (!db) rt::raise(rt::err::ObjectVariableNotSet);
    // The engine keeps its data layer for its whole life, and the engine outlives the call.
    return *db;
}

namespace {

rt::ObjectRef createFolioService() {
    // The suite's folio service ships with the platform; make sure it is known in this process
    // before it is asked for by name.
    static const bool registered = (qtv::registerFolioService(), true);
    (void)registered;
    return rt::CreateObject("QTV.clsMain");
}

}  // namespace

rt::ObjectRef folioService() {
    ModuleState& s = moduleState();
    if (!s.QTVMain) {
        rt::ObjectRef service = createFolioService();
        // Without an engine the service is still created; handEngineToFolioService supplies the
        // engine later.
        if (s.EngineObject.isObject() && !s.EngineObject.isNothing())
            rt::setProperty(rt::Variant(service), "BaltrumLib", s.EngineObject);
        // Stored last: if setting the engine raises, the slot stays empty and the next call starts
        // over.
        s.QTVMain = std::move(service);
    }
    return s.QTVMain;
}

void handEngineToFolioService() {
    ModuleState& s = moduleState();
    rt::ObjectRef service = folioService();
    // Needed for a service that already exists, since folioService hands over the engine only on
    // creation.
    rt::setProperty(rt::Variant(service), "BaltrumLib", s.EngineObject);
}

rt::ObjectRef GetHTMLReport() {
    // The suite's report component ships with the platform and registers itself when loaded.
    static const bool shipped = report::htmlReportRegistered();
    (void)shipped;
    ModuleState& s = moduleState();
    if (!s.HTMLReport) {
        rt::ObjectRef report = rt::CreateObject("BaltrumHTMLReport.clsMain");
        rt::setProperty(rt::Variant(report), "BaltrumLib", s.EngineObject);
        // Kept only once it has its engine. An engine that arrives later is passed on here only
        // after releaseHTMLReport.
        s.HTMLReport = std::move(report);
    }
    return s.HTMLReport;
}

void releaseHTMLReport() noexcept { moduleState().HTMLReport.reset(); }

namespace {

class SharedHTMLReportProvider final : public HTMLReportService {
public:
    // Asks anew on each call and keeps no copy, so records get the new report after a release.
    rt::ObjectRef SharedHTMLReport() override { return GetHTMLReport(); }
};

}  // namespace

void installHTMLReport() { services().set<HTMLReportService>(std::make_shared<SharedHTMLReportProvider>()); }

bool IsCFDDocumentType(std::int32_t DocumentTypeID) noexcept {
    switch (DocumentTypeID) {
        case model::DocKind::Invoice:
        case model::DocKind::CreditNote:
        case model::DocKind::LeaseReceipt:
        case model::DocKind::FeeReceipt:
        case model::DocKind::DebitNote:
        case model::DocKind::Return:
        case model::DocKind::PayrollReceipt:
            return true;
        default:
            return false;
    }
}

bool IsFinancialDocumentType(std::int32_t DocumentTypeID) noexcept {
    switch (DocumentTypeID) {
        case model::DocKind::FinancialMovement:
        case model::DocKind::BankMovement:
        case model::DocKind::Collection:
        case model::DocKind::Payment:
        case model::DocKind::EmployeePayment:
        case model::DocKind::Creditor:
        case model::DocKind::Debtor:
            return true;
        default:
            return false;
    }
}

void resetFormClosed() noexcept { moduleState().FormClosed = false; }

}  // namespace document
