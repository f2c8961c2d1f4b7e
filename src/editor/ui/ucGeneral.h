// The document editor panel (Tag 1): the document's header, its lines in the tab strip, the
// footer, the totals and the balance. Every document window carries it.
//
// Its form is the control table of editor/EditorForm; its logic (the parameter step, the layout
// arithmetic in twips) works on an EditorControls copy of the controls, which the panel copies
// back to its widgets after each step. The decisions of the load, the grid binding and the
// snapshot are Qt-free (EditorLoad, NewDocumentDefaults, ItemsBinding, EditorSnapshot); this
// panel moves values between them and its widgets.
//
// The panel is a facade over controllers, one per topic (party header and records, CFDi header,
// in-grid search, logistics tabs, conversions, payment terms, lots and serials, payroll grids,
// live totals, items grid, line lookups and tools, depot and series, expenses, generated
// documents, addenda, validation, status
// badges, grid events), each owning its widgets' handlers and its
// state; C++ callers reach them through the accessors below, late-bound callers through the
// member table, which keeps the names they use. Controls are reached by ctl<T>(name), which
// raises on a wrong name or kind.
#pragma once

#include <QHash>
#include <QIcon>
#include <QTimer>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <functional>
#include <vector>

#include "editor/AffectPaymentOnSave.h"
#include "editor/DeliveryStatus.h"
#include "editor/EditorControls.h"
#include "editor/EditorMarking.h"
#include "editor/EditorOwnedLists.h"
#include "editor/EditorPartySelection.h"
#include "editor/GridSearch.h"
#include "editor/PayrollSubGrids.h"
#include "editor/PartyRoleRows.h"
#include "editor/SavePaymentAgenda.h"
#include "editor/SendDocumentPaymentCalendar.h"
#include "editor/ItemGridColumns.h"
#include "editor/ItemsBinding.h"
#include "editor/ItemCellEdit.h"
#include "editor/ProductFlagCache.h"
#include "editor/ProductLineFill.h"
#include "editor/ui/CheckedControl.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/TagBinding.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
class Recordset;
}  // namespace engine
namespace model {
class clsAddendaValores;
class clsBusinessEntities;
class clsDocumentItems;
class clsContacts;
class clsExpenses;
class clsProducts;
class engMatrixItems;
class TotalsCalculator;
}  // namespace model
namespace logistics {
class clsDepotRacks;
struct TrackedDocument;
}  // namespace logistics
namespace finance {
class clsDocumentPaymentAgendas;
}  // namespace finance
namespace ui {
class ItemDataCombo;
class UnboundGrid;
class GridRowValues;
class ItemList;
}  // namespace ui
class QLineEdit;

namespace editor {

class PartyPanel;
class PartyHeaderController;
class CfdiHeaderController;
class SearchController;
class LogisticsTabsController;
class ConversionsController;
class PaymentTermsController;
class LotsSerialsController;
class PayrollController;
class PartyRecordsController;
class TotalsController;
class LineLookupsController;
class ItemsGridController;
class LineToolsController;
class DepotController;
class ExpensesController;
class GenerationController;
class AddendaController;
class ValidationController;
class StatusController;
class GridEventsController;
class LoadController;
class SaveController;


class ucGeneral : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucGeneral(QWidget* parent = nullptr);
    ~ucGeneral() override;

    // The party and the contact of the document (its list sources, the stored row, the default
    // party of a new document).
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    // The lists the editor owns for the open document; emptied and released at teardown.
    EditorOwnedLists& ownedLists() noexcept { return lists_; }

    // The widget of a control of the form (nullptr for an unknown name).
    QWidget* control(const QString& name) const { return widgets_.value(name); }
    // The widget of a control as the kind the caller works with; an unknown name or another kind
    // raises an error naming the control.
    template <class T>
    T& ctl(const QString& name) const {
        return checkedControl<T>(control(name), name);
    }
    // The controls as the editor's logic sees them (places in twips).
    const EditorControls& controls() const noexcept { return controls_; }
    // The item grid's columns as the editor's logic sees them (widths in twips).
    const ItemGridColumns& itemColumns() const noexcept { return items_; }
    // The CFDi payment-fields flag left by the CFDi 3.3 header set-up.
    bool cfdiPaymentFields() const noexcept;

