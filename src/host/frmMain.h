// The document window of the module: one record of the module's table (or a new one), its
// panels and its ribbon. This class holds the window's public members, which the opener, the
// panels, the dispatcher and the engine read and write by name, and runs its load, caption,
// close, after-save and keyboard steps. What needs a screen (the ribbon control, the panels'
// widgets, the window's size and state) goes through frmMainView, which the Qt window supplies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/PanelProtocol.h"
#include "host/RibbonRules.h"
#include "host/clsModuleParameters.h"
#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace document {

// The screen side of a document window.
class frmMainView {
public:
    virtual ~frmMainView();
    // The ribbon control as a late-bound object (the window's CommandBars).
    virtual rt::Variant CommandBars() const = 0;
    // The late-bound panel of that name; empty when the window does not carry it.
    virtual rt::ObjectRef panelNamed(std::string_view name) const = 0;
    virtual std::int64_t hWnd() const = 0;
    virtual std::string caption() const = 0;
    virtual void setCaption(const std::string& text) = 0;
    // Pending window events are processed once.
    virtual void processEvents() = 0;
    virtual void setBusyPointer(bool busy) = 0;
    // Size in twips.
    virtual void sizeTwips(std::int32_t& width, std::int32_t& height) const = 0;
    virtual void setSizeTwips(std::int32_t width, std::int32_t height) = 0;
    // 0 normal, 1 minimised, 2 maximised.
    virtual std::int32_t windowState() const = 0;
    virtual void setWindowState(std::int32_t state) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void bringToFront() = 0;
    // Shows the window; modal returns when it has closed. May raise.
    virtual void show(bool modal) = 0;
    // Asks the window to close: its close request and, unless cancelled, its close run.
    virtual void close() = 0;
    // The ribbon repaints its states (after a caption change, a command).
    virtual void refreshRibbon() = 0;
    virtual bool ribbonMinimized() const = 0;
    virtual void setRibbonMinimized(bool minimized) = 0;
    // The ribbon's own customisation (control 9607).
    virtual void customizeRibbon() = 0;
    // Places the panels on the ribbon's client area, in panelPlacingOrder().
    virtual void placePanels() = 0;
};

class frmMain : public rt::Object, public PanelHost {
public:
    frmMain();
    ~frmMain() override;

    void setView(frmMainView* view) { view_ = view; }
    // The screen is gone (destroyed without a close): the window is no longer loaded.
    void viewDestroyed();
    frmMainView* view() const noexcept { return view_; }
    // This window as the late-bound value the engine, panels and dispatcher receive.
    rt::Variant self();

    // ---- Context set by the opener -------------------------------------------------------------
    rt::ObjectRef frmCorvane;
    bool OpenFromExternalModule = false;
    std::int32_t ID = 0;
    std::int32_t CopyOfID = 0;
    rt::Variant Bookmark;
    std::int16_t DefaultTab = 0;
    std::string QuerySummary, QueryPrint;
    std::int32_t DocRecipient = 0;
    std::int32_t BusinessEntityID = 0;
    bool AddFromExternalModule = false;
    std::int32_t ProjectID = 0, CampaignID = 0, TenderID = 0, ProductImportID = 0, ProspectCampaignID = 0,
                 RouteAssignID = 0, RouteID = 0;
    std::int32_t ModuleID() const noexcept { return moduleID_; }
    void setModuleID(std::int32_t id) { moduleID_ = id; }
    // Created empty on first use.
    std::shared_ptr<clsModuleParameters> ModuleParameters();
    void setModuleParameters(std::shared_ptr<clsModuleParameters> p) { moduleParameters_ = std::move(p); }

    // ---- Set while the window loads ------------------------------------------------------------
    std::string TableName, PrimaryKey;
    std::string ModuleName;
    std::int32_t DocumentTypeID = 0;
    bool FinancialDoc = false;
    bool AllowAnyUserEdit = false;
    bool UseTender = false, UseProductImport = false, UseConsignation = false, UseProductUnit = false,
         UseSerialNumber = false, UseLot = false, ImportExcelFile = false, ExportExcelFile = false,
         OpenCalculator = false, HeaderFooter = false, OpenEvaluation = false;
    bool ShowProductStock = false, ComissionTypeLPS = false, UseAuthorization = false;
    std::int16_t CreditLimitCoef = 0;
    std::int32_t CreditLimitValidationID = 0;
    bool VerifyCreditLimit = false;
    std::int16_t OverdueSalesValidation = 0;
    std::int16_t CFDStatusID = 0;
    bool LockCFDData = false;
    std::string PanelOpened;
    rt::Variant engRibbonControls, engRibbonTabs, RibbonQuickAccessControls, RibbonSystemControls;

