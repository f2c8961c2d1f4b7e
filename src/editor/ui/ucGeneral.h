// The document editor panel (Tag 1): the document's header, its lines in the tab strip, the
// footer, the totals and the balance. Every document window carries it.
//
// The panel is a facade over controllers, one per topic (PanelControllers.h), each owning its
// widgets' handlers and its state. C++ callers reach them through the accessors below, late-bound
// callers through the member table, which keeps the names they use. Its controls are reached by
// ctl<T>(name), which raises on a wrong name or kind; the editor's logic works on an
// EditorControls copy of them (places in twips), which the panel copies back after each step.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorControls.h"
#include "editor/EditorOwnedLists.h"
#include "editor/ItemGridColumns.h"
#include "editor/ItemsBinding.h"
#include "editor/PartyRoleRows.h"
#include "editor/PayrollSubGrids.h"
#include "editor/ui/CheckedControl.h"
#include "editor/ui/EditorSearchLists.h"
#include "editor/ui/PanelControllers.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/TagBinding.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
}  // namespace engine
namespace model {
class clsAddendaValores;
class clsProducts;
class TotalsCalculator;
}  // namespace model
namespace ui {
class ItemDataCombo;
class UnboundGrid;
}  // namespace ui

namespace editor {

class ucGeneral : public ui::PanelBase {
    Q_OBJECT
public:
    explicit ucGeneral(QWidget* parent = nullptr);
    ~ucGeneral() override;

    // The widget of a control of the form, or as the kind the caller works with: an unknown name,
    // or another kind, raises an error naming the control. Never null.
    QWidget* control(const QString& name) const { return &checkedControl<QWidget>(widgets_.value(name), name); }
    template <class T>
    T& ctl(const QString& name) const {
        return checkedControl<T>(widgets_.value(name), name);
    }
    // Whether the form has a control of that name (the one question that does not raise).
    bool hasControl(const QString& name) const { return widgets_.contains(name); }
    // The controls and the item grid's columns as the editor's logic sees them (in twips).
    const EditorControls& controls() const noexcept { return controls_; }
    const ItemGridColumns& itemColumns() const noexcept { return items_; }
    // The lists the editor owns for the open document; emptied and released at teardown.
    EditorOwnedLists& ownedLists() noexcept { return lists_; }

    // Panel protocol, forwarded to the load (LoadController), the validation and the save
    // (SaveController, inside the window's one transaction).
    void LoadData() override;
    void ClearData() override;
    bool DataHasChanged() override;
    bool ValidData() override;
    std::string cadena() override;
    void UnlockFields() override;
    void SaveStarting() override;
    void SaveData() override;
    void SaveCommitted() override;
    void SaveRolledBack() override;
    const rt::MemberTable& extraMembers() const override;

    // The controllers.
    LoadController& load() noexcept;
    LayoutController& layout() noexcept;
    SaveController& save() noexcept;
    PartyHeaderController& party() noexcept;
    PartyRecordsController& partyRecords() noexcept;
    CfdiHeaderController& cfdi() noexcept;
    ItemsGridController& itemsGrid() noexcept;
    GridEventsController& gridEvents() noexcept;
    SearchController& search() noexcept;
    LineLookupsController& lineLookups() noexcept;
    LineToolsController& lineTools() noexcept;
    TotalsController& totals() noexcept;
    PayrollController& payrollGrids() noexcept;
    LotsSerialsController& lotsSerials() noexcept;
    DepotController& depot() noexcept;
    PaymentTermsController& paymentTerms() noexcept;
    LogisticsTabsController& logistics() noexcept;
    StatusController& status() noexcept;
    ConversionsController& conversions() noexcept;
    GenerationController& generation() noexcept;
    ExpensesController& expenses() noexcept;
    AddendaController& addenda() noexcept;
    ValidationController& validation() noexcept;

