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
// in-grid search, logistics tabs, conversions, payment terms, lots and serials, payroll grids),
// each owning its widgets' handlers and its state; C++ callers reach them through the accessors
// below, late-bound callers through the member table, which keeps the names they use. Controls
// are reached by ctl<T>(name), which raises on a wrong name or kind.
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
    // document, and the change snapshot.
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
    // How many times SetSubGrids prepared the grid (once per editor).
    int subGridRuns() const noexcept { return subGridRuns_; }

    // Grid events (the grid's notifications are connected to these).
    void BindItemsToGrid();
    void jgdItems_ReadRow(int row, ui::GridRowValues& values);
    void jgdItems_WriteRow(int row, const ui::GridRowValues& values);
    void jgdItems_AddRow(ui::GridRowValues& values);
    void jgdItems_UnboundDelete(int row);
    void jgdItems_ListValueChosen(int colIndex, const rt::Variant& value);
    void jgdItems_CurrentCellChanged();
    void jgdItems_LostFocus();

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

    // The live totals (ucGeneralTotals.cpp): every line through a new calculator of the totals
    // library, the totals panel, the balance and the payment status; payroll receipts go to
    // UpdateTotalPayroll (net pay, deductions split into discounts and withholdings).
    void UpdateTotal(bool flag = true);
    void UpdateTotalPayroll(bool redrawOn);
    // Unit prices of a customer document's lines to the installation's decimals.
    void SetNumDecimales();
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
    // The payroll grids' events.
    void jgdItemsHorasExtra_ColumnUpdated(int colIndex);
    void jgdItemsIncapacidades_ColumnUpdated(int colIndex);
    void jgdItemsHorasExtra_AfterDelete();
    void jgdItemsIncapacidades_AfterDelete();
    void jgdItemsHorasExtra_Changed();
    void jgdItemsIncapacidades_Changed();
    void jgdItemsHorasExtra_BeforeDelete(bool& cancel);
    void jgdItemsIncapacidades_BeforeDelete(bool& cancel);
    void SetRowTaxPerc(std::int32_t taxTypeID);
    // Transfers (types 17, 18): warns when the current row moves more than the depot holds.
    void CheckTransferStock(std::int32_t productID, std::int32_t depotID);
    // Asks before the grid deletes the selected rows; No cancels.
    void jgdItems_BeforeDelete(bool& cancel);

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
    // Hands the order to the delivery generator with the chosen depot and representative; the
    // unsaved copy of the open document (ucGeneralHandOver.cpp).
    void GenerateDocumentDelivery();
    void ClearDataForDocumentCopy();

    // The party header (PartyHeaderController): the party routine, the party's defaults and the
    // currency controls. The role-row ids and the defaults a chosen party left are the panel's.
    PartyHeaderController& party() noexcept { return *party_; }
    PartyRoleState PartyRoles;
    // The document's currency: the window's CurrencyID.
    std::int32_t CurrencyID() const;
    void setCurrencyID(std::int32_t id);

    // Line tools (ucGeneralLineTools.cpp): the current line's colour mix, the grid out to Excel
    // and lines in from a workbook, lot labels of the selected rows, the recovery date of every
    // line. The colour-mix products are read again by every load.
    bool CanOpenColorMix();
    void OpenColorMix();
    void ExportToExcelFile();
    void ImportFromExcel();
    void PrintBarcodeProduct();
    void RecoveringDate();
    void LoadColorMixProducts();
    // Whether the header names what lines need (party, depots or account of the recipient kind);
    // otherwise it tells the user and puts the focus on the missing list.
    bool ValidateCboBusinessEntity();
    std::shared_ptr<model::clsProducts> ColorMixProducts;
    // Putting a product into a line (ucGeneralProductLine.cpp): the grid's current row filled
    // from the product; every caller runs UpdateTotal afterwards.
    void FillItemFromProduct(std::int32_t productID);
    // Item cell editing (ucGeneralCellEdit.cpp): the rule of the edited column on the grid's
    // current row, then the totals and the delivery status. Idle while SkipColumnUpdated is set.
    void jgdItems_ColumnUpdated(int colIndex);
    bool SkipColumnUpdated = false;
    ItemCellState& cellEditState() noexcept { return cellEdit_; }
    // Depot and folio series (ucGeneralDepot.cpp): the document's depot (the from-depot for
    // type 47 and depot documents), the depot change with its lines and series, the series list
    // of the depot, a stored series selected (added when missing), the party's branches.
    std::int32_t DepotID() const;
    std::int32_t DepotIDOnFocus = 0;
    void cboDepot_SelectionChanged();
    void FillFolioPrefixCombo();
    void SelectFolioPrefix(const std::string& serie);
    void LoadBusinessEntityDepots();
    // The payment terms, the agenda and the payment-calendar mail (PaymentTermsController); the
    // save's steps reach them through the panel.
    PaymentTermsController& paymentTerms() noexcept { return *paymentTerms_; }
    void SavePaymentAgenda();
    std::vector<PaymentKey> AffectPaymentOnSave();
    // The interest rate of the chosen term.
    double InterestPerc() const noexcept { return PaymentTermInterestPerc; }
    // Product lookups, line predicates and line tax helpers (ucGeneralLineLookups.cpp,
    // ucGeneralLineTax.cpp): the current line's product opened or products picked in the product
    // module, what the ribbon asks of the lines, the lines' stock in the chosen depot, the tax
    // cells of the current line and the footer's tax detail; the matrix entry of the current line.
    void OpenProduct();
    void FindProduct();
    bool ShowProductMenuItem() const;
    bool ShowLotMenuItem() const;
    bool ShowSerialMenuItem() const;
    bool CanOpenProduct() const;
    bool CanFindProduct() const;
    bool GridHasRows() const;
    bool DocumentHasItems() const;
    bool ProductHasID() const;
    bool ProductUseSerialNumber(bool RefreshValue);
    bool ProductUseLot(bool RefreshValue);
    double GetExtraFieldsCoefficient();
    void ShowRowProductStock();
    void ResetData();
    void ApplyDefaultTax();
    void ApplyDepotTaxFree();
    void OpenTaxDetail(std::int16_t kind);
    void OpenMatrix();

    // The party list and records, reference combos and header commands (PartyRecordsController);
    // the save's step reaches it through the panel.
    PartyRecordsController& partyRecords() noexcept { return *partyRecords_; }
    double globalDiscount() const noexcept { return DiscountGlobalPerc; }
    void setGlobalDiscount(double fraction) noexcept { DiscountGlobalPerc = fraction; }
    void RepartirGastosPedimento();
    // ---- Status badges and status records (ucGeneralStatus.cpp)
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

    // Validation before a save (ucGeneralValidation.cpp): True only while the folio checks write
    // the series into cboFolioPrefix (its click handler then does nothing).
    bool SettingFolioPrefix = false;
    // Saving (ucGeneralSave.cpp): the document through DocumentSave inside the window's one
    // transaction; the snapshot once it committed; the memory put back when it rolled back.
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    // ---- Expense lines, payment on save, expense-type propagation (ucGeneralExpenses.cpp)
    // The grid's current row filled from the expense catalogue (the caller runs UpdateTotal).
    void FillItemFromExpense(std::int32_t ExpenseID);
    // One partiality of a line paid on save; the editor keeps the account, and the document takes
    // the account's currency.
    void AffectPayment(std::int32_t DocumentID, const LinePayment& payment);
    // The payment-on-save entries: those installed, else the editor's own.
    PaymentOnSaveHooks paymentHooks();
    // Save step of expense documents (types 9 and 39; others change nothing).
    void PropagateExpenseTypes(std::int32_t DocumentID);

    // Documents the save makes and the quotation plug-in (ucGeneralGeneration.cpp). The steps
    // run inside the save's transaction and raise on failure; what they have to tell shows once
    // the save has committed. The load date is asked before the transaction opens.
    void CreateDocQuotation(const std::string& FunctionName);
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

    // ---- Item grid events, addenda and layout (ucGeneralGridEvents.cpp, ucGeneralAddenda.cpp,
    // ucGeneralLayout.cpp)
    // Percentages are typed as whole numbers and kept as fractions (the hand-over of typing to the
    // search box is the in-grid search's); deleted lines are asked for and the totals follow;
    // a click on the quantity selects it; the cell button edits the line's addenda values; the
    // double-click opens the source document, the comments or the document-item module; the grid's
    // errors are told in the editor's own message.
    void jgdItems_BeforeColEdit(int colIndex, bool& cancel);
    void jgdItems_BeforeColUpdate(int row, int colIndex, const rt::Variant& oldValue, bool& cancel);
    void jgdItems_Change();
    void jgdItems_AfterDelete();
    void jgdItems_Click();
    void jgdItems_ButtonClick(int colIndex);
    void jgdItems_DblClick();
    void jgdItems_Error(int errNo, bool& showMessage);
    void jgdItems_GotFocus();
    // The addenda definition of the document's customer: the window's ShowAddenda and
    // ShowAddendaPreview, the Addenda button column and the line fields as grid columns.
    void SetShowAddendaByModuleType();
    void SetShowAddenda();
    void SetShowAddendaPreview();
    void SetAddendaItemColumns();
    bool CustomerHasHeaderAddenda = false;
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

    // Load steps (each statement runs under `step`: an error is shown titled "Documento" and
    // the load goes on).
    void step(const std::function<void()>& statement);
    void log(const char* text);
    void loadShape(engine::Engine& eng);
    void readRow(engine::Engine& eng);
    void fillStoredHeader(engine::Engine& eng, engine::Recordset& row);
    void newDocumentCurrencyAndDate(engine::Engine& eng);
    void SetDefaultValues(engine::Engine& eng);
    void storedDocument(engine::Engine& eng, engine::Recordset& row);
    void newDocumentHeader(engine::Engine& eng);
    void applyLock(engine::Engine& eng);
    void lockLines(bool locked);
    void defaultParty(engine::Engine& eng);
    void LoadStatusIcons();
    void SetSubGrids(engine::Engine& eng);
    void closeWithoutSaving(const std::string& failure);

    // The engine the module was given (nullptr before it has one).
    static std::shared_ptr<engine::Engine> engineInUse();
    // Grid helpers.
    ItemsBinding::Columns gridColumns() const;
    std::vector<rt::Variant> rowValues(const ui::GridRowValues& values) const;
    void tellRefused(const std::vector<std::string>& refused);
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
    // The document's currency: the currency list's choice, else the window's.
    std::int32_t documentCurrencyID() const;
    void setStatusPaid(std::int16_t statusID);
    void pushChanged(const EditorControls& before);
    // The overtime and disability grids' notifications to their handlers.
    void connectPayrollGrids();
    std::int32_t twipsWidth() const;
    std::int32_t twipsHeight() const;
    // The series and project combos take typed text (ucGeneralValidation.cpp).
    void prepareValidationControls();
    // The save's view of the editor and what a rolled-back save puts back (ucGeneralSave.cpp).
    friend class PanelSaveView;
    struct SaveRestore;
    std::shared_ptr<SaveRestore> saveRestore_;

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
    int subGridRuns_ = 0;
    engine::Engine* eng_ = nullptr;  // during a load
    std::shared_ptr<engine::Recordset> row_;  // the document row during a load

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

    // Item cell editing: the product lists and the interest flag kept between edits.
    ItemCellState cellEdit_;
    // Depot and folio series.
    void connectDepotControls();
    ui::ItemDataCombo* depotCombo(const char* name) const;
    std::string defaultFolioPrefix(std::int32_t depot) const;
    // Party records and reference combos.
    friend class PartyRecordsController;
    std::unique_ptr<PartyRecordsController> partyRecords_;

    // The CFDi header.
    friend class CfdiHeaderController;
    std::unique_ptr<CfdiHeaderController> cfdi_;
    // The payment terms.
    friend class PaymentTermsController;
    std::unique_ptr<PaymentTermsController> paymentTerms_;

    // Status badges (ucGeneralStatus.cpp).
    void showBadge(const char* label, const char* image, const StatusBadge& badge);
    void showPaymentBadge(std::int16_t statusID);
    std::int16_t StoredStatusDelivery_ = 0;

    // The logistics tabs and the delivery date; the conversions.
    friend class LogisticsTabsController;
    std::unique_ptr<LogisticsTabsController> logistics_;
    friend class ConversionsController;
    std::unique_ptr<ConversionsController> conversions_;
    // Commission documents (ucGeneralCommissions.cpp): the party routine's road of type 41; false
    // ends the routine (a declined change of person).
    bool commissionRoadStep();
    // Delivery documents (ucGeneralDeliveryRoad.cpp): the party routine's road of types 3 and 21.
    bool deliveryRoadStep();
    friend class PanelDeliveryTabs;
    // The answers of ProductUseSerialNumber and ProductUseLot for the last product asked about.
    ProductFlagCache serialAnswer_;
    ProductFlagCache lotAnswer_;
    void connectTaxLabels();
    // The matrix dialog over the editor's lines; true when confirmed.
    bool CaptureMatrix(const MatrixLineTemplate& line);
    // The documents the save makes (ucGeneralGeneration.cpp): the load date chosen before the
    // save (none: not asked or cancelled) and the messages shown once the save has committed.
    std::optional<rt::Variant> loadDate_;
    std::vector<std::string> generationMessages_;
    void showGenerationMessages();
    void dropGenerationState();
    // The save recomputed product costs: told once the save has committed.
    bool costsRecalculated_ = false;

    // Lots and serial numbers: the save's own steps around them.
    friend class LotsSerialsController;
    std::unique_ptr<LotsSerialsController> lotsSerials_;
    void keepTrackingForRollback();
    void restoreTrackingAfterRollback();
    void tellLotShortfall();
    // The in-grid search and the payroll sub-grids.
    friend class SearchController;
    std::unique_ptr<SearchController> search_;
    friend class PayrollController;
    std::unique_ptr<PayrollController> payrollGrids_;
    PayrollSubGrids payroll_;
    // Item grid events and the tab strip (ucGeneralGridEvents.cpp).
    void connectGridEvents();
};

}  // namespace editor