    // ---- Set by the panels and the dispatcher ----------------------------------------------------
    bool CopyToSale = false, CopyToInvoice = false, CopyToQuote = false, CopyToOpportunity = false,
         GenerateDelivery = false, CopyToPurchaseOrder = false, CopyToOrder = false;
    bool ShowAdditionalInformation = false, ShowPrintBarcode = false, ProductToDeliver = false;
    std::string LastTabDisplayed;
    std::int16_t CurrencyID = 0;
    bool AllowAdd = false, AllowEdit = false, AllowDelete = false;
    rt::Variant DateDocument;
    std::int32_t CancellationReasonID = 0;
    rt::Variant CancelledOn;
    bool Cancelled = false, Deleted = false;
    std::int32_t ContactID = 0;
    std::string BusinessEntityName;
    bool SendContractPaymentTerm = false, DocIsAuthorized = false, DataHasChanged = false;
    std::int32_t PriceListID = 0;
    bool ShowAddenda = false, ShowAddendaPreview = false;
    std::int32_t SourceDocumentID = 0;
    rt::Variant AddendaValores;
    bool ProductHasChanged = false;
    std::int32_t ModeloDocumentoID = 0;
    std::string TableExtraFields;
    std::string CFDIAnexo20;
    // engModuleFile keys of the attachments this window staged for a record not saved yet
    // (ModuleID 0, ID 0); the attachments panel adds to it. The close removes only these.
    std::vector<std::int32_t> StagedModuleFileIDs;

    // Private flags of the module settings, read by the ribbon rules.
    bool createProductionOrder() const noexcept { return CreateProductionOrder_; }
    bool createStoreEntrance() const noexcept { return CreateStoreEntrance_; }
    bool showBuyOrderTab() const noexcept { return ShowBuyOrderTab_; }
    bool createOutSupplies() const noexcept { return CreateOutSupplies_; }

    // ---- Public operations -------------------------------------------------------------------
    std::string Caption() const;
    void SetCaption();
    // Clears the window for a new record through the dispatcher's ClearFormData; an empty value.
    rt::Variant ClearData();
    void ResizeForm();
    void ShowPaymentsAgendaForm();
    // The ribbon bar (the ribbon control, which carries Minimized).
    rt::Variant RibbonBar();
    // Accounting vouchers of the saved document, through "Accounting.clsMain".
    void ExecuteAfterSave();

    // ---- Event handlers ----------------------------------------------------------------------
    // The load sequence; raises to the opener on failure (a financial document type stops it).
    void Form_Load();
    // The close request; true when the close is cancelled.
    bool Form_QueryUnload();
    // The close, after a close request that was not cancelled.
    void Form_Unload();
    void Form_Resize();
    // Key codes 10 (Ctrl+Enter) and 27 (Esc); true when the key was handled.
    // A stored document the window does not let the user change (cancelled, deleted, another
    // user's): every way of saving says so as a failure (a scripted run ends in failure) and
    // writes nothing. True when it refused.
    bool RefuseReadOnlySave() const;
    bool Form_KeyPress(std::int32_t keyAscii);
    // A click on a ribbon control.
    void CommandBars_Execute(std::int32_t id, const std::string& parameter);
    // The state of one ribbon control.
    void CommandBars_Update(std::int32_t id, std::string_view parameter, std::string_view commandName,
                            RibbonControlState& state);
    // The ribbon's client area changed.
    void CommandBars_Resize();

    // Shows the window, loading it first; a failed load unloads it and raises.
    void Show(bool modal);
    bool isLoaded() const noexcept { return loaded_; }
    // The window's members the ribbon rules read.
    RibbonWindowFacts ribbonFacts() const;

    rt::ObjectRef panelNamed(std::string_view name) const override;

    std::string className() const override { return "frmMain"; }
    const rt::MemberTable& memberTable() const override;

private:
    void LoadModuleSettings();
    void unloadFromRegistry();

    frmMainView* view_ = nullptr;
    std::int32_t moduleID_ = 0;
    std::shared_ptr<clsModuleParameters> moduleParameters_;
    bool CreateProductionOrder_ = false, CreateStoreEntrance_ = false, ShowBuyOrderTab_ = false,
         CreateOutSupplies_ = false;
    bool loaded_ = false;
};

// The library's application title, under which the ribbon layout is kept.
inline constexpr const char* kApplicationTitle = "Document";

// The document windows that are loaded, in the order they loaded.
std::vector<std::shared_ptr<frmMain>> loadedDocumentWindows();

}  // namespace document