    // Public state the window and the other panels read by name.
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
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
    // Whether the stored document is locked and why (the title's caption).
    bool DocumentLocked = false;
    std::string LockReason;
    // The role-row ids and the defaults a chosen party left.
    PartyRoleState PartyRoles;
    // Payment status id (1 complete, 2 partial, 3 none, 4 over; 0 hides it) and delivery status id
    // (1 delivered, 2 partly, 3 not, 4 over; 0 hides the badge).
    std::int16_t StatusPaid = 0;
    std::int16_t StatusDelivered = 0;
    // The order's pending deliverable items (a clsDeliverItems, read late-bound by the delivery
    // tabs), rebuilt by DoRefreshDeliverItems; Nothing until then or without a source of them.
    rt::ObjectRef DeliverItems;

    // The lines and the grid binding (row i is line i).
    ItemsBinding& items() noexcept { return binding_; }
    ui::UnboundGrid& grid() const;
    // The tax type new rows start with.
    std::int32_t defaultTaxTypeID() const noexcept { return DefaultTaxTypeID_; }
    // True while the load or the clearing fills the editor.
    bool isLoading() const noexcept { return Loading_; }
    // The document's currency: the window's CurrencyID.
    std::int32_t CurrencyID() const;
    void setCurrencyID(std::int32_t id);
    // The interest rate of the chosen term; the global discount as a fraction.
    double InterestPerc() const noexcept { return PaymentTermInterestPerc; }
    double globalDiscount() const noexcept { return DiscountGlobalPerc; }
    void setGlobalDiscount(double fraction) noexcept { DiscountGlobalPerc = fraction; }

    // The lists the items grid prepares for the in-grid search and the per-row value lists.
    using SearchLists = EditorSearchLists;
    const SearchLists& searchLists() const noexcept { return searchLists_; }
    // The line addenda values of the stored document (renewed by every load) and the party's
    // customs entries with quantities left (when the window uses customs entries).
    std::shared_ptr<model::clsAddendaValores> AddendaValores;
    std::shared_ptr<model::clsProducts> Pedimentos;

    // The live totals (TotalsController) and the last run's figures; payroll receipts use
    // UpdateTotalPayroll.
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
    // The rows the payroll sub-grids keep for the save and the totals.
    PayrollSubGrids& payroll() noexcept { return payroll_; }

    // The Show and Terminate events: lay out and focus the party list; release the owned lists.
    void UserControl_Show();
    void UserControl_Terminate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class AddendaController;
    friend class CfdiHeaderController;
    friend class ConversionsController;
    friend class DepotController;
    friend class ExpensesController;
    friend class GenerationController;
    friend class GridEventsController;
    friend class ItemsGridController;
    friend class LayoutController;
    friend class LineLookupsController;
    friend class LineToolsController;
    friend class LoadController;
    friend class LogisticsTabsController;
    friend class LotsSerialsController;
    friend class PartyHeaderController;
    friend class PartyRecordsController;
    friend class PaymentTermsController;
    friend class PayrollController;
    friend class SaveController;
    friend class SearchController;
    friend class StatusController;
    friend class TotalsController;
    friend class ValidationController;
    friend class PartyPanel;
    friend class PanelDeliveryTabs;
    friend class PanelSaveView;

    // The engine the module was given (nullptr before it has one).
    static std::shared_ptr<engine::Engine> engineInUse();
    // Combo, text and depot-list helpers over the controls by name.
    void setComboByItemData(const char* name, std::int32_t id);
    std::int32_t comboItemData(const char* name) const;
    QString widgetText(const char* name) const;
    void setWidgetText(const char* name, const QString& text);
    ui::ItemDataCombo* depotCombo(const char* name) const;
    // Writes the logic's state back to the widgets; copies the item columns to the grid jgdItems,
    // adding those it lacks.
    void push();
    void pushControl(const std::string& name);
    void pushItemColumns();
    // The module parameter "Payment" as a number (0 when empty or not a number).
    std::int32_t paymentParameter() const;
    std::int32_t twipsHeight() const;

    EditorControls controls_;
    ItemGridColumns items_;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QString> pushedCaptions_;
    EditorOwnedLists lists_;
    ItemsBinding binding_;
    SearchLists searchLists_;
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
    std::int32_t DefaultTaxTypeID_ = 0;

    struct Controllers;
    std::unique_ptr<Controllers> parts_;
    PayrollSubGrids payroll_;
};

}  // namespace editor