    // Panel protocol: the full load of a stored or a new document, the clearing for a new
    // document, and the change snapshot (LoadController).
    LoadController& load() noexcept { return *load_; }
    void LoadData() override;
    void ClearData() override;
    bool DataHasChanged() override;
    bool ValidData() override;
    std::string cadena() override;
    void UnlockFields() override;

    // Public state the window and the other panels read by name.
    double Total = 0;
    double TotalCommission = 0;
    double Paid = 0;
    double Balance = 0;
    double DocumentRate = 0;
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t EmployeeID = 0;
    std::int32_t DepotIDFrom = 0;
    std::int32_t DepotIDTo = 0;
    std::int32_t FinancialEntityID = 0;
    bool ProductIsMatrix = false;
    // Whether the stored document is locked and why (the title's caption); the lock-state
    // routine reads these. Set by every load, cleared by ClearData.
    bool DocumentLocked = false;
    std::string LockReason;

    // The lines and the grid binding (row i is line i).
    ItemsBinding& items() noexcept { return binding_; }
    ui::UnboundGrid& grid() const;
    // Icons of the paid and delivered displays by status id 1 to 4 (null icon otherwise).
    QIcon statusIcon(int statusID) const;
    // The tax type new rows start with.
    std::int32_t defaultTaxTypeID() const noexcept { return DefaultTaxTypeID_; }
    // True while the load or the clearing fills the editor.
    bool isLoading() const noexcept { return Loading_; }

    // The items grid: the binding, its row events, the cell rule and a product put into a line
    // (ItemsGridController). FillItemFromProduct's callers run UpdateTotal afterwards.
    ItemsGridController& itemsGrid() noexcept { return *itemsGrid_; }
    void BindItemsToGrid();
    void jgdItems_ColumnUpdated(int colIndex);
    void FillItemFromProduct(std::int32_t productID);

    // The lists SetSubGrids prepares once per editor for the in-grid search and the per-row
    // value lists (each absent unless the module asks for it).
    struct SearchLists {
        std::shared_ptr<model::clsProducts> SupplierKeyProducts;
        std::shared_ptr<model::clsBusinessEntities> Suppliers;
        std::shared_ptr<model::clsExpenses> Expenses;
        std::shared_ptr<model::clsContacts> Contacts;
        std::shared_ptr<logistics::clsDepotRacks> DepotRacks;
        std::shared_ptr<model::engMatrixItems> MatrixItems1;
        std::shared_ptr<model::engMatrixItems> MatrixItems2;
    };
    const SearchLists& searchLists() const noexcept { return searchLists_; }
    // The line addenda values of the stored document (renewed by every load) and the party's
    // customs entries with quantities left (when the window uses customs entries).
    std::shared_ptr<model::clsAddendaValores> AddendaValores;
    std::shared_ptr<model::clsProducts> Pedimentos;
    // The document's instalment agenda (created on first use).
    finance::clsDocumentPaymentAgendas& PaymentAgendas();

    // The live totals and the payroll receipt's totals (TotalsController); the figures below are
    // the last run's. Payroll receipts go to UpdateTotalPayroll.
    TotalsController& totals() noexcept { return *totals_; }
    void UpdateTotal(bool flag = true);
    void UpdateTotalPayroll(bool redrawOn);
    // The calculator of the last run (none before the first, and never on a payroll receipt).
    std::shared_ptr<model::TotalsCalculator> Calculator;
    double SubTotal = 0;
    double TotalDiscount = 0;
    double TotalTax = 0;
    double TotalRetention = 0;
    double TotalCost = 0;
    double PayrollDiscountTotal = 0;
    double PayrollRetentionTotal = 0;
    // Payment status id (1 complete, 2 partial, 3 none, 4 over; 0 hides it).
    std::int16_t StatusPaid = 0;

