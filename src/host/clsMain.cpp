/*
 * Gives a late-binding host one object through which to drive the document library: members are
 * found by name in a table and forwarded to the engine, the window service, the command dispatcher
 * or a named tool. Module, table, key, selection and engine sit in moduleState(), so a value set
 * through one instance is seen by the others. The engine has to be handed over before the module
 * is chosen, because choosing the module already queries it. The context ids and currentForm_
 * belong to the instance, and members that read from or close a window need currentForm_ to be
 * set.
 */
#include "host/clsMain.h"

#include <cmath>
#include <functional>

#include "host/CascadeDelete.h"
#include "host/DocumentWindowService.h"
#include "host/EmailPreviewService.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/SetupCatalogue.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/PrintedRepresentationService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace document {

namespace {

// Asks the engine for a parameter of the module currently in the shared state, so the answer
// changes with setModuleID. Null and Empty both become "", which lets callers test for a missing
// parameter with empty().
std::string moduleParameter(const char* key) {
    const rt::Variant v = engineCall("GetModuleParameter", {rt::Variant(moduleState().ModuleID), rt::Variant(key)});
    return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v);
}

// Runs a tool, showing any error it raises in a message box with the given title.
void runShowingErrors(const char* title, const std::function<void()>& tool) {
    try {
        tool();
    } catch (const rt::Error& e) {
        // The two handlers differ in where the text comes from: description() for a runtime error,
        // what() for a standard exception. Anything else thrown passes on to the caller.
        ui::tellFailure(e.description(), title);
    } catch (const std::exception& e) {
        ui::tellFailure(e.what(), title);
    }
}

}  // namespace

clsMain::clsMain() = default;

clsMain::~clsMain() { releaseHTMLReport(); }

// Any value other than 0 counts as a request to refresh. Nothing is reset here; the host clears
// the flag through setMustRefreshList.
bool clsMain::RefreshGrid() const { return moduleState().MustRefreshList != 0; }

void clsMain::setModuleID(std::int32_t ModuleID) {
    moduleState().ModuleID = ModuleID;
    // DLookup reads the parameter straight from the table, filtered by the new ModuleID, and
    // getValue unwraps the result before it is converted below.
    const rt::Variant type = engineCall(
        "getValue",
        {engineCall("DLookup", {rt::Variant("Value"), rt::Variant("engModuleParameter"),
                                rt::Variant("ModuleID=? AND ParameterKey='DocumentTypeID'"), rt::Variant(ModuleID)})});
    // The parameter may arrive as text or as a number, so text goes through rt::Val and everything
    // else through rt::CDbl.
    const double typeID = type.isString() ? rt::Val(type.str()) : rt::CDbl(type);
    // The tests run from left to right and guard the cast: converting a NaN, an infinity or a
    // number beyond 32 bits to an integer is undefined in C++. A value of 12.5 fails the floor
    // test and is treated as not financial, without the type check being called.
    const bool financial = std::isfinite(typeID) && std::fabs(typeID) < 1e9 && typeID == std::floor(typeID) &&
                           IsFinancialDocumentType(static_cast<std::int32_t>(typeID));
    // Table and key must change together, as they name one record source. Both setters write to
    // the shared state, so windows loaded later copy this pair.
    setTableName(financial ? "docFinancialOperation" : "docDocument");
    setPrimaryKey(financial ? "FinancialOperationID" : "DocumentID");
}

std::int32_t clsMain::DocumentID() const {
    if (!currentForm_) rt::raise(rt::err::ObjectVariableNotSet);
    return rt::CLng(rt::getProperty(rt::Variant(currentForm_), "ID"));
}

std::int16_t clsMain::DocRecipient() const {
    if (!currentForm_) rt::raise(rt::err::ObjectVariableNotSet);
    const rt::Variant params = rt::getProperty(rt::Variant(currentForm_), "ModuleParameters");
    // A clsModuleParameters collection adds a record with the value "0" when the key is missing,
    // so this read can leave a new DocRecipient record in the window's collection.
    const rt::Variant record = rt::callMethod(params, "Item", {rt::Variant("DocRecipient")});
    return rt::CInt(engine::getValue(rt::getProperty(record, "ParameterValue")));
}

void clsMain::setAllIDs(const std::string& AllIDs) { moduleState().AllIDs = AllIDs; }

std::string clsMain::DLLVersion() const { return LibraryVersionText(); }

void clsMain::setBaltrumLib(const rt::Variant& engineObject) {
    moduleState().EngineObject = engineObject;
    // The records of the library reach the same engine.
    model::useEngine(std::dynamic_pointer_cast<engine::Engine>(engineObject.obj()));
    // Takes no argument, so keep it after the lines that store the engine.
    handEngineToFolioService();
}

void clsMain::setPrimaryKey(const std::string& PrimaryKey) { moduleState().PrimaryKey = PrimaryKey; }

