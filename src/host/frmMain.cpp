/*
 * Runs the life of a document window apart from its drawing, which goes through view_. Show loads
 * on first use: Form_Load registers the window, makes it the engine's current form, loads ribbon,
 * settings and panels, and decides which tab opens. Ribbon clicks are routed to a command and
 * dispatched with the window, while ribbon updates are worked out from a snapshot of its fields.
 * Closing takes two steps, Form_QueryUnload to ask, save and release, then Form_Unload to tell the
 * host and leave the registry. The registry holds shared pointers, so a loaded window lives until
 * it is removed from there.
 */
#include "host/frmMain.h"
#include "host/OwnChangesScope.h"

#include <algorithm>

#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "host/WindowServices.h"
#include "model/DocumentKinds.h"
#include "model/SatCancellationState.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace document {

namespace {

// A static inside a function, created on first use. Its shared pointers own the windows, so one
// that is not removed through unloadFromRegistry stays alive.
std::vector<std::shared_ptr<frmMain>>& registry() {
    static std::vector<std::shared_ptr<frmMain>> windows;
    return windows;
}

double numberOf(const rt::Variant& v) { return engine::toNumber(v); }

// getValue of an installation default read as text (the default followed by "").
double defaultNumber(const char* key) {
    return numberOf(engine::getValue(rt::Variant(rt::CStr(engineCall("GetDefaultValue", {rt::Variant(key)})))));
}

std::int32_t toLong(double v) { return rt::CLng(rt::Variant(v)); }
std::int16_t toInt(double v) { return rt::CInt(rt::Variant(v)); }

// Reads a Boolean member of a panel; nothing when the member fails. A panel the window does not
// carry answers as one never loaded: no party, no rows, no product, nothing selected.
std::optional<bool> panelBool(const rt::ObjectRef& panel, std::string_view member, const bool* refresh) {
    // False and an empty optional mean different things to the rules: false is a real answer,
    // empty says that the answer could not be obtained.
    if (!panel) return false;
    rt::Args args;
    if (refresh) args.push_back(rt::Variant(*refresh));
    rt::CallResult r =
        rt::tryInvoke(rt::Variant(panel), member, refresh ? rt::CallKind::Method : rt::CallKind::Get, args);
    if (!r.ok) return std::nullopt;
    try {
        return rt::CBool(r.value);
    } catch (...) {
        return std::nullopt;
    }
}

// Gives the ribbon rules access to the window's data on demand, so a rule that does not need a
// panel or the database does not cause the call. Most answers turn a failure into an empty
// optional; numericParameter and the panel lookup let an exception through. It holds a plain
// reference and must not outlive the window.
class WindowRuleSources : public RibbonRuleSources {
public:
    explicit WindowRuleSources(frmMain& window) : w_(window) {}
    std::int32_t numericParameter(std::string_view key) override {
        return GetNumericModuleParameter(std::string(key), w_.self());
    }
    std::optional<std::string> parameterValue(std::string_view key) override {
        try {
            // Item adds a missing parameter with the value "0", so a parameter the module lacks
            // answers "0" here, not an empty optional.
            return w_.ModuleParameters()->Item(rt::Variant(std::string(key)))->ParameterValue;
        } catch (...) {
            return std::nullopt;
        }
    }
    std::optional<bool> panelVisible(std::int32_t tag) override {
        try {
            const rt::Variant panel = engineCall("GetPanel", {w_.self(), rt::Variant(tag)});
            if (panel.isNothing()) return false;  // a panel the window does not carry is not shown
            return rt::CBool(rt::getProperty(panel, "Visible"));
        } catch (...) {
            return std::nullopt;
        }
    }
    std::optional<bool> panelMember(std::string_view panel, std::string_view member, const bool* refresh) override {
        return panelBool(w_.panelNamed(panel), member, refresh);
    }
    std::optional<bool> ribbonEditGroupMode() override {
        try {
            return rt::CBool(rt::getProperty(engineObject(), "RibbonMenusEditGroup"));
        } catch (...) {
            return std::nullopt;
        }
    }
    std::optional<bool> cancelledOnlyInBooks() override {
        try {
            return model::CancelledOnlyInBooks(engineDataLayer(), w_.ID);
        } catch (...) {
            return std::nullopt;
        }
    }

private:
    frmMain& w_;
};

void showError(const std::exception& e, std::string_view title) { ui::tellFailure(rt::describe(e), title); }

// A ribbon caption as the user reads it: "&Guardar" is "Guardar", "Guardar && Cerrar" is
// "Guardar & Cerrar".
std::string captionWithoutAccelerator(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            // An ampersand at the very end has nothing to mark and is dropped. Otherwise the
            // character after it is copied unseen, which is how a doubled one leaves a single "&".
            if (i + 1 >= caption.size()) break;
            ++i;
        }
        out += caption[i];
    }
    return out;
}

}  // namespace

frmMainView::~frmMainView() = default;

frmMain::frmMain() = default;
frmMain::~frmMain() = default;