    // Public members the window reaches by name.
    void SetControlsAnexo20v33();
    void UserControl_Resize();
    void RearrangeControlsFooter();
    void ResizeFooterHeight();
    // The item grid's extra line columns of the window's module and the addenda placeholders.
    void LoadItemExtraFields();
    void AutoSizeGridColumn(const std::string& key);
    void SetUnitPriceFormat();
    // The header lists' sources and the party controls of the module's recipient kind, from the
    // document row (a saved document's values stay in its lists).
    void SetCombosSource(const ui::RowAccess& document);
    void SetControlLockStatus();
    void SetBackColorControlsBasedOnCancelledStatus();
    void ResetPicTitle();
    void ShowMessageComissions(bool show);
    // The Show and Terminate events: lay out and focus the party list; empty and release the
    // owned lists.
    void UserControl_Show();
    void UserControl_Terminate();

    // The confirmation key of a document waiting for one (asked when its window opens).
    void ShowCaptcha();
    // The cancellation-reason dialog on the window's reason; after OK the window takes the reason
    // and the date, and the legend the reason's name.
    void ShowDocumentCancellationReason();
    // The conversions of the stored document (ConversionsController).
    ConversionsController& conversions() noexcept { return *conversions_; }

    // The party header (PartyHeaderController): the party routine, the party's defaults and the
    // currency controls. The role-row ids and the defaults a chosen party left are the panel's.
    PartyHeaderController& party() noexcept { return *party_; }
    PartyRoleState PartyRoles;
    // The document's currency: the window's CurrencyID.
    std::int32_t CurrencyID() const;
    void setCurrencyID(std::int32_t id);

    // Line tools (LineToolsController); whether the header names what lines need.
    LineToolsController& lineTools() noexcept { return *lineTools_; }
    bool ValidateCboBusinessEntity();
    // Depot and folio series (DepotController): the document's depot, the depot's series list,
    // the party's branches.
    DepotController& depot() noexcept { return *depot_; }
    std::int32_t DepotID() const;
    void FillFolioPrefixCombo();
    void LoadBusinessEntityDepots();
    // The payment terms, the agenda and the payment-calendar mail (PaymentTermsController); the
    // save's steps reach them through the panel.
    PaymentTermsController& paymentTerms() noexcept { return *paymentTerms_; }
    void SavePaymentAgenda();
    std::vector<PaymentKey> AffectPaymentOnSave();
    // The interest rate of the chosen term.
    double InterestPerc() const noexcept { return PaymentTermInterestPerc; }
    // Product lookups, line predicates, line taxes and the matrix entry (LineLookupsController).
    LineLookupsController& lineLookups() noexcept { return *lineLookups_; }

    // The party list and records, reference combos and header commands (PartyRecordsController);
    // the save's step reaches it through the panel.
    PartyRecordsController& partyRecords() noexcept { return *partyRecords_; }
    double globalDiscount() const noexcept { return DiscountGlobalPerc; }
    void setGlobalDiscount(double fraction) noexcept { DiscountGlobalPerc = fraction; }
    void RepartirGastosPedimento();
    // Status badges and status records (StatusController); the load, the save and the line
    // editing's end step reach them through the panel.
    StatusController& status() noexcept { return *status_; }
    // Delivery status id (1 delivered, 2 partly, 3 not, 4 over; 0 hides the badge).
    std::int16_t StatusDelivered = 0;
    void setStatusDelivered(std::int16_t statusID);
    // The delivery status from the products to deliver (the badge shows the stored status while
    // no source of them is installed); called by the load and by the line editing's end step.
    void SetStatusDelivered();
    std::optional<std::vector<std::pair<double, double>>> DoRefreshDeliverItems();
    // Save steps (inside the window's save transaction; they raise on failure).
    void SaveStatusExtraHistory(engine::Recordset& record);
    void SaveValidatedStatus(engine::Recordset& record);
    void UpdateStatusRack();
    // The logistics tabs, the delivery address and the delivery date (LogisticsTabsController);
    // the save's steps reach them through the panel.
    LogisticsTabsController& logistics() noexcept { return *logistics_; }
    void SaveTransportData(engine::Recordset& record);
    void SaveAppointmentData(engine::Recordset& record);
    void SaveDeliveryHistory();
    bool hasDeliveryAddresses() const;
    void SaveDeliveryAddresses();
    std::int32_t GetDeliveryAddressID() const;
    std::string CalculateDeliveryDate(double orderTime) const;