std::string clsMain::PrimaryKey() const {
    std::string fromModule = moduleParameter("PrimaryKey");
    // The engine's parameter wins over the stored key. While the module has such a parameter, a
    // key set through setPrimaryKey is not seen here, although frmMain copies the stored one.
    return fromModule.empty() ? moduleState().PrimaryKey : fromModule;
}

void clsMain::setTableName(const std::string& TableName) { moduleState().TableName = TableName; }

std::string clsMain::TableName() const { return moduleState().TableName; }

std::string clsMain::QuerySummary() const { return moduleParameter("QuerySummary"); }

std::string clsMain::QueryPrint() const { return moduleParameter("QueryPrint"); }

void clsMain::OpenForm(std::int32_t ID, const rt::Variant& DefaultTab, bool Modal, std::int32_t frmhWnd) {
    DocumentWindowService* windows = services().get<DocumentWindowService>();
    if (!windows) rt::raise(kWindowNotAvailable, kWindowNotAvailableText);
    // currentForm_ is assigned after the service returns, so DocumentID, DocRecipient and
    // BCLClosed then refer to this window.
    currentForm_ = windows->OpenForm(*this, ID, DefaultTab, Modal, frmhWnd);
}

std::int32_t clsMain::MustRefreshList() const { return moduleState().MustRefreshList; }

void clsMain::setMustRefreshList(std::int32_t value) { moduleState().MustRefreshList = value; }

std::int16_t clsMain::NbrFormsOpened() const {
    DocumentWindowService* windows = services().get<DocumentWindowService>();
    // A missing window service means that no window can be open, so this answers 0 where OpenForm
    // raises an error.
    return windows ? windows->NbrFormsOpened() : std::int16_t{0};
}

void clsMain::ExecuteFunction(const std::string& FunctionName) {
    // The null window tells the dispatcher that there is no form, which is why the module is
    // passed along. BCLClosed does the reverse, with a window and 0.
    dispatchCommand(nullptr, FunctionName, moduleState().ModuleID);
}

bool clsMain::CommandAvailable(const std::string& FunctionName) const {
    return CommandAvailableWithoutWindow(FunctionName);
}

void clsMain::OpenNewFormBasedOn(std::int32_t ID) {
    DocumentWindowService* windows = services().get<DocumentWindowService>();
    if (!windows) rt::raise(kWindowNotAvailable, kWindowNotAvailableText);
    currentForm_ = windows->OpenNewFormBasedOn(*this, ID);
}

rt::Variant clsMain::CascadeDelete(const std::string& sID) {
    // The namespace qualifier is needed: without it the name would find this member itself and the
    // call would recurse without end.
    document::CascadeDelete(sID);
    return {};
}

bool clsMain::BCLClosed() {
    if (!currentForm_) rt::raise(rt::err::ObjectVariableNotSet);
    // FormClosed is shared by the module, so a true left by an earlier window would be taken for
    // this one. Form_QueryUnload sets it again once the closing goes ahead; when the user stays in
    // the window it remains false.
    resetFormClosed();
    dispatchCommand(currentForm_, "Exit", 0);
    return moduleState().FormClosed;
}

rt::Variant clsMain::AllowDeleteRecords() { return rt::Variant(document::AllowDeleteRecords()); }

rt::Variant clsMain::AlertsForPaymentReceivable() {
    commands::runTool("AlertsForPaymentReceivable");
    return {};
}

void clsMain::EmailPreview(const std::string& HtmlFileName) {
    if (auto* preview = services().get<EmailPreviewService>())
        preview->ShowEmailPreview(HtmlFileName);
    else
        tellNotAvailable();
}

void clsMain::AbrirRepresentacionGrafica(std::int32_t& DocSATID, const std::string& XMLFileWithPath) {
    if (auto* print = services().get<cfdi::PrintedRepresentationService>())
        print->RepresentacionGraficaXML(DocSATID, XMLFileWithPath);
    else
        tellNotAvailable();
}

std::string clsMain::AffectDB(const rt::Variant& i) const {
    try {
        // The conversion of i stands inside the try as well, so an argument that is not a number
        // gives "" just like a failing catalogue.
        return document::AffectDB(rt::CInt(i));
    } catch (...) {
        return {};
    }
}

void clsMain::ImportarXMLEmitidos() {
    // The box is titled with this method's name, while the tool that runs has another one.
    // ImportarSaldosIniciales has no such wrapper, so its errors reach the host.
    runShowingErrors("ImportarXMLEmitidos", [] { commands::runTool("ConciliateSATXMLEmitidos"); });
}

void clsMain::ImportarXMLRecibidos() {
    runShowingErrors("ImportarXMLRecibidos", [] { commands::runTool("ConciliateSATXML"); });
}

void clsMain::ImportarSaldosIniciales() { commands::runTool("ImportarSaldosIniciales"); }