void frmMain::viewDestroyed() {
    // Cleared first so that nothing reaches the destroyed view. Leaving the registry comes last,
    // because that can release the last reference to this window.
    view_ = nullptr;
    unloadFromRegistry();
}

// Needs the window to be owned by a shared_ptr already, so it cannot be used in the constructor.
rt::Variant frmMain::self() { return rt::Variant(rt::ObjectRef(shared_from_this())); }

std::shared_ptr<clsModuleParameters> frmMain::ModuleParameters() {
    // Created on first use, so callers can go on to Item without testing for null.
    if (!moduleParameters_) moduleParameters_ = std::make_shared<clsModuleParameters>();
    return moduleParameters_;
}

rt::ObjectRef frmMain::panelNamed(std::string_view name) const { return view_ ? view_->panelNamed(name) : nullptr; }

std::string frmMain::Caption() const { return view_ ? view_->caption() : std::string(); }

rt::Variant frmMain::RibbonBar() { return view_ ? view_->CommandBars() : rt::Variant::nothing(); }

// ---- Load ---------------------------------------------------------------------------------------

void frmMain::Form_Load() {
    if (!view_) rt::raise(rt::err::ObjectVariableNotSet);
    // Set before the work is done, so a nested Show does not load again. When loading fails, Show
    // calls unloadFromRegistry, which clears it.
    loaded_ = true;
    auto me = std::static_pointer_cast<frmMain>(shared_from_this());
    // Registered before the engine calls below, so the window is already in the list while they
    // run. The search keeps it from being entered twice.
    if (std::find(registry().begin(), registry().end(), me) == registry().end()) registry().push_back(me);
    const rt::Variant window = self();
    const rt::Variant commandBars = view_->CommandBars();

    engineCall("WriteToLog", {rt::Variant("BEGIN")});
    engineCall("LoadMultilingual", {window, rt::Variant("Quorlin.dll"), rt::Variant("frmMain"), window});
    view_->setBusyPointer(true);
    view_->processEvents();
    // Copied once from the shared state: if the host switches module later, this window keeps its
    // own table and key, which Form_QueryUnload uses to release the record.
    TableName = moduleState().TableName;
    PrimaryKey = moduleState().PrimaryKey;
    ModuleName = "Documento";
    engineCall("TranslateCmd", {commandBars, rt::Variant(std::int16_t{3})});
    handEngineToFolioService();
    // The two calls that follow pass no window, so the engine must have this one as its current
    // form before them.
    rt::setProperty(engineObject(), "Frm", window);
    engineCall("SetModulePermissions");
    engineCall("VerifyRecordUsage");
    // What loading the window writes itself is no change by someone else.
    OwnChangesScope ownChanges(shared_from_this());

    RibbonSystemControls = RibbonQuickAccessControls = engRibbonTabs = engRibbonControls = rt::Variant::nothing();
    {
        // The engine replaces arguments in place. The last four entries are read back by position,
        // so the order here and the indexes 2 to 5 below belong together.
        rt::Args args{commandBars,   rt::Variant(moduleID_), RibbonSystemControls, RibbonQuickAccessControls,
                      engRibbonTabs, engRibbonControls};
        rt::callMethod(engineObject(), "LoadRibbon", args);
        RibbonSystemControls = args[2];
        RibbonQuickAccessControls = args[3];
        engRibbonTabs = args[4];
        engRibbonControls = args[5];
    }
    {
        rt::Args args{RibbonBar(), rt::Variant(""), rt::Variant(moduleID_), rt::Variant(""), engRibbonTabs};
        rt::callMethod(engineObject(), "RefreshRibbon", args);
        // RefreshRibbon may replace the tabs too; without reading them back the window would keep
        // the older object.
        engRibbonTabs = args[4];
    }
    engineCall("WriteToLog", {rt::Variant("RIBBONS LOADED")});
    engineCall("LoadLayoutCommandBars", {commandBars, rt::Variant(kApplicationTitle)});

    // Has to come before the checks below: it sets DocRecipient, which the CFD test compares with
    // the customer recipient.
    LoadModuleSettings();
    SetCaption();
    const rt::Variant& w = window;
    ShowProductStock = GetNumericModuleParameter("ItemProductStock", w) == 1;
    ComissionTypeLPS = GetNumericModuleParameter("CommissionTypeID", w) == 2;
    DocumentTypeID = GetNumericModuleParameter("DocumentTypeID", w);
    AllowAnyUserEdit =
        rt::CBool(engineCall("GetSecurityFunctionality", {rt::Variant("AllowAnyUserEdit"), rt::Variant(moduleID_)}));
    UseAuthorization = GetNumericModuleParameter("ShowAuthorization", w) == 1;
    CreditLimitCoef = toInt(GetNumericModuleParameter("CreditLimitCoef", w));
    // The installation default is scaled by the module's coefficient, so a coefficient of 0
    // switches the check off for the module.
    CreditLimitValidationID = toLong(CreditLimitCoef * defaultNumber("CreditLimitValidationID"));
    // The coefficient enters twice, as the module has always computed it.
    VerifyCreditLimit = static_cast<std::int64_t>(CreditLimitCoef) * CreditLimitValidationID > 0;
    // A product of module switch and installation default, so a 0 in either turns the validation
    // off.
    OverdueSalesValidation =
        toInt(GetNumericModuleParameter("CheckOverdueSalesValidation", w) *
              numberOf(engine::getValue(engineCall("GetDefaultValue", {rt::Variant("OverdueSalesValidation")}))));
    const std::int32_t owned = rt::CLng(rt::getProperty(engineObject(), "OwnedBusinessEntityID"));
    // Shared by the module and set afresh at each window load. ribbonFacts and the test below read
    // it.
    moduleState().CFDIEnabled =
        numberOf(engine::getValue(
            engineCall("DLookup", {rt::Variant("CFDIBusinessEntityID"), rt::Variant("orgBusinessEntityCFD"),
                                   rt::Variant("BusinessEntityID=" + std::to_string(owned))}))) != 0;
    // The status is looked up when all three conditions hold; otherwise CFDStatusID and
    // LockCFDData keep the values they had.
    if (IsCFDDocumentType(DocumentTypeID) && DocRecipient == model::Recipient::Customer && moduleState().CFDIEnabled) {
        CFDStatusID = toInt(
            numberOf(engine::getValue(engineCall("DLookup", {rt::Variant("CFDStatusID"), rt::Variant("docDocumentCFD"),
                                                             rt::Variant("DocumentID=" + std::to_string(ID))}))));
        // The CFD data is locked once the document is stamped and also while stamping is under
        // way.
        LockCFDData = CFDStatusID == engine::cfdStatus::kStamped || CFDStatusID == engine::cfdStatus::kUnderWay;
    }
    FinancialDoc = IsFinancialDocumentType(DocumentTypeID) || DocumentTypeID == model::DocKind::CashMovement;
    if (FinancialDoc) {
        view_->setSizeTwips(11830, 9000);
        // Loading ends here for financial documents. Show catches the error, takes the window out
        // of the registry and passes the error on, so the steps below do not run for them.
        rt::raise(rt::err::InvalidProcedureCall,
                  "Los documentos financieros se atienden en el módulo de operaciones financieras.");
    }
    // The editor and the delivery agenda load with the window (when the window carries them).
    for (const char* name : {"ucGeneral", "ucDeliveryAgenda"}) {
        if (rt::ObjectRef panel = panelNamed(name)) {
            // The panel gets its window before LoadData, which is called without arguments.
            rt::setProperty(rt::Variant(panel), "Frm", window);
            rt::callMethod(rt::Variant(panel), "LoadData");
        }
    }
    // A saved document opens on the tab the host asked for, a new one on the general panel.
    if (ID != 0) {
        engineCall("ShowPanelTab", {window, rt::Variant(DefaultTab)});
        const rt::Variant panel = engineCall("GetPanel", {window, rt::Variant(DefaultTab)});
        // No panel carries that number (0 when the host named none): the general panel shows.
        PanelOpened = panel.isNothing() ? GetGeneralPanelName(window) : rt::CStr(rt::getProperty(panel, "Name"));
    } else {
        engineCall("ShowPanel", {window, rt::Variant(GetGeneralPanelName(window))});
        PanelOpened = "ucGeneral";
    }
    {
        const rt::Variant dll = engineCall("GetModuleDLLName", {rt::Variant(moduleID_)});
        // The handle goes in as a double, the same form in which Form_QueryUnload passes it when
        // it removes the entry.
        rt::Args args{rt::Variant(moduleID_), rt::Variant(ID), dll, rt::Variant(static_cast<double>(view_->hWnd()))};
        rt::callMethod(engineObject(), "AddBCLToCollection", args);
    }
    view_->setWindowState(GetNumericModuleParameter("WindowState", w));
    view_->setBusyPointer(false);
    view_->refreshRibbon();
}

