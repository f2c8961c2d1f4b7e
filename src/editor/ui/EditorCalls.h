// The work one controller of the editor panel asks of another. A controller never includes
// another's header: it calls through this interface, which the panel implements by forwarding
// each operation to the controller that owns it (named in each group below).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Engine;
class Recordset;
}  // namespace engine
namespace rt {
class Variant;
}  // namespace rt
namespace finance {
class clsDocumentPaymentAgendas;
}  // namespace finance
namespace ui {
class ItemDataCombo;
class RowAccess;
}  // namespace ui

namespace editor {

class PaymentOnSaveService;
struct MatrixLineTemplate;
struct SaveSteps;

class EditorCalls {
public:
    // The load and the snapshot (LoadController).
    virtual std::string cadena() = 0;
    virtual bool DataHasChanged() = 0;

    // The steps of the save the other controllers own, gathered for the save (SaveController).
    virtual SaveSteps saveSteps() = 0;

    // The layout (LayoutController).
    virtual void SSTab1_Click(int previousTab) = 0;
    virtual void ApplyModuleParametersToControls() = 0;
    virtual void LoadItemExtraFields() = 0;
    virtual void ResetPicTitle() = 0;
    virtual void SetBackColorControlsBasedOnCancelledStatus() = 0;
    virtual void SetCombosSource(const ui::RowAccess& document) = 0;
    virtual void SetControlLockStatus() = 0;
    virtual void SetTabsVisibility() = 0;
    virtual void SetUnitPriceFormat() = 0;
    virtual void UserControl_Resize() = 0;

    // The party and its records (PartyHeaderController, PartyRecordsController).
    virtual void ApplyBusinessEntitySelection() = 0;
    virtual void SetDefaultPaymentTerm() = 0;
    virtual bool leavingPartyCombo() = 0;
    virtual void whileApplying(const std::function<void()>& fill) = 0;
    virtual bool BusinessEntitySelected() = 0;
    virtual void FindContactForCombo(ui::ItemDataCombo* combo) = 0;
    virtual void FindOrCreateBusinessEntity() = 0;

    // The CFDi header (CfdiHeaderController).
    virtual void AssignCustomerDefaultValue() = 0;
    virtual void loadMetodoDePagoDefaults(engine::Engine& eng) = 0;
    virtual void SetControlsAnexo20v33() = 0;
    virtual void SetDataCFDI() = 0;
    virtual bool SyncFormaDePagoFromText() = 0;
    virtual bool SyncPaymentConditionFromText() = 0;
    virtual bool SyncUsoCFDIFromText() = 0;
    virtual void applyPartyFormsOfPayment() = 0;
    virtual bool cfdiListsFilling() = 0;
    virtual bool cfdiPaymentFields() = 0;

    // The addenda (AddendaController).
    virtual void SetAddendaItemColumns() = 0;
    virtual void SetShowAddenda() = 0;
    virtual void SetShowAddendaByModuleType() = 0;
    virtual void SetShowAddendaPreview() = 0;

    // The lines: the items grid, their look-ups and tools, lots and serials, the in-grid search
    // (ItemsGridController, LineLookupsController, LineToolsController, LotsSerialsController,
    // SearchController).
    virtual void BindItemsToGrid() = 0;
    virtual void FillItemFromProduct(std::int32_t productID) = 0;
    virtual void SetSubGrids(engine::Engine& eng) = 0;
    virtual void jgdItems_ColumnUpdated(int colIndex) = 0;
    virtual void setLinesUseInterest(bool use) = 0;
    virtual void ApplyDefaultTax() = 0;
    virtual void ApplyDepotTaxFree() = 0;
    virtual bool CaptureMatrix(const MatrixLineTemplate& line) = 0;
    virtual double GetExtraFieldsCoefficient() = 0;
    virtual void ShowRowProductStock() = 0;
    virtual void LoadColorMixProducts() = 0;
    virtual bool ValidateCboBusinessEntity() = 0;
    virtual void LoadLots() = 0;
    virtual bool ValidateBalancePerProduct() = 0;
    virtual void keepTrackingForRollback() = 0;
    virtual void restoreTrackingAfterRollback() = 0;
    virtual void tellLotShortfall() = 0;
    virtual void armSearch() = 0;
    virtual void finishLineTyping() = 0;
    virtual void SetStudentColumns() = 0;

    // Depots and folio series (DepotController).
    virtual void FillFolioPrefixCombo() = 0;
    virtual void LoadBusinessEntityDepots() = 0;
    virtual void SelectFolioPrefix(const std::string& serie) = 0;

    // Totals and status badges (TotalsController, StatusController).
    virtual void UpdateTotal(bool flag) = 0;
    virtual void UpdateTotalPayroll(bool redrawOn) = 0;
    virtual void LoadStatusIcons() = 0;
    virtual void SetStatusDelivered() = 0;
    virtual void setStoredStatusDelivery(std::int16_t statusID) = 0;
    virtual void showPaymentBadge(std::int16_t statusID) = 0;

    // Payment terms, expenses, generation, payroll and the logistics tabs (PaymentTermsController,
    // ExpensesController, GenerationController, PayrollController, LogisticsTabsController).
    virtual finance::clsDocumentPaymentAgendas& PaymentAgendas() = 0;
    virtual void loadPaymentTermState() = 0;
    virtual PaymentOnSaveService& paymentsOnSave() = 0;
    virtual void generationSaveStarting() = 0;
    virtual void dropGenerationState() = 0;
    virtual void showGenerationMessages() = 0;
    virtual void SetPayrollControls() = 0;
    virtual std::string CalculateDeliveryDate(double orderTime) = 0;
    virtual void LoadTransportAndAppointmentData(engine::Recordset* record) = 0;
    virtual void proposeDeliveryDate() = 0;
    virtual void setDocumentDateTime(const rt::Variant& date) = 0;
    virtual void setPaymentTermInterest(double perc) = 0;

protected:
    ~EditorCalls() = default;
};

}  // namespace editor