namespace {

// A write-only context id or flag.
template <class T>
rt::Member letField(std::string name, T clsMain::*field) {
    // The lambda keeps a pointer to the member rather than to an object, so one table entry serves
    // every instance; the object comes in as self at each call.
    return rt::Member{std::move(name), rt::CallKind::Let, [field](rt::Object& self, rt::Args& args) {
                          if (args.size() != 1) rt::raise(rt::err::WrongArguments);
                          // The branch is chosen at compile time from the field's type: flags are
                          // converted with CBool, ids with CLng.
                          if constexpr (std::is_same_v<T, bool>)
                              static_cast<clsMain&>(self).*field = rt::CBool(args[0]);
                          else
                              static_cast<clsMain&>(self).*field = rt::CLng(args[0]);
                          return rt::Variant();
                      }};
}

}  // namespace

const rt::MemberTable& clsMain::memberTable() const {
    using C = clsMain;
    // Built on the first call and shared by all instances afterwards, so entries must not depend
    // on a particular object.
    static const rt::MemberTable table{
        rt::field("Bookmark", &C::Bookmark),
        rt::field("frmCorvane", &C::frmCorvane),
        rt::field("Document", &C::Document),
        rt::method("RefreshGrid", &C::RefreshGrid),
        rt::propertyLet("ModuleID", &C::setModuleID),
        letField("TenderID", &C::TenderID),
        letField("ProductImportID", &C::ProductImportID),
        letField("ProspectCampaignID", &C::ProspectCampaignID),
        rt::propertyGet("DocumentID", &C::DocumentID),
        letField("RouteID", &C::RouteID),
        letField("RouteAssignID", &C::RouteAssignID),
        letField("AddFromExternalModule", &C::AddFromExternalModule),
        letField("BusinessEntityID", &C::BusinessEntityID),
        rt::propertyGet("DocRecipient", &C::DocRecipient),
        rt::propertyLet("AllIDs", &C::setAllIDs),
        rt::propertyGet("DLLVersion", &C::DLLVersion),
        rt::propertySet("BaltrumLib", &C::setBaltrumLib),
        letField("ProjectID", &C::ProjectID),
        letField("CampaignID", &C::CampaignID),
        rt::propertyLet("PrimaryKey", &C::setPrimaryKey),
        rt::propertyGet("PrimaryKey", &C::PrimaryKey),
        rt::propertyLet("TableName", &C::setTableName),
        rt::propertyGet("TableName", &C::TableName),
        rt::propertyGet("QuerySummary", &C::QuerySummary),
        rt::propertyGet("QueryPrint", &C::QueryPrint),
        rt::method("OpenForm", &C::OpenForm, rt::Required{1}),
        rt::propertyGet("MustRefreshList", &C::MustRefreshList),
        rt::propertyLet("MustRefreshList", &C::setMustRefreshList),
        rt::propertyGet("NbrFormsOpened", &C::NbrFormsOpened),
        rt::method("ExecuteFunction", &C::ExecuteFunction),
        rt::method("CommandAvailable", &C::CommandAvailable),
        rt::method("OpenNewFormBasedOn", &C::OpenNewFormBasedOn),
        rt::method("CascadeDelete", &C::CascadeDelete),
        rt::method("BCLClosed", &C::BCLClosed),
        letField("OpenFromExternalModule", &C::OpenFromExternalModule),
        rt::method("AllowDeleteRecords", &C::AllowDeleteRecords),
        rt::method("AlertsForPaymentReceivable", &C::AlertsForPaymentReceivable),
        rt::method("EmailPreview", &C::EmailPreview),
        rt::Member{"AbrirRepresentacionGrafica", rt::CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       if (args.empty() || args.size() > 2) rt::raise(450, "Número de argumentos incorrecto");
                       // Written out by hand because the id travels both ways: it is converted
                       // into a local, passed by reference and put back into args[0]. If the call
                       // raises, the write-back is skipped and the caller's value stays.
                       std::int32_t id = rt::CLng(args[0]);
                       const std::string file = args.size() > 1 ? rt::CStr(args[1]) : std::string();
                       static_cast<clsMain&>(self).AbrirRepresentacionGrafica(id, file);
                       args[0] = rt::Variant(id);
                       return rt::Variant();
                   }},
        rt::method("AffectDB", &C::AffectDB),
        rt::method("ImportarXMLEmitidos", &C::ImportarXMLEmitidos),
        rt::method("ImportarXMLRecibidos", &C::ImportarXMLRecibidos),
        rt::method("ImportarSaldosIniciales", &C::ImportarSaldosIniciales),
    };
    return table;
}

// Makes the class creatable by this name, the way frmMain creates "Accounting.clsMain" through
// rt::CreateObject.
RT_REGISTER_CLASS("Document.clsMain", clsMain);

}  // namespace document