void frmMain::LoadModuleSettings() {
    const rt::Variant w = self();
    auto P = [&](const char* key) { return GetNumericModuleParameter(key, w); };
    // Two sources are mixed in this method: defaultNumber reads a setting of the installation,
    // while the short lambda reads a parameter of this window's module.
    UseTender = defaultNumber("UseTender") == 1;
    UseProductImport = defaultNumber("UseProductImport") == 1;
    UseConsignation = defaultNumber("UseConsignation") == 1;
    UseProductUnit = defaultNumber("UseProductUnit") == 1;
    const std::int32_t S = P("StockAffectation");
    const std::int32_t C = P("CostAffectation");
    ImportExcelFile = P("ImportExcelFile") != 0;
    ExportExcelFile = P("ExportExcelFile") != 0;
    OpenCalculator = P("OpenCalculator") != 0;
    HeaderFooter = P("HeaderFooter") != 0;
    OpenEvaluation = P("OpenEvaluation") != 0;
    // One of the two affectations must be neither 0 nor 2 in size. Stock 1 with cost 0 qualifies,
    // stock -2 with cost 0 does not, and stock -2 with cost 1 does through the cost. Serial
    // numbers and lots need this in addition to their installation setting.
    const bool affects = (C != 0 && std::abs(C) != 2) || (S != 0 && std::abs(S) != 2);
    UseSerialNumber = defaultNumber("UseProductSerialNumber") == 1 && affects;
    DocRecipient = P("DocRecipient");
    UseLot = defaultNumber("UseLot") == 1 && affects;
    CreateProductionOrder_ = P("CreateProductionOrder") == 1;
    CreateStoreEntrance_ = P("CreateStoreEntrance") == 1;
    ShowBuyOrderTab_ = P("ShowBuyOrderTab") == 1;
    CreateOutSupplies_ = P("CreateOutSupplies") == 1;
}