    // The CFDi header (CfdiHeaderController); the save's steps reach it through the panel.
    CfdiHeaderController& cfdi() noexcept { return *cfdi_; }
    void SyncPaymentConditionFromText();
    void SyncFormaDePagoFromText();
    void SyncUsoCFDIFromText();
    void SaveCFDData();

    const rt::MemberTable& extraMembers() const override;

    // Validation before a save (ValidationController).
    ValidationController& validation() noexcept { return *validation_; }
    // Saving (SaveController): the document through DocumentSave inside the window's one
    // transaction; the snapshot once it committed; the memory put back when it rolled back.
    SaveController& save() noexcept { return *save_; }
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    // Expense lines, payment on save, expense-type propagation (ExpensesController).
    ExpensesController& expenses() noexcept { return *expenses_; }

    // Documents the save makes and the quotation plug-in (GenerationController); the save's
    // steps reach them through the panel.
    GenerationController& generation() noexcept { return *generation_; }
    void CreateTransferToCuarentineBasedOnDamaged();
    void CreateProductionFromQuotation(std::int32_t DocumentID, std::int32_t DestinationDocumentID);
    void RunCreateQuotationProducts();
    void CreateLoadFromGoodItems(std::int32_t SourceDocumentID);
    void SaveStarting() override;
    // Lots and serial numbers of lines (LotsSerialsController); the save's steps reach them
    // through the panel.
    LotsSerialsController& lotsSerials() noexcept { return *lotsSerials_; }
    void SaveLots();
    void SaveSerialNumbers();
    void CalculateInventoryDifferences();
    // The in-grid search, grid keys and student columns (SearchController).
    SearchController& search() noexcept { return *search_; }
    // The payroll sub-grids (PayrollController) over the rows the panel keeps for the save and
    // the totals; the save's step reaches them through the panel.
    PayrollController& payrollGrids() noexcept { return *payrollGrids_; }
    void SavePayrollItems();
    PayrollSubGrids& payroll() noexcept { return payroll_; }

    // The item grid's other events (GridEventsController).
    GridEventsController& gridEvents() noexcept { return *gridEvents_; }
    // The addenda definition of the document's customer (AddendaController); the load and the
    // party routine reach it through the panel.
    AddendaController& addenda() noexcept { return *addenda_; }
    void SetShowAddendaByModuleType();
    void SetShowAddenda();
    void SetShowAddendaPreview();
    void SetAddendaItemColumns();
    // The tab strip's change: the extra fields of the additional-information page placed, the CFDi
    // lists locked on a stamped document.
    void SSTab1_Click(int previousTab);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ApplyModuleParametersToControls();
    void SetTabsVisibility();
    // The load's list step: the document row read, the lists emptied, then SetCombosSource.
    void setCombosSourceStep();
    void applyColours(const std::vector<ColourSetting>& colours);
    void pushControl(const std::string& name);

    // The engine the module was given (nullptr before it has one).
    static std::shared_ptr<engine::Engine> engineInUse();
    // Grid helpers.
    void setComboByItemData(const char* name, std::int32_t id);
    std::int32_t comboItemData(const char* name) const;
    QString widgetText(const char* name) const;
    void setWidgetText(const char* name, const QString& text);
    // Reads what others may have changed (the delivery date's text); writes the logic's state
    // back to the widgets.
    void pull();
    void push();
    // Copies the item columns to the grid jgdItems, adding those it does not have yet.
    void pushItemColumns();
    // The module parameter "Payment" as a number (0 when empty or not a number).
    std::int32_t paymentParameter() const;
    std::int32_t twipsWidth() const;
    std::int32_t twipsHeight() const;
    // The save's view of the editor.
    friend class PanelSaveView;

