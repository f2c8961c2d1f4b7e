// The document editor panel (Tag 1): the document's header, its lines in the tab strip, the
// footer, the totals and the balance. Every document window carries it.
//
// The panel is a facade over controllers, one per topic (PanelControllers.h), each owning its
// widgets' handlers and its own state. The panel owns what they share, the EditorState, and hands
// each controller that state, the narrow EditorPanel interface over itself (controls, lines, grid,
// window) and the EditorCalls through which one controller asks another's work: no controller
// reaches the panel's private members or includes another's header. C++ callers reach the
// controllers through the accessors below, late-bound callers through the member table, which
// keeps the names they use. Its controls are reached by ctl<T>(name), which raises on a wrong name
// or kind; the editor's logic works on an EditorControls copy of them (places in twips), which the
// panel copies back after each step.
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
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorSearchLists.h"
#include "editor/ui/EditorState.h"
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

class ucGeneral : public ui::PanelBase, private EditorPanel {
    Q_OBJECT
public:
    explicit ucGeneral(QWidget* parent = nullptr);
    ~ucGeneral() override;

    // The widget of a control of the form, or as the kind the caller works with: an unknown name,
    // or another kind, raises an error naming the control. Never null.
    QWidget* control(const QString& name) const override {
        return &checkedControl<QWidget>(widgets_.value(name), name);
    }
    template <class T>
    T& ctl(const QString& name) const {
        return checkedControl<T>(widgets_.value(name), name);
    }
    // Whether the form has a control of that name (the one question that does not raise).
    bool hasControl(const QString& name) const override { return widgets_.contains(name); }
    // The controls and the item grid's columns as the editor's logic sees them (in twips).
    const EditorControls& controls() const noexcept { return controls_; }
    EditorControls& controls() noexcept override { return controls_; }
    const ItemGridColumns& itemColumns() const noexcept { return items_; }
    ItemGridColumns& itemColumns() noexcept override { return items_; }
    // The lists the editor owns for the open document; emptied and released at teardown.
    EditorOwnedLists& ownedLists() noexcept override { return lists_; }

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

    // What the controllers share of the open document; the window and the other panels read its
    // published part by name.
    EditorState& state() noexcept { return state_; }
    const EditorState& state() const noexcept { return state_; }

    // The lines and the grid binding (row i is line i).
    ItemsBinding& items() noexcept override { return binding_; }
    ui::UnboundGrid& grid() const override;
    // The tax type new rows start with.
    std::int32_t defaultTaxTypeID() const noexcept { return state_.DefaultTaxTypeID; }
    // True while the load or the clearing fills the editor.
    bool isLoading() const noexcept { return state_.Loading; }
    // The document's currency: the window's CurrencyID.
    std::int32_t CurrencyID() const override;
    void setCurrencyID(std::int32_t id) override;
    // The interest rate of the chosen term; the global discount as a fraction.
    double InterestPerc() noexcept;
    double globalDiscount() const noexcept { return state_.DiscountGlobalPerc; }
    void setGlobalDiscount(double fraction) noexcept { state_.DiscountGlobalPerc = fraction; }

    // The lists the items grid prepares for the in-grid search and the per-row value lists.
    using SearchLists = EditorSearchLists;
    const SearchLists& searchLists() const noexcept { return searchLists_; }
    SearchLists& searchLists() noexcept override { return searchLists_; }

    // The live totals (TotalsController), their figures in state(); payroll receipts use
    // UpdateTotalPayroll.
    void UpdateTotal(bool flag = true);
    void UpdateTotalPayroll(bool redrawOn);
    // The rows the payroll sub-grids keep for the save and the totals.
    PayrollSubGrids& payroll() noexcept override { return payroll_; }

    // The Show and Terminate events: lay out and focus the party list; release the owned lists.
    void UserControl_Show();
    void UserControl_Terminate();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The rest of the panel as its controllers reach it (EditorPanel).
    EditorPanel& host() noexcept { return *this; }
    ui::PanelBase& panel() override { return *this; }
    const rt::ObjectRef& form() const override { return Frm; }
    bool dataLoaded() const override { return DataLoaded; }
    void addControl(const QString& name, QWidget* widget) override { widgets_.insert(name, widget); }
    void setComboByItemData(const char* name, std::int32_t id) override;
    std::int32_t comboItemData(const char* name) const override;
    QString widgetText(const char* name) const override;
    void setWidgetText(const char* name, const QString& text) override;
    ui::ItemDataCombo* depotCombo(const char* name) const override;
    // Writes the logic's state back to the widgets; copies the item columns to the grid jgdItems,
    // adding those it lacks.
    void push() override;
    void pushControl(const std::string& name) override;
    void pushItemColumns() override;
    // The module parameter "Payment" as a number (0 when empty or not a number).
    std::int32_t paymentParameter() const override;
    std::int32_t twipsHeight() const override;

    EditorControls controls_;
    ItemGridColumns items_;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, QString> pushedCaptions_;
    EditorOwnedLists lists_;
    ItemsBinding binding_;
    SearchLists searchLists_;
    EditorState state_;

    // The work the controllers ask of one another, forwarded to the one that owns it.
    class Calls;
    std::unique_ptr<Calls> calls_;
    struct Controllers;
    std::unique_ptr<Controllers> parts_;
    PayrollSubGrids payroll_;
};

}  // namespace editor