void frmMain::SetCaption() {
    std::string caption;
    // A copy is still unsaved, so although it may carry an ID it gets the caption of a new
    // document.
    if (ID != 0 && CopyOfID <= 0) {
        const std::string where = "DocumentID = " + std::to_string(ID);
        std::string prefix =
            engineCall("DLookup", {rt::Variant("FolioPrefix"), rt::Variant("docDocument"), rt::Variant(where)})
                .toString();
        // Strips blanks from both ends. For a prefix made up of blanks the first erase empties the
        // text, and the second then works out to erase(0), which is harmless.
        prefix.erase(0, prefix.find_first_not_of(' '));
        prefix.erase(prefix.find_last_not_of(' ') + 1);
        std::string folio =
            engineCall("DLookup", {rt::Variant("Folio"), rt::Variant("docDocument"), rt::Variant(where)}).toString();
        if (!prefix.empty()) folio += " (Serie " + prefix + ")";
        // With the name "Factura", folio 125 and prefix "A" the caption reads "Factura No.125
        // (Serie A)"; without a prefix the part in brackets is left out.
        caption = ModuleParameters()->Item(rt::Variant("DocumentName"))->ParameterValue + " No." + folio;
    } else {
        caption = ModuleParameters()->Item(rt::Variant("DocumentNameNew"))->ParameterValue;
    }
    if (view_) {
        view_->setCaption(caption);
        view_->refreshRibbon();
    }
}

rt::Variant frmMain::ClearData() {
    ClearFormData(self());
    return {};
}

void frmMain::ResizeForm() { Form_Resize(); }

void frmMain::Form_Resize() {
    if (!view_) return;
    // The three steps have a try each, so a failure in one does not keep the others from running,
    // and none reaches the window's event handling.
    try {
        std::int32_t width = 0, height = 0;
        view_->sizeTwips(width, height);
        const std::int32_t minW = FinancialDoc ? 9000 : 12000;
        const std::int32_t minH = FinancialDoc ? 8500 : 9000;
        // Raises just the side that is too small: 10000 by 9500 becomes 12000 by 9500 for an
        // ordinary document. The new size passes the test, so a further resize event does not
        // enlarge it again.
        if (width < minW || height < minH) view_->setSizeTwips(std::max(width, minW), std::max(height, minH));
    } catch (...) {
    }
    try {
        rt::Variant w = self();
        ResizePanels(w);
    } catch (...) {
    }
    try {
        if (rt::ObjectRef editor = panelNamed("ucGeneral")) rt::callMethod(rt::Variant(editor), "UserControl_Resize");
    } catch (...) {
    }
}

void frmMain::CommandBars_Resize() {
    if (view_) view_->placePanels();
}

void frmMain::ShowPaymentsAgendaForm() {
    if (rt::ObjectRef editor = panelNamed("ucGeneral")) rt::callMethod(rt::Variant(editor), "ShowPaymentsAgendaForm");
}

void frmMain::Show(bool modal) {
    if (!view_) rt::raise(rt::err::ObjectVariableNotSet);
    if (!loaded_) {
        try {
            Form_Load();
        } catch (...) {
            // Form_Load turns the busy pointer off at its end, which a failure skips, so it is
            // done here. With the window unregistered and loaded_ cleared, another Show starts the
            // load from the beginning.
            view_->setBusyPointer(false);
            unloadFromRegistry();
            throw;
        }
    }
    view_->show(modal);
}

// ---- Close --------------------------------------------------------------------------------------