    EditorControls controls_;
    ItemGridColumns items_;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QString> pushedCaptions_;
    bool resizing_ = false;
    EditorOwnedLists lists_;

    ItemsBinding binding_;
    SearchLists searchLists_;
    std::shared_ptr<finance::clsDocumentPaymentAgendas> agendas_;
    std::vector<QIcon> statusIcons_;
    bool Loading_ = false;
    bool readFailed_ = false;

    // Private state of the editor.
    double DiscountGlobalPerc = 0;
    std::int32_t DeliverToAddressID = 0;
    std::int32_t SourceDocumentID = 0;
    std::int32_t DeliveredBy = 0;
    std::int32_t DeliveredFrom = 0;
    std::int32_t DeliveredTo = 0;
    rt::Variant DocumentDateTime;
    double PaymentTermInterestPerc = 0;
    bool ItemsUseInterest = false;
    double PreviousRate = 0;
    std::string DefaultMetodoDePagoNoIdentificado;
    std::string DefaultMetodoDePagoNoIdentificadoMP;
    std::int32_t DefaultTaxTypeID_ = 0;

    // The party header.
    friend class PartyPanel;
    friend class PartyHeaderController;
    std::unique_ptr<PartyHeaderController> party_;

    // Depot and folio series.
    ui::ItemDataCombo* depotCombo(const char* name) const;
    // Party records and reference combos.
    friend class PartyRecordsController;
    std::unique_ptr<PartyRecordsController> partyRecords_;

    // The CFDi header.
    friend class CfdiHeaderController;
    std::unique_ptr<CfdiHeaderController> cfdi_;
    // The payment terms.
    friend class PaymentTermsController;
    std::unique_ptr<PaymentTermsController> paymentTerms_;

    // The stored delivery status (the badge's while no source of products to deliver is installed).
    std::int16_t StoredStatusDelivery_ = 0;

    // The logistics tabs and the delivery date; the conversions.
    friend class LogisticsTabsController;
    std::unique_ptr<LogisticsTabsController> logistics_;
    friend class ConversionsController;
    std::unique_ptr<ConversionsController> conversions_;
    friend class PanelDeliveryTabs;

    // Lots and serial numbers: the save's own steps around them.
    friend class LotsSerialsController;
    std::unique_ptr<LotsSerialsController> lotsSerials_;
    // The in-grid search and the payroll sub-grids.
    friend class SearchController;
    std::unique_ptr<SearchController> search_;
    friend class PayrollController;
    std::unique_ptr<PayrollController> payrollGrids_;
    // The live totals.
    friend class TotalsController;
    std::unique_ptr<TotalsController> totals_;
    friend class LineLookupsController;
    std::unique_ptr<LineLookupsController> lineLookups_;
    friend class ItemsGridController;
    std::unique_ptr<ItemsGridController> itemsGrid_;
    friend class LineToolsController;
    std::unique_ptr<LineToolsController> lineTools_;
    friend class DepotController;
    std::unique_ptr<DepotController> depot_;
    friend class ExpensesController;
    std::unique_ptr<ExpensesController> expenses_;
    friend class GenerationController;
    std::unique_ptr<GenerationController> generation_;
    friend class AddendaController;
    std::unique_ptr<AddendaController> addenda_;
    friend class ValidationController;
    std::unique_ptr<ValidationController> validation_;
    friend class StatusController;
    std::unique_ptr<StatusController> status_;
    friend class GridEventsController;
    std::unique_ptr<GridEventsController> gridEvents_;
    friend class LoadController;
    std::unique_ptr<LoadController> load_;
    friend class SaveController;
    std::unique_ptr<SaveController> save_;
    PayrollSubGrids payroll_;
};

}  // namespace editor