bool frmMain::Form_QueryUnload() {
    const rt::Variant window = self();
    try {
        // An answer of 0 keeps the window open and 1 saves first; any other answer closes without
        // saving.
        const std::int16_t answer = rt::CInt(engineCall("exitform", {window}));
        if (answer == 0) return true;
        if (answer == 1) {
            // Checked before Save, so a panel with invalid changes stops the closing and nothing
            // is written.
            if (!ValidChangedPanels(window)) return true;
            try {
                engineCall("Save", {window});
            } catch (const std::exception& e) {
                // A save that failed keeps the window open, so the user's changes are not lost.
                showError(e, "QueryUnload");
                return true;
            }
        }
        DeleteUnsavedModuleFiles(StagedModuleFileIDs);
        // Emptied after the deletion, so a second pass through here does not try to delete the
        // same files.
        StagedModuleFileIDs.clear();
        // A new document has no record to release. The key falls back to "DocumentID" when the
        // window holds none.
        if (ID > 0 && !TableName.empty()) {
            if (auto eng = std::dynamic_pointer_cast<engine::Engine>(engineObject().obj()))
                engine::releaseRecordUsage(*eng, TableName, PrimaryKey.empty() ? "DocumentID" : PrimaryKey, ID);
        }
        // This is what clsMain::BCLClosed reads. It is set before the engine calls that follow, so
        // a failure in one of them still counts as closed, in line with the false returned below.
        moduleState().FormClosed = true;
        engineCall("RemoveBCLFromCollection", {rt::Variant(static_cast<double>(view_ ? view_->hWnd() : 0))});
        if (view_) view_->processEvents();
        // view_ is tested again because processEvents can run the view's destruction, and
        // viewDestroyed then sets it to null.
        if (view_) engineCall("SaveLayoutCommandBars", {view_->CommandBars(), rt::Variant(kApplicationTitle)});
        if (DataHasChanged)
            SyncChangedDocument(ModuleParameters()->Item(rt::Variant("SyncDocumentToAzure"))->ParameterValue, ID,
                                moduleID_);
    } catch (const std::exception& e) {
        // A failure while cleaning up is shown, but the window still closes. The paths that keep
        // it open have returned before.
        showError(e, "QueryUnload");
    }
    return false;
}

void frmMain::Form_Unload() {
    try {
        if (view_) engineCall("SaveLayoutCommandBars", {view_->CommandBars(), rt::Variant(kApplicationTitle)});
        rt::Args args{self(), rt::Variant(frmCorvane)};
        rt::callMethod(engineObject(), "TriggerCorvaneForm", args);
        // The engine may replace the host form through its argument. Anything that is not an
        // object is stored as no form.
        frmCorvane = args[1].isObject() ? args[1].obj() : nullptr;
    } catch (...) {
        // Leaving the registry is needed on this path as well; otherwise the failed notification
        // would keep the closed window alive and listed.
        unloadFromRegistry();
        throw;
    }
    unloadFromRegistry();
}

void frmMain::unloadFromRegistry() {
    // Lets a later Show load the window again. The whole method can be called more than once,
    // since erasing a window that is not in the list does nothing.
    loaded_ = false;
    // The addenda values hold the engine, and the engine may still name this window as its form:
    // kept, they would keep each other alive after the window has gone.
    AddendaValores = rt::Variant::nothing();
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [this](const std::shared_ptr<frmMain>& w) { return w.get() == this; }),
            r.end());
}

// ---- After save and keyboard ------------------------------------------------------------------

void frmMain::ExecuteAfterSave() {
    // The document is already saved at this point, so an accounting failure is shown to the user
    // and not passed to the caller.
    try {
        if (ID == 0) return;
        // Entries are created when accounting is active, is not set to manual and is switched on
        // for this module. The installation settings are tested first, so the lookup runs when
        // they allow it.
        if (defaultNumber("AccountingActivated") != 1) return;
        if (defaultNumber("AccountingManual") != 0) return;
        // The switch of this window's module.
        const rt::Variant on = engineCall(
            "Dlookupvalue", {rt::Variant("Value"), rt::Variant("engModuleParameter"),
                             rt::Variant("ParameterKey='AccountingPoliza' AND ModuleID=" + std::to_string(moduleID_))});
        if (numberOf(engine::getValue(on)) != 1) return;
        rt::Variant accounting(rt::CreateObject("Accounting.clsMain"));
        // The accounting object gets the same engine before it is asked to work on the document.
        rt::setProperty(accounting, "BaltrumLib", engineObject());
        const double result = numberOf(rt::callMethod(accounting, "CrearPolizasDocumento", {rt::Variant(ID)}));
        // Drops the accounting object before the host is told, and a result of 0 or less leaves
        // the host alone.
        accounting = rt::Variant();
        if (result > 0) {
            rt::Args args{self(), rt::Variant(frmCorvane)};
            rt::callMethod(engineObject(), "TriggerCorvaneForm", args);
            frmCorvane = args[1].isObject() ? args[1].obj() : nullptr;
        }
    } catch (const std::exception& e) {
        showError(e, "ExecuteAfterSave");
    }
}

bool frmMain::RefuseReadOnlySave() const {
    // A document without an id is new and passes whatever AllowEdit says. The text follows the
    // first cause that applies: deleted, then cancelled, then missing permission.
    if (ID <= 0 || AllowEdit) return false;
    ui::tellFailure(Deleted     ? "El documento está suprimido: no se guardó ningún cambio."
                    : Cancelled ? "El documento está cancelado: no se guardó ningún cambio."
                                : "No tiene permiso para modificar este documento: no se guardó ningún cambio.",
                    "Guardar");
    return true;
}

bool frmMain::Form_KeyPress(std::int32_t keyAscii) {
    // Character 10 is save and close. The key counts as handled even when the save is refused or a
    // panel is not valid, so it does not reach a control.
    if (keyAscii == 10) {
        if (RefuseReadOnlySave()) return true;
        if (ValidChangedPanels(self())) engineCall("SaveAndClose", {self()});
        return true;
    }
    if (keyAscii == 27) {
        if (rt::ObjectRef editor = panelNamed("ucGeneral")) {
            // While the editor's search controls are showing, Escape (27) is taken without closing
            // the window.
            if (rt::CBool(rt::callMethod(rt::Variant(editor), "SearchControlsVisible"))) return true;
        }
        if (view_) view_->close();
        return true;
    }
    return false;
}

// ---- Ribbon -------------------------------------------------------------------------------------

void frmMain::CommandBars_Execute(std::int32_t id, const std::string& parameter) {
    std::string caption;
    const RibbonClick click =
        routeRibbonClick(id, parameter, [this, &caption](std::string_view key) -> std::optional<std::string> {
            if (!engRibbonControls.isObject() || engRibbonControls.isNothing()) return std::nullopt;
            try {
                const rt::Variant item = rt::callMethod(engRibbonControls, "Item", {rt::Variant(std::string(key))});
                if (!item.isObject() || item.isNothing()) return std::nullopt;
                // Has a try of its own, so a control without a readable caption still yields its
                // command.
                try {
                    caption = rt::getProperty(item, "ControlCaption").toString();
                } catch (...) {
                }
                return rt::getProperty(item, "ControlExecute").toString();
            } catch (...) {
                return std::nullopt;
            }
        });
    try {
        switch (click.kind) {
            case RibbonClick::Kind::Nothing:
                return;
            case RibbonClick::Kind::Customize:
                if (view_) view_->customizeRibbon();
                return;
            case RibbonClick::Kind::EditGroup: {
                rt::Args args{view_ ? view_->CommandBars() : rt::Variant::nothing(), engRibbonTabs};
                rt::callMethod(engineObject(), "RibbonEditGroup", args);
                // The engine may hand back other tabs after the user's editing, so the reference
                // is replaced.
                engRibbonTabs = args[1];
                return;
            }
            case RibbonClick::Kind::ToggleMinimized:
                if (view_) view_->setRibbonMinimized(!view_->ribbonMinimized());
                return;
            case RibbonClick::Kind::Close:
                if (view_) view_->close();
                return;
            case RibbonClick::Kind::Command:
                break;
        }
    } catch (...) {
        return;  // the ribbon's own controls fail silently
    }
    // A command that fails is told under its name, never dropped.
    try {
        // The window is passed and the module is 0, the reverse of clsMain::ExecuteFunction.
        dispatchCommand(shared_from_this(), click.command, 0);
    } catch (const std::exception& e) {
        // A failure is told under the caption the user clicked ("Guardar"), else the command.
        const std::string title = captionWithoutAccelerator(caption);
        showError(e, title.empty() ? std::string_view(click.command) : std::string_view(title));
    }
}

RibbonWindowFacts frmMain::ribbonFacts() const {
    // Copies the values, so the rules work on one consistent state and cannot change the window. A
    // new fact needs a field in the structure and a line here. CFDIEnabled comes from the shared
    // state, not from this window.
    RibbonWindowFacts f;
    f.OpenFromExternalModule = OpenFromExternalModule;
    f.CopyToQuote = CopyToQuote;
    f.CopyToPurchaseOrder = CopyToPurchaseOrder;
    f.CopyToSale = CopyToSale;
    f.CopyToOrder = CopyToOrder;
    f.CopyToInvoice = CopyToInvoice;
    f.ImportExcelFile = ImportExcelFile;
    f.ExportExcelFile = ExportExcelFile;
    f.OpenCalculator = OpenCalculator;
    f.UseConsignation = UseConsignation;
    f.Cancelled = Cancelled;
    f.Deleted = Deleted;
    f.SendContractPaymentTerm = SendContractPaymentTerm;
    f.CreateProductionOrder = CreateProductionOrder_;
    f.CreateStoreEntrance = CreateStoreEntrance_;
    f.CreateOutSupplies = CreateOutSupplies_;
    f.ShowPrintBarcode = ShowPrintBarcode;
    f.GenerateDelivery = GenerateDelivery;
    f.HeaderFooter = HeaderFooter;
    f.OpenEvaluation = OpenEvaluation;
    f.ShowBuyOrderTab = ShowBuyOrderTab_;
    f.ShowAdditionalInformation = ShowAdditionalInformation;
    f.AllowEdit = AllowEdit;
    f.UseSerialNumber = UseSerialNumber;
    f.UseLot = UseLot;
    f.ProductHasChanged = ProductHasChanged;
    f.UseAuthorization = UseAuthorization;
    f.DocIsAuthorized = DocIsAuthorized;
    f.ProductToDeliver = ProductToDeliver;
    f.ComissionTypeLPS = ComissionTypeLPS;
    f.ShowAddenda = ShowAddenda;
    f.ShowAddendaPreview = ShowAddendaPreview;
    f.CFDIEnabled = moduleState().CFDIEnabled;
    f.DefaultTab = DefaultTab;
    f.DocRecipient = DocRecipient;
    f.DocumentTypeID = DocumentTypeID;
    f.ID = ID;
    f.BusinessEntityID = BusinessEntityID;
    f.PanelOpened = PanelOpened;
    f.TableExtraFields = TableExtraFields;
    f.CFDIAnexo20 = CFDIAnexo20;
    return f;
}

void frmMain::CommandBars_Update(std::int32_t id, std::string_view parameter, std::string_view commandName,
                                 RibbonControlState& state) {
    WindowRuleSources sources(*this);
    // Without a view the ribbon counts as not minimized. Facts and sources are built anew for each
    // control, so a change in the window shows at the next update.
    CommandBarsUpdate(id, parameter, commandName, view_ && view_->ribbonMinimized(), ribbonFacts(), sources, state);
}

// ---- Late-bound members ---------------------------------------------------------------------------

const rt::MemberTable& frmMain::memberTable() const {
    using C = frmMain;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        // A helper such as rt::field yields a group of members, for instance one to read and one
        // to write, so they are added one by one.
        auto addGroup = [&t](rt::MemberGroup g) {
            for (auto& m : g.members) t.add(std::move(m));
        };
        addGroup(rt::field("frmCorvane", &C::frmCorvane));
        addGroup(rt::field("OpenFromExternalModule", &C::OpenFromExternalModule));
        addGroup(rt::field("ID", &C::ID));
        addGroup(rt::field("CopyOfID", &C::CopyOfID));
        addGroup(rt::field("Bookmark", &C::Bookmark));
        addGroup(rt::field("DefaultTab", &C::DefaultTab));
        addGroup(rt::property("ModuleID", &C::ModuleID, &C::setModuleID));
        addGroup(rt::field("QuerySummary", &C::QuerySummary));
        addGroup(rt::field("QueryPrint", &C::QueryPrint));
        addGroup(rt::field("DocRecipient", &C::DocRecipient));
        addGroup(rt::field("BusinessEntityID", &C::BusinessEntityID));
        addGroup(rt::field("AddFromExternalModule", &C::AddFromExternalModule));
        addGroup(rt::field("ProjectID", &C::ProjectID));
        addGroup(rt::field("CampaignID", &C::CampaignID));
        addGroup(rt::field("TenderID", &C::TenderID));
        addGroup(rt::field("ProductImportID", &C::ProductImportID));
        addGroup(rt::field("ProspectCampaignID", &C::ProspectCampaignID));
        addGroup(rt::field("RouteAssignID", &C::RouteAssignID));
        addGroup(rt::field("RouteID", &C::RouteID));
        addGroup(rt::objectProperty("ModuleParameters", &C::ModuleParameters, &C::setModuleParameters));
        addGroup(rt::field("TableName", &C::TableName));
        addGroup(rt::field("PrimaryKey", &C::PrimaryKey));
        addGroup(rt::field("ModuleName", &C::ModuleName));
        addGroup(rt::field("DocumentTypeID", &C::DocumentTypeID));
        addGroup(rt::field("FinancialDoc", &C::FinancialDoc));
        addGroup(rt::field("AllowAnyUserEdit", &C::AllowAnyUserEdit));
        addGroup(rt::field("UseTender", &C::UseTender));
        addGroup(rt::field("UseProductImport", &C::UseProductImport));
        addGroup(rt::field("UseConsignation", &C::UseConsignation));
        addGroup(rt::field("UseProductUnit", &C::UseProductUnit));
        addGroup(rt::field("UseSerialNumber", &C::UseSerialNumber));
        addGroup(rt::field("UseLot", &C::UseLot));
        addGroup(rt::field("ImportExcelFile", &C::ImportExcelFile));
        addGroup(rt::field("ExportExcelFile", &C::ExportExcelFile));
        addGroup(rt::field("OpenCalculator", &C::OpenCalculator));
        addGroup(rt::field("HeaderFooter", &C::HeaderFooter));
        addGroup(rt::field("OpenEvaluation", &C::OpenEvaluation));
        addGroup(rt::field("ShowProductStock", &C::ShowProductStock));
        addGroup(rt::field("ComissionTypeLPS", &C::ComissionTypeLPS));
        addGroup(rt::field("UseAuthorization", &C::UseAuthorization));
        addGroup(rt::field("CreditLimitCoef", &C::CreditLimitCoef));
        addGroup(rt::field("CreditLimitValidationID", &C::CreditLimitValidationID));
        addGroup(rt::field("VerifyCreditLimit", &C::VerifyCreditLimit));
        addGroup(rt::field("OverdueSalesValidation", &C::OverdueSalesValidation));
        addGroup(rt::field("CFDStatusID", &C::CFDStatusID));
        addGroup(rt::field("LockCFDData", &C::LockCFDData));
        addGroup(rt::field("PanelOpened", &C::PanelOpened));
        addGroup(rt::field("engRibbonControls", &C::engRibbonControls));
        addGroup(rt::field("engRibbonTabs", &C::engRibbonTabs));
        addGroup(rt::field("RibbonQuickAccessControls", &C::RibbonQuickAccessControls));
        addGroup(rt::field("RibbonSystemControls", &C::RibbonSystemControls));
        addGroup(rt::field("CopyToSale", &C::CopyToSale));
        addGroup(rt::field("CopyToInvoice", &C::CopyToInvoice));
        addGroup(rt::field("CopyToQuote", &C::CopyToQuote));
        addGroup(rt::field("CopyToOpportunity", &C::CopyToOpportunity));
        addGroup(rt::field("GenerateDelivery", &C::GenerateDelivery));
        addGroup(rt::field("CopyToPurchaseOrder", &C::CopyToPurchaseOrder));
        addGroup(rt::field("CopyToOrder", &C::CopyToOrder));
        addGroup(rt::field("ShowAdditionalInformation", &C::ShowAdditionalInformation));
        addGroup(rt::field("ShowPrintBarcode", &C::ShowPrintBarcode));
        addGroup(rt::field("ProductToDeliver", &C::ProductToDeliver));
        addGroup(rt::field("LastTabDisplayed", &C::LastTabDisplayed));
        addGroup(rt::field("CurrencyID", &C::CurrencyID));
        addGroup(rt::field("AllowAdd", &C::AllowAdd));
        addGroup(rt::field("AllowEdit", &C::AllowEdit));
        addGroup(rt::field("AllowDelete", &C::AllowDelete));
        addGroup(rt::field("DateDocument", &C::DateDocument));
        addGroup(rt::field("CancellationReasonID", &C::CancellationReasonID));
        addGroup(rt::field("CancelledOn", &C::CancelledOn));
        addGroup(rt::field("Cancelled", &C::Cancelled));
        addGroup(rt::field("Deleted", &C::Deleted));
        addGroup(rt::field("ContactID", &C::ContactID));
        addGroup(rt::field("BusinessEntityName", &C::BusinessEntityName));
        addGroup(rt::field("SendContractPaymentTerm", &C::SendContractPaymentTerm));
        addGroup(rt::field("DocIsAuthorized", &C::DocIsAuthorized));
        addGroup(rt::field("DataHasChanged", &C::DataHasChanged));
        addGroup(rt::field("PriceListID", &C::PriceListID));
        addGroup(rt::field("ShowAddenda", &C::ShowAddenda));
        addGroup(rt::field("ShowAddendaPreview", &C::ShowAddendaPreview));
        addGroup(rt::field("SourceDocumentID", &C::SourceDocumentID));
        addGroup(rt::field("AddendaValores", &C::AddendaValores));
        addGroup(rt::field("ProductHasChanged", &C::ProductHasChanged));
        addGroup(rt::field("ModeloDocumentoID", &C::ModeloDocumentoID));
        addGroup(rt::field("TableExtraFields", &C::TableExtraFields));
        addGroup(rt::field("CFDIAnexo20", &C::CFDIAnexo20));
        t.add(rt::propertyGet("Caption", &C::Caption));
        t.add({"Name", rt::CallKind::Get, [](rt::Object&, rt::Args&) { return rt::Variant("frmMain"); }});
        t.add({"hWnd", rt::CallKind::Get, [](rt::Object& o, rt::Args&) {
                   auto& w = static_cast<C&>(o);
                   // Without a view the handle reads as 0 instead of raising an error, and
                   // CommandBars below answers Nothing.
                   return rt::Variant(static_cast<double>(w.view() ? w.view()->hWnd() : 0));
               }});
        t.add({"CommandBars", rt::CallKind::Get, [](rt::Object& o, rt::Args&) {
                   auto& w = static_cast<C&>(o);
                   return w.view() ? w.view()->CommandBars() : rt::Variant::nothing();
               }});
        t.add(rt::method("SetCaption", &C::SetCaption));
        t.add(rt::method("RibbonBar", &C::RibbonBar));
        t.add(rt::method("ClearData", &C::ClearData));
        t.add(rt::method("ResizeForm", &C::ResizeForm));
        t.add(rt::method("ShowPaymentsAgendaForm", &C::ShowPaymentsAgendaForm));
        t.add(rt::method("ExecuteAfterSave", &C::ExecuteAfterSave));
        return t;
    }();
    return table;
}

// Returns a copy, so a caller can close windows while walking the list; the copied pointers keep
// them alive meanwhile.
std::vector<std::shared_ptr<frmMain>> loadedDocumentWindows() { return registry(); }

}  // namespace document
