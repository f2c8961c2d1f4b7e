/*
 * Builds the document editor's main panel from a table of control rows and joins it to the
 * controllers that do its work. The constructor creates the controllers first, then the widgets,
 * and only then connects signals, because the controllers find their widgets in the finished
 * panel. When one controller needs another, the call passes through Calls, which forwards it to
 * the owner. Position, visibility, captions and grid columns are held as records (controls_,
 * items_), and the push methods copy them to the widgets. Outside callers reach the controllers
 * through the panel's C++ methods or, by name, through the table in extraMembers.
 */
#include "editor/ui/ucGeneral.h"
#include "editor/ui/AddendaController.h"
#include "editor/ui/CfdiHeaderController.h"
#include "editor/ui/ConversionsController.h"
#include "editor/ui/DepotController.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/ExpensesController.h"
#include "editor/ui/GenerationController.h"
#include "editor/ui/GridEventsController.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/LayoutController.h"
#include "editor/ui/LineLookupsController.h"
#include "editor/ui/LineToolsController.h"
#include "editor/ui/LoadController.h"
#include "editor/ui/LogisticsTabsController.h"
#include "editor/ui/LotsSerialsController.h"
#include "editor/ui/PanelMembers.h"
#include "editor/ui/PartyHeaderController.h"
#include "editor/ui/PartyRecordsController.h"
#include "editor/ui/PaymentTermsController.h"
#include "editor/ui/PayrollController.h"
#include "editor/ui/SaveController.h"
#include "editor/ui/SearchController.h"
#include "editor/ui/StatusController.h"
#include "editor/ui/TotalsController.h"
#include "editor/ui/ValidationController.h"

#include <QHeaderView>
#include <QStyle>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

#include <QPaintEvent>
#include "editor/EditorComboSources.h"
#include "editor/EditorForm.h"
#include "editor/EditorLoad.h"
#include "editor/EditorLockState.h"
#include "editor/EditorResize.h"
#include "editor/EditorTabs.h"
#include "editor/ItemColumnRules.h"
#include "editor/ItemExtraColumns.h"
#include "editor/ParameterApplication.h"
#include "editor/PassOver.h"
#include "editor/SaveView.h"
#include "editor/TotalsLayout.h"
#include "editor/ui/TextWidths.h"
#include "editor/ui/WindowMembers.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "host/HostHooks.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "host/ui/frmMainWindow.h"
#include "logistics/clsLots.h"
#include "model/CostRecalculation.h"
#include "model/Services.h"
#include "model/services/CancellationReasonService.h"
#include "model/services/CaptchaService.h"
#include "model/services/CounterpartService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/GridColumnCodes.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/SmallControls.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// The form's records keep sizes in twips while Qt places widgets in pixels, so values pass through
// here just before they reach Qt.
int px(std::int32_t twips) { return ui::twipsToPixels(twips); }

// Makes the bare widget for one row of the form: no geometry, visibility or enabled state yet,
// since pushControl sets those. The caption is used just by the kinds that show one; text, memo,
// combo, date, hour and grid rows ignore it. A Picture row, or a kind the switch does not list,
// ends as the plain QFrame at the bottom.
QWidget* createControl(const EditorFormControl& f, QWidget* parent) {
    const QString caption = QString::fromUtf8(f.caption);
    switch (f.kind) {
        case ControlKind::Label:
        case ControlKind::Image:
            return new QLabel(caption, parent);
        case ControlKind::Text:
            return new QLineEdit(parent);
        case ControlKind::Memo:
            return new QPlainTextEdit(parent);
        case ControlKind::Combo:
            return new ui::ItemDataCombo(parent, ui::ItemDataCombo::DropDownList);
        case ControlKind::Date:
            return new ui::NullableDateTimeEdit(parent, ui::NullableDateTimeEdit::ShortDate, true);
        case ControlKind::Check:
            return new QCheckBox(caption, parent);
        case ControlKind::Hour:
            return new ui::NullableDateTimeEdit(parent, ui::NullableDateTimeEdit::Time, false);
        case ControlKind::Option:
            return new QRadioButton(caption, parent);
        case ControlKind::Button:
            return new QPushButton(caption, parent);
        case ControlKind::Frame:
            return new QGroupBox(caption, parent);
        case ControlKind::Tabs: {
            auto* tabs = new ui::TabControl(parent);
            // The caption holds the page titles separated by '|', so "A|B|C" makes three pages
            // with indexes 0, 1 and 2. Those indexes are what a child row's parent name refers to,
            // so reordering the titles moves the children to other pages.
            for (const QString& page : caption.split(QLatin1Char('|'))) tabs->addTab(new QWidget(tabs), page);
            return tabs;
        }
        case ControlKind::Grid:
            return new ui::UnboundGrid(parent);
        case ControlKind::Picture:
            break;
    }
    return new QFrame(parent);
}

// QAbstractButton covers push buttons, check boxes and radio buttons in one test. Other widget
// types are left as they are; a new caption for the tab control, for example, does not rename its
// pages.
void setCaption(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(text);
}

// Gives null in two cases: the lookup raises an rt::Error, or the object it returns is not an
// engine::Engine. Callers therefore test the pointer instead of catching. Exceptions of other
// types still pass through.
std::shared_ptr<engine::Engine> currentEngine() {
    try {
        return std::dynamic_pointer_cast<engine::Engine>(document::engineObject().obj());
    } catch (const rt::Error&) {
        // No engine is treated as an ordinary answer here, so code that merely asks does not have
        // to handle an error.
        return nullptr;
    }
}

}  // namespace

// The work one controller asks of another, forwarded to the controller that owns it.
class ucGeneral::Calls final : public EditorCalls {
public:
    // Only the reference is kept. The panel is still under construction at this point and its
    // controllers do not exist, so forwarding a call from here, or from a controller's
    // constructor, would go through an unfilled parts_.
    explicit Calls(ucGeneral& panel) : p_(panel) {}

    std::string cadena() override { return p_.load().cadena(); }
    bool DataHasChanged() override { return p_.load().DataHasChanged(); }
    SaveSteps saveSteps() override;

    void SSTab1_Click(int previousTab) override { p_.layout().SSTab1_Click(previousTab); }
    void ApplyModuleParametersToControls() override { p_.layout().ApplyModuleParametersToControls(); }
    void LoadItemExtraFields() override { p_.layout().LoadItemExtraFields(); }
    void ResetPicTitle() override { p_.layout().ResetPicTitle(); }
    void SetBackColorControlsBasedOnCancelledStatus() override {
        p_.layout().SetBackColorControlsBasedOnCancelledStatus();
    }
    void SetCombosSource(const ui::RowAccess& document) override { p_.layout().SetCombosSource(document); }
    void SetControlLockStatus() override { p_.layout().SetControlLockStatus(); }
    void SetTabsVisibility() override { p_.layout().SetTabsVisibility(); }
    void SetUnitPriceFormat() override { p_.layout().SetUnitPriceFormat(); }
    void UserControl_Resize() override { p_.layout().UserControl_Resize(); }

    void ApplyBusinessEntitySelection() override { p_.party().ApplyBusinessEntitySelection(); }
    void SetDefaultPaymentTerm() override { p_.party().SetDefaultPaymentTerm(); }
    bool leavingPartyCombo() override { return p_.party().selection().LeavingPartyCombo; }
    void whileApplying(const std::function<void()>& fill) override { p_.party().whileApplying(fill); }
    // Party work is split in two: the header controller owns the selection and the defaults, the
    // records controller owns finding, creating and opening parties. A new forwarder has to pick
    // the right one of the pair.
    bool BusinessEntitySelected() override { return p_.partyRecords().BusinessEntitySelected(); }
    void FindContactForCombo(ui::ItemDataCombo* combo) override { p_.partyRecords().FindContactForCombo(combo); }
    void FindOrCreateBusinessEntity() override { p_.partyRecords().FindOrCreateBusinessEntity(); }

    void AssignCustomerDefaultValue() override { p_.cfdi().AssignCustomerDefaultValue(); }
    void loadMetodoDePagoDefaults(engine::Engine& eng) override { p_.cfdi().loadMetodoDePagoDefaults(eng); }
    void SetControlsAnexo20v33() override { p_.cfdi().SetControlsAnexo20v33(); }
    void SetDataCFDI() override { p_.cfdi().SetDataCFDI(); }
    bool SyncFormaDePagoFromText() override { return p_.cfdi().SyncFormaDePagoFromText(); }
    bool SyncPaymentConditionFromText() override { return p_.cfdi().SyncPaymentConditionFromText(); }
    bool SyncUsoCFDIFromText() override { return p_.cfdi().SyncUsoCFDIFromText(); }
    void applyPartyFormsOfPayment() override { p_.cfdi().applyPartyFormsOfPayment(); }
    bool cfdiListsFilling() override { return p_.cfdi().listsFilling(); }
    bool cfdiPaymentFields() override { return p_.cfdi().paymentFields(); }

    void SetAddendaItemColumns() override { p_.addenda().SetAddendaItemColumns(); }
    void SetShowAddenda() override { p_.addenda().SetShowAddenda(); }
    void SetShowAddendaByModuleType() override { p_.addenda().SetShowAddendaByModuleType(); }
    void SetShowAddendaPreview() override { p_.addenda().SetShowAddendaPreview(); }

    void BindItemsToGrid() override { p_.itemsGrid().BindItemsToGrid(); }
    void FillItemFromProduct(std::int32_t productID) override { p_.itemsGrid().FillItemFromProduct(productID); }
    void SetSubGrids(engine::Engine& eng) override { p_.itemsGrid().SetSubGrids(eng); }
    // The grid's ColumnUpdated signal is connected to this same method, so a controller that
    // changes a cell in code can run the handling a user's edit gets.
    void jgdItems_ColumnUpdated(int colIndex) override { p_.itemsGrid().jgdItems_ColumnUpdated(colIndex); }
    void ApplyDefaultTax() override { p_.lineLookups().ApplyDefaultTax(); }
    void ApplyDepotTaxFree() override { p_.lineLookups().ApplyDepotTaxFree(); }
    bool CaptureMatrix(const MatrixLineTemplate& line) override { return p_.lineLookups().CaptureMatrix(line); }
    double GetExtraFieldsCoefficient() override { return p_.lineLookups().GetExtraFieldsCoefficient(); }
    void ShowRowProductStock() override { p_.lineLookups().ShowRowProductStock(); }
    void LoadColorMixProducts() override { p_.lineTools().LoadColorMixProducts(); }
    // Answered by the line tools controller, although the combo it concerns belongs to the party
    // header.
    bool ValidateCboBusinessEntity() override { return p_.lineTools().ValidateCboBusinessEntity(); }
    void LoadLots() override { p_.lotsSerials().LoadLots(); }
    bool ValidateBalancePerProduct() override { return p_.lotsSerials().ValidateBalancePerProduct(); }
    void keepTrackingForRollback() override { p_.lotsSerials().keepTrackingForRollback(); }
    void restoreTrackingAfterRollback() override { p_.lotsSerials().restoreTrackingAfterRollback(); }
    void tellLotShortfall() override { p_.lotsSerials().tellLotShortfall(); }
    // Sets the search controller's flag directly; nothing is shown or searched by this call
    // itself.
    void armSearch() override { p_.search().SearchArmed = true; }
    void finishLineTyping() override { p_.search().finishLineTyping(); }
    void SetStudentColumns() override { p_.search().SetStudentColumns(); }

    void FillFolioPrefixCombo() override { p_.depot().FillFolioPrefixCombo(); }
    void LoadBusinessEntityDepots() override { p_.depot().LoadBusinessEntityDepots(); }
    void SelectFolioPrefix(const std::string& serie) override { p_.depot().SelectFolioPrefix(serie); }

    void UpdateTotal(bool flag) override { p_.totals().UpdateTotal(flag); }
    void UpdateTotalPayroll(bool redrawOn) override { p_.totals().UpdateTotalPayroll(redrawOn); }
    void LoadStatusIcons() override { p_.status().LoadStatusIcons(); }
    void SetStatusDelivered() override { p_.status().SetStatusDelivered(); }
    // Changes only the remembered status. Setting the delivered status is the separate call
    // SetStatusDelivered above.
    void setStoredStatusDelivery(std::int16_t statusID) override { p_.status().StoredStatusDelivery = statusID; }
    void showPaymentBadge(std::int16_t statusID) override { p_.status().showPaymentBadge(statusID); }

    // Hands out a reference to the controller's own agendas, the same object the save step
    // PaymentCalendarText reads, so changes made through it show up in that text.
    finance::clsDocumentPaymentAgendas& PaymentAgendas() override { return p_.paymentTerms().PaymentAgendas(); }
    void loadPaymentTermState() override { p_.paymentTerms().loadPaymentTermState(); }
    PaymentOnSaveService& paymentsOnSave() override { return p_.expenses().payments(); }
    // This is the generation controller's own SaveStarting. The panel's method of the same name
    // goes to the SaveController instead, so the two must not be swapped.
    void generationSaveStarting() override { p_.generation().SaveStarting(); }
    void dropGenerationState() override { p_.generation().dropGenerationState(); }
    void showGenerationMessages() override { p_.generation().showGenerationMessages(); }
    void SetPayrollControls() override { p_.payrollGrids().SetPayrollControls(); }
    std::string CalculateDeliveryDate(double orderTime) override {
        return p_.logistics().CalculateDeliveryDate(orderTime);
    }
    void LoadTransportAndAppointmentData(engine::Recordset* record) override {
        p_.logistics().LoadTransportAndAppointmentData(record);
    }
    void proposeDeliveryDate() override { p_.logistics().proposeDeliveryDate(); }
    void setDocumentDateTime(const rt::Variant& date) override { p_.logistics().setDocumentDateTime(date); }
    void setPaymentTermInterest(double perc) override { p_.paymentTerms().setInterestPerc(perc); }
    void setLinesUseInterest(bool use) override { p_.itemsGrid().setLinesUseInterest(use); }

private:
    // The panel owns this object through calls_, so the reference stays good for as long as
    // controllers can use it.
    ucGeneral& p_;
};

// Collects the work a save needs from the controllers as callbacks. Apart from the two conditions
// tested below, nothing is executed here: each step runs when the save calls it and sees the panel
// as it is then. The callbacks hold a plain pointer to the panel, so the returned struct must not
// be used after the panel is destroyed. The steps set inside a condition can be left unset.
SaveSteps ucGeneral::Calls::saveSteps() {
    SaveSteps steps;
    // The lambdas capture this pointer by value. Capturing the local by reference would leave them
    // pointing at a variable that is gone once the function returns.
    ucGeneral* p = &p_;
    steps.PaymentCalendarText = [p] { return p->paymentTerms().PaymentAgendas().PaymentCalendarToString(); };
    steps.RepartirGastosPedimento = [p] { p->partyRecords().RepartirGastosPedimento(); };
    // The cost writes belong to the save's unit; what they changed is told after the commit.
    steps.RecalcularCostos = [p](std::int32_t id) {
        // A recalculation that returns false is not reported to the save controller, so there is
        // nothing to tell the user about it afterwards.
        if (model::RecalculateDocumentCosts(id)) p->save().costsRecalculated();
    };
    // Payment terms and delivery status (PaymentTermsController, StatusController,
    // LogisticsTabsController).
    steps.SavePaymentAgenda = [p] { p->paymentTerms().SavePaymentAgenda(); };
    steps.SetStatusDelivered = [p] { p->status().SetStatusDelivered(); };
    // This step and the other ones taking a Recordset& work on the row the caller passes in; they
    // do not look up a row of their own here, so the caller decides which record is written.
    steps.SaveStatusExtraHistory = [p](engine::Recordset& row) { p->status().SaveStatusExtraHistory(row); };
    steps.SaveValidatedStatus = [p](engine::Recordset& row) { p->status().SaveValidatedStatus(row); };
    steps.UpdateStatusRack = [p] { p->status().UpdateStatusRack(); };
    // The document's date can arrive as text, as a number or date value, or not at all, while the
    // logistics controller wants a double. Text goes through parseDate, null and empty keep the
    // starting 0, and anything else is converted, so a numeric 45000.5 is passed on as 45000.5.
    steps.CalculateDeliveryDate = [p](const rt::Variant& dateDocument) {
        double orderTime = 0;
        if (dateDocument.isString())
            rt::parseDate(dateDocument.toString(), orderTime);
        else if (!dateDocument.isNull() && !dateDocument.isEmpty())
            orderTime = rt::CDbl(dateDocument);
        // The result is returned as text to the save, which decides what to do with it; this step
        // writes nothing to the record.
        return p->logistics().CalculateDeliveryDate(orderTime);
    };
    // The step exists only when the counterpart service is registered at the time the steps are
    // built. It is looked up again when the step runs, because the lambda keeps no pointer to it;
    // if the service has gone by then, the step does nothing.
    if (document::services().get<generation::CounterpartService>())
        steps.AutoGenerateDocument = [](std::int32_t id, bool force) {
            if (auto* counterpart = document::services().get<generation::CounterpartService>())
                counterpart->AutoGenerateDocumentInUnit(id, force);
        };
    // The forms of payment and accounts of the tab "CFDI" (CfdiHeaderController).
    steps.SaveCFDData = [p] { p->cfdi().SaveCFDData(); };
    // Documents the save makes and the quotation plug-in (GenerationController).
    steps.CreateTransferToCuarentineBasedOnDamaged = [p] {
        p->generation().CreateTransferToCuarentineBasedOnDamaged();
    };
    steps.CreateProductionFromQuotation = [p](std::int32_t id, std::int32_t destinationID) {
        p->generation().CreateProductionFromQuotation(id, destinationID);
    };
    steps.RunCreateQuotationProducts = [p] { p->generation().RunCreateQuotationProducts(); };
    steps.CreateLoadFromGoodItems = [p](std::int32_t id) { p->generation().CreateLoadFromGoodItems(id); };
    // Count differences, serial numbers and lots of the lines (LotsSerialsController).
    steps.CalculateInventoryDifferences = [p] { p->lotsSerials().CalculateInventoryDifferences(); };
    steps.SaveSerialNumbers = [p] { p->lotsSerials().SaveSerialNumbers(); };
    steps.SaveLots = [p] { p->lotsSerials().SaveLots(); };
    // The payment of a document paid on the spot and the expense types an expense document
    // teaches (ExpensesController).
    steps.AffectPaymentOnSave = [p] { p->paymentTerms().AffectPaymentOnSave(); };
    steps.PropagateExpenseTypes = [p](std::int32_t id) { p->expenses().PropagateExpenseTypes(id); };
    // The payroll receipt's overtime and disabilities (PayrollController).
    steps.SavePayrollItems = [p] { p->payrollGrids().SavePayrollItems(); };
    // The logistics tabs, the delivery history and the delivery address (LogisticsTabsController).
    steps.SaveDeliveryHistory = [p] { p->logistics().SaveDeliveryHistory(); };
    steps.SaveTransportData = [p](engine::Recordset& row) { p->logistics().SaveTransportData(row); };
    steps.SaveAppointmentData = [p](engine::Recordset& row) { p->logistics().SaveAppointmentData(row); };
    // Both address steps are set together or not at all, so testing one tells whether the other is
    // there. The condition is read when the steps are built: addresses that first become available
    // later in the same save are not picked up.
    if (p->logistics().hasDeliveryAddresses()) {
        steps.SaveAddresses = [p] { p->logistics().SaveDeliveryAddresses(); };
        steps.GetDeliveryAddressID = [p] { return p->logistics().GetDeliveryAddressID(); };
    }
    return steps;
}

// The controllers, built in this order with the panel.
struct ucGeneral::Controllers {
    // The constructor fills this struct by position, so a controller added or moved here must be
    // added or moved at the same place in that list. Members are destroyed in reverse order,
    // layout first and party last, which matters to a controller whose destructor would call on
    // another one.
    std::unique_ptr<PartyHeaderController> party;
    std::unique_ptr<PartyRecordsController> partyRecords;
    std::unique_ptr<CfdiHeaderController> cfdi;
    std::unique_ptr<PaymentTermsController> paymentTerms;
    std::unique_ptr<LogisticsTabsController> logistics;
    std::unique_ptr<ConversionsController> conversions;
    std::unique_ptr<LotsSerialsController> lotsSerials;
    std::unique_ptr<SearchController> search;
    std::unique_ptr<PayrollController> payrollGrids;
    std::unique_ptr<TotalsController> totals;
    std::unique_ptr<LineLookupsController> lineLookups;
    std::unique_ptr<ItemsGridController> itemsGrid;
    std::unique_ptr<LineToolsController> lineTools;
    std::unique_ptr<DepotController> depot;
    std::unique_ptr<ExpensesController> expenses;
    std::unique_ptr<GenerationController> generation;
    std::unique_ptr<AddendaController> addenda;
    std::unique_ptr<ValidationController> validation;
    std::unique_ptr<StatusController> status;
    std::unique_ptr<GridEventsController> gridEvents;
    std::unique_ptr<LoadController> load;
    std::unique_ptr<SaveController> save;
    std::unique_ptr<LayoutController> layout;
};

// The controllers are created in the initializer list, before any widget exists, so their
// constructors can do no more than store what they are handed. Work that needs widgets sits in
// their connect, build and prepare methods, called at the end of the body. The order in the body
// is widgets, then recorded state, then signals.
ucGeneral::ucGeneral(QWidget* parent)
    : ui::PanelBase(QStringLiteral("ucGeneral"), QStringLiteral("1"), parent),
      controls_(editorControls()),
      items_(itemGridColumns()),
      calls_(std::make_unique<Calls>(*this)),
      parts_(new Controllers{std::make_unique<PartyHeaderController>(host(), state_, *calls_),
                             std::make_unique<PartyRecordsController>(host(), state_, *calls_),
                             std::make_unique<CfdiHeaderController>(host(), state_, *calls_),
                             std::make_unique<PaymentTermsController>(host(), state_, *calls_),
                             std::make_unique<LogisticsTabsController>(host(), state_),
                             std::make_unique<ConversionsController>(host(), state_, *calls_),
                             std::make_unique<LotsSerialsController>(host(), state_, *calls_),
                             std::make_unique<SearchController>(host(), state_, *calls_),
                             std::make_unique<PayrollController>(host()),
                             std::make_unique<TotalsController>(host(), state_, *calls_),
                             std::make_unique<LineLookupsController>(host(), state_, *calls_),
                             std::make_unique<ItemsGridController>(host(), state_, *calls_),
                             std::make_unique<LineToolsController>(host(), *calls_),
                             std::make_unique<DepotController>(host(), state_, *calls_),
                             std::make_unique<ExpensesController>(host(), state_, *calls_),
                             std::make_unique<GenerationController>(host(), *calls_),
                             std::make_unique<AddendaController>(host()),
                             std::make_unique<ValidationController>(host(), state_, *calls_),
                             std::make_unique<StatusController>(host(), state_),
                             std::make_unique<GridEventsController>(host(), state_, *calls_),
                             std::make_unique<LoadController>(host(), state_, *calls_),
                             std::make_unique<SaveController>(host(), state_, *calls_),
                             std::make_unique<LayoutController>(host(), state_, *calls_)}) {
    resize(px(kEditorWidth), px(kEditorHeight));
    // A container's row has to come before the rows placed inside it, because the parent is looked
    // up among the widgets already made. A row without a parent name goes directly on the panel.
    for (const EditorFormControl& f : editorForm()) {
        const QString parentName = QString::fromUtf8(f.parent);
        QWidget* container = this;
        if (parentName.startsWith(QLatin1String("SSTab1."))) {
            // The cast is unchecked, so the row named SSTab1 must be of the Tabs kind and must
            // come before its children.
            auto* tabs = static_cast<QTabWidget*>(widgets_.value(QStringLiteral("SSTab1")));
            // Skipping the seven characters of "SSTab1." leaves the page index: "SSTab1.2" gives
            // 2, the third page. Text that is not a number converts to 0 and would put the control
            // on the first page.
            container = tabs->widget(parentName.mid(7).toInt());
        } else if (!parentName.isEmpty()) {
            container = widgets_.value(parentName);
        }
        QWidget* w = createControl(f, container);
        // One name serves as the key in widgets_, pushedCaptions_ and controls_, so the form table
        // and the control records have to spell it alike. A record whose name matches no widget is
        // skipped by pushControl.
        const QString name = QString::fromUtf8(f.name);
        w->setObjectName(name);
        // The tag pointer is dereferenced, so a row without a tag carries an empty string and not
        // a null pointer.
        if (*f.tag) ui::setControlTag(w, f.tag);
        widgets_.insert(name, w);
        // Remembers the caption the widget was created with, so that the first push writes only
        // captions that differ in the control records.
        pushedCaptions_.insert(name, QString::fromUtf8(f.caption));
    }
    // Needs all the widgets, and gives them their first position, size and visibility, which
    // createControl left out.
    push();
    // The columns are made before the grid's signals are connected, so the handlers connected
    // below do not run while the grid is being set up.
    pushItemColumns();
    ui::UnboundGrid& g = grid();
    g.setAllowAddNew(true);
    g.setAllowDelete(true);
    g.setMultiSelect(true);
    g.setRowHeaders(true);
    // 17 * 15 is 255 twips, which is 17 pixels at 96 dpi, where a pixel is 1440 / 96 = 15 twips.
    // The header's 285 twips are 19 pixels by the same sum.
    g.setRowHeightTwips(17 * 15);
    g.setHeaderHeightTwips(285);
    ItemsGridController* items = &itemsGrid();
    items->connectRowSource();
    connect(&g, &ui::UnboundGrid::UnboundAdd, items, &ItemsGridController::jgdItems_AddRow);
    connect(&g, &ui::UnboundGrid::BeforeDelete, items, &ItemsGridController::jgdItems_BeforeDelete);
    // Deleting a line involves two controllers: the items controller handles BeforeDelete and
    // UnboundDelete, while AfterDelete goes to the grid events controller. A change to how lines
    // are deleted has to consider both.
    connect(&g, &ui::UnboundGrid::AfterDelete, &gridEvents(), &GridEventsController::jgdItems_AfterDelete);
    connect(&g, &ui::UnboundGrid::UnboundDelete, items, &ItemsGridController::jgdItems_UnboundDelete);
    connect(&g, &ui::UnboundGrid::ListValueChosen, items, &ItemsGridController::jgdItems_ListValueChosen);
    connect(&g, &ui::UnboundGrid::ColumnUpdated, items, &ItemsGridController::jgdItems_ColumnUpdated);
    // The signal's two arguments are dropped, so the handler has to find out the current cell for
    // itself. Passing items as the context object makes Qt remove the connection when that
    // controller is destroyed.
    connect(&g, &ui::UnboundGrid::CurrentCellChanged, items,
            [items](int, int) { items->jgdItems_CurrentCellChanged(); });
    connect(&g, &ui::UnboundGrid::LostFocus, items, &ItemsGridController::jgdItems_LostFocus);
    // From here on the controllers attach to widgets that exist and already show their recorded
    // state, so the first push does not reach the handlers connected below. A call moved above the
    // widget loop would find no widgets to connect.
    party().connectControls();
    totals().connectPayrollGrids();
    depot().connectControls();
    validation().prepareValidationControls();
    partyRecords().connectControls();
    cfdi().buildControls();
    paymentTerms().connectControls();
    logistics().connectDateControls();
    lineLookups().connectTaxLabels();
    search().buildControls();
    payrollGrids().buildGrids();
    gridEvents().connectGridEvents();
    logistics().connectTabControls();
}

// The clean-up runs in the destructor's body because the members, lists_ among them, are still
// alive there; they are destroyed only after the body ends.
ucGeneral::~ucGeneral() { UserControl_Terminate(); }

// This accessor and the ones below dereference without a test. They are valid once the initializer
// list has filled parts_, and not inside the constructor of a controller.
PartyHeaderController& ucGeneral::party() noexcept { return *parts_->party; }
PartyRecordsController& ucGeneral::partyRecords() noexcept { return *parts_->partyRecords; }
CfdiHeaderController& ucGeneral::cfdi() noexcept { return *parts_->cfdi; }
PaymentTermsController& ucGeneral::paymentTerms() noexcept { return *parts_->paymentTerms; }
LogisticsTabsController& ucGeneral::logistics() noexcept { return *parts_->logistics; }
ConversionsController& ucGeneral::conversions() noexcept { return *parts_->conversions; }
LotsSerialsController& ucGeneral::lotsSerials() noexcept { return *parts_->lotsSerials; }
SearchController& ucGeneral::search() noexcept { return *parts_->search; }
PayrollController& ucGeneral::payrollGrids() noexcept { return *parts_->payrollGrids; }
TotalsController& ucGeneral::totals() noexcept { return *parts_->totals; }
LineLookupsController& ucGeneral::lineLookups() noexcept { return *parts_->lineLookups; }
ItemsGridController& ucGeneral::itemsGrid() noexcept { return *parts_->itemsGrid; }
LineToolsController& ucGeneral::lineTools() noexcept { return *parts_->lineTools; }
DepotController& ucGeneral::depot() noexcept { return *parts_->depot; }
ExpensesController& ucGeneral::expenses() noexcept { return *parts_->expenses; }
GenerationController& ucGeneral::generation() noexcept { return *parts_->generation; }
AddendaController& ucGeneral::addenda() noexcept { return *parts_->addenda; }
ValidationController& ucGeneral::validation() noexcept { return *parts_->validation; }
StatusController& ucGeneral::status() noexcept { return *parts_->status; }
GridEventsController& ucGeneral::gridEvents() noexcept { return *parts_->gridEvents; }
LoadController& ucGeneral::load() noexcept { return *parts_->load; }
SaveController& ucGeneral::save() noexcept { return *parts_->save; }
LayoutController& ucGeneral::layout() noexcept { return *parts_->layout; }

// The panel keeps no load or save logic of its own. Changes to loading belong in LoadController
// and changes to saving in SaveController; these methods only keep the panel's interface.
void ucGeneral::LoadData() { load().LoadData(); }
void ucGeneral::ClearData() { load().ClearData(); }
std::string ucGeneral::cadena() { return load().cadena(); }
bool ucGeneral::DataHasChanged() { return load().DataHasChanged(); }
void ucGeneral::SaveData() { save().SaveData(); }
void ucGeneral::SaveStarting() { save().SaveStarting(); }
void ucGeneral::SaveCommitted() { save().SaveCommitted(); }
void ucGeneral::SaveRolledBack() { save().SaveRolledBack(); }

// Selects by the number stored with an entry, not by its text or position. The index found is
// passed on untested, so an id missing from the list ends in whatever findItemData reports for it.
void ucGeneral::setComboByItemData(const char* name, std::int32_t id) {
    auto& combo = ctl<ui::ItemDataCombo>(QString::fromUtf8(name));
    combo.setListIndex(combo.findItemData(id));
}

// Without a selection the list index is below 0 and the answer is 0. An entry that itself stores 0
// gives the same answer, so a caller that must tell the two apart has to look at the list index.
std::int32_t ucGeneral::comboItemData(const char* name) const {
    const auto& combo = ctl<ui::ItemDataCombo>(QString::fromUtf8(name));
    return combo.ListIndex() < 0 ? 0 : combo.ItemData(combo.ListIndex());
}

// Reads line edits, labels and item combos. Other widgets, such as the memo, give an empty string,
// as does a null widget, so an empty result does not prove that a field is blank.
QString ucGeneral::widgetText(const char* name) const {
    QWidget* w = control(QString::fromUtf8(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* c = qobject_cast<ui::ItemDataCombo*>(w)) return c->Text();
    return {};
}

// Writes line edits and labels only. A combo can be read by widgetText but is left alone here; use
// setComboByItemData to change its selection.
void ucGeneral::setWidgetText(const char* name, const QString& text) {
    QWidget* w = control(QString::fromUtf8(name));
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
        // A label's measured width goes with its control record, so a label without a record is
        // not measured. The test with has() comes first because at() needs an existing name.
        if (controls_.has(name)) measureTextWidth(controls_.at(name), l);
    }
}

// The copy to a new document unlocks the panel: the copy is no longer the locked document.
void ucGeneral::UnlockFields() {
    // The lock is lifted in three places: the base panel, the document's lines and the shared
    // editor state. Leaving one out would keep part of the panel locked while the rest accepts
    // input.
    PanelBase::UnlockFields();
    load().lockLines(false);
    state_.unlock();
}

// PanelPart maps a type to the object of that type inside the panel, which lets the member table
// below name just a controller's method or a state field. To expose a controller that has no
// specialization yet, add one here. C++ requires it to be declared before the first use that would
// instantiate the template, so these stay above extraMembers.
template <>
struct PanelPart<EditorState> {
    static EditorState& of(ucGeneral& p) { return p.state(); }
};
template <>
struct PanelPart<LayoutController> {
    static LayoutController& of(ucGeneral& p) { return p.layout(); }
};
template <>
struct PanelPart<PartyHeaderController> {
    static PartyHeaderController& of(ucGeneral& p) { return p.party(); }
};
template <>
struct PanelPart<PartyRecordsController> {
    static PartyRecordsController& of(ucGeneral& p) { return p.partyRecords(); }
};
template <>
struct PanelPart<CfdiHeaderController> {
    static CfdiHeaderController& of(ucGeneral& p) { return p.cfdi(); }
};
template <>
struct PanelPart<SearchController> {
    static SearchController& of(ucGeneral& p) { return p.search(); }
};
template <>
struct PanelPart<LogisticsTabsController> {
    static LogisticsTabsController& of(ucGeneral& p) { return p.logistics(); }
};
template <>
struct PanelPart<ConversionsController> {
    static ConversionsController& of(ucGeneral& p) { return p.conversions(); }
};
template <>
struct PanelPart<PaymentTermsController> {
    static PaymentTermsController& of(ucGeneral& p) { return p.paymentTerms(); }
};
template <>
struct PanelPart<LotsSerialsController> {
    static LotsSerialsController& of(ucGeneral& p) { return p.lotsSerials(); }
};
template <>
struct PanelPart<PayrollController> {
    static PayrollController& of(ucGeneral& p) { return p.payrollGrids(); }
};
template <>
struct PanelPart<TotalsController> {
    static TotalsController& of(ucGeneral& p) { return p.totals(); }
};
template <>
struct PanelPart<LineLookupsController> {
    static LineLookupsController& of(ucGeneral& p) { return p.lineLookups(); }
};
template <>
struct PanelPart<ItemsGridController> {
    static ItemsGridController& of(ucGeneral& p) { return p.itemsGrid(); }
};
template <>
struct PanelPart<LineToolsController> {
    static LineToolsController& of(ucGeneral& p) { return p.lineTools(); }
};
template <>
struct PanelPart<DepotController> {
    static DepotController& of(ucGeneral& p) { return p.depot(); }
};
// The combo remains the panel's child, so the caller must not delete the pointer or keep it after
// the panel is gone.
ui::ItemDataCombo* ucGeneral::depotCombo(const char* name) const {
    return &ctl<ui::ItemDataCombo>(QString::fromUtf8(name));
}
template <>
struct PanelPart<ExpensesController> {
    static ExpensesController& of(ucGeneral& p) { return p.expenses(); }
};
template <>
struct PanelPart<GenerationController> {
    static GenerationController& of(ucGeneral& p) { return p.generation(); }
};
template <>
struct PanelPart<AddendaController> {
    static AddendaController& of(ucGeneral& p) { return p.addenda(); }
};
bool ucGeneral::ValidData() { return validation().ValidData(); }
template <>
struct PanelPart<StatusController> {
    static StatusController& of(ucGeneral& p) { return p.status(); }
};

ui::UnboundGrid& ucGeneral::grid() const { return ctl<ui::UnboundGrid>("jgdItems"); }

void ucGeneral::UpdateTotal(bool flag) { totals().UpdateTotal(flag); }
void ucGeneral::UpdateTotalPayroll(bool redrawOn) { totals().UpdateTotalPayroll(redrawOn); }

double ucGeneral::InterestPerc() noexcept { return paymentTerms().InterestPerc(); }

std::int32_t ucGeneral::CurrencyID() const {
    // The currency is kept on the window, and both the getter and the setter go to that one
    // property, so the panel has no copy to keep in step. With no window attached the answer is 0.
    // The value read is turned into a number and cut to a whole one.
    return Frm ? static_cast<std::int32_t>(engine::toNumber(engine::getValue(windowMember(Frm, "CurrencyID")))) : 0;
}
void ucGeneral::setCurrencyID(std::int32_t id) { rt::letProperty(rt::Variant(Frm), "CurrencyID", rt::Variant(id)); }

// The result can be null, as explained at currentEngine, so code that gets its engine from here
// tests it before use.
std::shared_ptr<engine::Engine> EditorPanel::engineInUse() { return currentEngine(); }

// Lays the panel out and then puts the focus on the party combo. Each step has its own try block,
// so a failed layout does not cost the user the starting focus. The catches also keep exceptions
// from leaving showEvent, since Qt does not support exceptions passing through its event handling.
void ucGeneral::UserControl_Show() {
    try {
        layout().UserControl_Resize();
    } catch (...) {
    }
    try {
        QWidget* party = control(QStringLiteral("cboBusinessEntity"));
        // isHidden tells whether the combo itself was hidden, as pushControl does for a record
        // whose Visible is false. isVisible would also depend on its parents being on screen.
        if (!party->isHidden()) party->setFocus();
    } catch (...) {
    }
}

// Reached from the destructor, so it must not rely on the widget still being shown.
void ucGeneral::UserControl_Terminate() { lists_.UserControl_Terminate(); }

// The members late-bound callers (the window, the ribbon rules, the host's tools and scripts)
// reach by name; each converts its arguments as the C++ member declares them.
const rt::MemberTable& ucGeneral::extraMembers() const {
    using rt::CallKind;
    // Built once, on the first call, and shared by all panels of this class, so the entries must
    // not capture a panel; each finds its own through the self argument. A property that can be
    // read and written has two entries under one name, a Get and a Let, as CurrencyID does. The
    // names are matched at run time: a renamed or dropped entry still compiles and fails only when
    // a caller asks for it.
    static const rt::MemberTable table{
        panelMethod<&ConversionsController::CopyToInvoice>("CopyToInvoice"),
        panelMethod<&ConversionsController::CopyToSale>("CopyToSale"),
        panelMethod<&ConversionsController::CopyToOrder>("CopyToOrder"),
        panelMethod<&ConversionsController::CopyToQuote>("CopyToQuote"),
        panelMethod<&ConversionsController::CopyToOpportunity>("CopyToOpportunity"),
        panelMethod<&ConversionsController::GenerateCreditNote>("GenerateCreditNote"),
        panelMethod<&ConversionsController::CopyToPurchaseOrder>("CopyToPurchaseOrder"),
        panelMethod<&ConversionsController::GenerateDocumentDelivery>("GenerateDocumentDelivery"),
        panelMethod<&ConversionsController::ClearDataForDocumentCopy>("ClearDataForDocumentCopy"),
        // Both totals take their flag as true when it is omitted.
        rt::Member{"UpdateTotal", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).UpdateTotal();
                       return rt::Variant();
                   }},
        rt::Member{"UpdateTotalPayroll", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       // The empty test comes first, so at(0) is not read when there is no
                       // argument. No argument gives true, and a passed False gives false.
                       ui::panelOf<ucGeneral>(self).UpdateTotalPayroll(args.empty() || rt::CBool(args.at(0)));
                       return rt::Variant();
                   }},
        panelMethod<&TotalsController::SetNumDecimales>("SetNumDecimales"),
        panelField<&EditorState::Total>("Total"),
        panelField<&EditorState::TotalCommission>("TotalCommission"),
        panelField<&EditorState::Balance>("Balance"),
        panelMethod<&LayoutController::UserControl_Resize>("UserControl_Resize"),
        panelMethod<&LayoutController::RearrangeControlsFooter>("RearrangeControlsFooter"),
        panelMethod<&LayoutController::ResizeFooterHeight>("ResizeFooterHeight"),
        panelMethod<&LayoutController::ResetPicTitle>("ResetPicTitle"),
        panelMethod<&LayoutController::SetBackColorControlsBasedOnCancelledStatus>(
            "SetBackColorControlsBasedOnCancelledStatus"),
        panelMethod<&LayoutController::SetControlLockStatus>("SetControlLockStatus"),
        panelMethod<&LayoutController::ShowMessageComissions>("ShowMessageComissions"),
        panelMethod<&LayoutController::LoadItemExtraFields>("LoadItemExtraFields"),
        panelMethod<&LayoutController::AutoSizeGridColumn>("AutoSizeGridColumn"),
        panelMethod<&LayoutController::SetUnitPriceFormat>("SetUnitPriceFormat"),
        panelMethod<&CfdiHeaderController::ResetMetodoDePago>("ResetMetodoDePago"),
        panelMethod<&CfdiHeaderController::SetControlsAnexo20v33>("SetControlsAnexo20v33"),
        panelMethod<&CfdiHeaderController::AssignCustomerDefaultValue>("AssignCustomerDefaultValue"),
        rt::Member{"AssignRelatedFormaDePago", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).cfdi().AssignRelatedFormaDePago(rt::CLng(args.at(0)));
                       return rt::Variant();
                   }},
        panelMethod<&CfdiHeaderController::ShowCaptcha>("ShowCaptcha"),
        panelMethod<&CfdiHeaderController::ShowDocumentCancellationReason>("ShowDocumentCancellationReason"),
        panelMethod<&PartyHeaderController::ApplyBusinessEntitySelection>("ApplyBusinessEntitySelection"),
        panelMethod<&ucGeneral::CurrencyID>("CurrencyID", CallKind::Get),
        panelMethod<&ucGeneral::setCurrencyID>("CurrencyID", CallKind::Let),
        panelField<&EditorState::DocumentRate>("DocumentRate"),
        panelField<&EditorState::Paid>("Paid"),
        rt::Member{"Paid", CallKind::Let,
                   [](rt::Object& self, rt::Args& args) {
                       // Stores the converted amount and nothing more: this entry recalculates no
                       // total and redraws no badge, so a caller that needs either asks for it
                       // separately.
                       ui::panelOf<ucGeneral>(self).state().Paid = rt::CDbl(args.at(0));
                       return rt::Variant();
                   }},
        // Line tools.
        panelMethod<&LineToolsController::CanOpenColorMix>("CanOpenColorMix", CallKind::Get),
        panelMethod<&LineToolsController::OpenColorMix>("OpenColorMix"),
        panelMethod<&LineToolsController::ExportToExcelFile>("ExportToExcelFile"),
        panelMethod<&LineToolsController::ImportFromExcel>("ImportFromExcel"),
        panelMethod<&LineToolsController::PrintBarcodeProduct>("PrintBarcodeProduct"),
        panelMethod<&LineToolsController::RecoveringDate>("RecoveringDate"),
        panelMethod<&LineToolsController::ValidateCboBusinessEntity>("ValidateCboBusinessEntity"),
        // Depot, folio series and the product of a line.
        panelMethod<&DepotController::DepotID>("DepotID", CallKind::Get),
        panelMethod<&DepotController::FillFolioPrefixCombo>("FillFolioPrefixCombo"),
        panelMethod<&DepotController::SelectFolioPrefix>("SelectFolioPrefix"),
        panelMethod<&DepotController::LoadBusinessEntityDepots>("LoadBusinessEntityDepots"),
        panelMethod<&ItemsGridController::FillItemFromProduct>("FillItemFromProduct"),
        // Party list and records, header commands.
        panelMethod<&PartyRecordsController::OpenBusinessEntity>("OpenBusinessEntity"),
        panelMethod<&PartyRecordsController::OpenContact>("OpenContact"),
        panelMethod<&PartyRecordsController::OpenCustomer>("OpenCustomer"),
        panelMethod<&PartyRecordsController::OpenSupplier>("OpenSupplier"),
        panelMethod<&PartyRecordsController::OpenEmployee>("OpenEmployee"),
        panelMethod<&PartyRecordsController::RepartirGastosPedimento>("RepartirGastosPedimento"),
        panelMethod<&PartyRecordsController::BusinessEntitySelected>("BusinessEntitySelected"),
        panelMethod<&PartyRecordsController::ShowOpenBusinessEntity>("ShowOpenBusinessEntity"),
        panelMethod<&PartyRecordsController::ShowOpenContact>("ShowOpenContact"),
        panelMethod<&PartyRecordsController::ShowOpenEmployee>("ShowOpenEmployee"),
        panelMethod<&PartyRecordsController::GetDocNumber>("GetDocNumber"),
        panelMethod<&PartyRecordsController::SalesRepContactID>("SalesRepContactID", CallKind::Get),
        panelMethod<&PartyRecordsController::SalesRepBusinessEntityID>("SalesRepBusinessEntityID", CallKind::Get),
        panelMethod<&PartyRecordsController::Title>("Title", CallKind::Get),
        panelMethod<&PartyRecordsController::GetDocumentItemID>("GetDocumentItemID"),
        // Payment terms, agenda and payment-calendar mail.
        panelMethod<&PaymentTermsController::ShowPaymentsAgendaForm>("ShowPaymentsAgendaForm"),
        panelMethod<&PaymentTermsController::SendDocumentPaymentCalendar>("SendDocumentPaymentCalendar",
                                                                          CallKind::Method, rt::Required{0}),
        panelMethod<&PaymentTermsController::GetStringTag>("GetStringTag"),
        panelMethod<&PaymentTermsController::Refund>("Refund", CallKind::Get),
        panelMethod<&LogisticsTabsController::DateDelivery>("DateDelivery", CallKind::Get),
        // Status badges.
        panelMethod<&StatusController::SetStatusDelivered>("SetStatusDelivered"),
        panelField<&EditorState::StatusDelivered>("StatusDelivered"),
        panelMethod<&StatusController::setStatusDelivered>("StatusDelivered", CallKind::Let),
        panelField<&EditorState::StatusPaid>("StatusPaid"),
        rt::Member{"DoRefreshDeliverItems", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).status().DoRefreshDeliverItems();
                       return rt::Variant();
                   }},
        rt::Member{
            "DeliverItems", CallKind::Get,
            [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).state().DeliverItems); }},
        // Product lookups, line predicates, line taxes and the matrix entry.
        panelMethod<&LineLookupsController::OpenProduct>("OpenProduct"),
        panelMethod<&LineLookupsController::FindProduct>("FindProduct"),
        panelMethod<&LineLookupsController::ResetData>("ResetData"),
        panelMethod<&LineLookupsController::OpenMatrix>("OpenMatrix"),
        panelMethod<&LineLookupsController::ShowProductMenuItem>("ShowProductMenuItem", CallKind::Get),
        panelMethod<&LineLookupsController::ShowLotMenuItem>("ShowLotMenuItem", CallKind::Get),
        panelMethod<&LineLookupsController::ShowSerialMenuItem>("ShowSerialMenuItem", CallKind::Get),
        panelMethod<&LineLookupsController::CanOpenProduct>("CanOpenProduct", CallKind::Get),
        panelMethod<&LineLookupsController::CanFindProduct>("CanFindProduct", CallKind::Get),
        panelMethod<&LineLookupsController::GridHasRows>("GridHasRows", CallKind::Get),
        panelMethod<&LineLookupsController::DocumentHasItems>("DocumentHasItems", CallKind::Get),
        panelMethod<&LineLookupsController::ProductHasID>("ProductHasID", CallKind::Get),
        panelMethod<&LineLookupsController::ProductUseSerialNumber>("ProductUseSerialNumber", CallKind::Method,
                                                                    rt::Required{0}),
        panelMethod<&LineLookupsController::ProductUseLot>("ProductUseLot", CallKind::Method, rt::Required{0}),
        panelField<&EditorState::ProductIsMatrix>("ProductIsMatrix"),
        panelMethod<&LineLookupsController::OpenTaxDetail>("OpenTaxDetail"),
        // The quotation plug-in and the quarantine transfer (GenerationController).
        panelMethod<&GenerationController::CreateDocQuotation>("CreateDocQuotation", CallKind::Method, rt::Required{0}),
        panelMethod<&GenerationController::CreateTransferToCuarentineBasedOnDamaged>(
            "CreateTransferToCuarentineBasedOnDamaged"),
        // Lots and serial numbers of lines (LotsSerialsController).
        panelMethod<&LotsSerialsController::OpenLot>("OpenLot"),
        panelMethod<&LotsSerialsController::OpenSerialNumber>("OpenSerialNumber"),
        panelMethod<&LotsSerialsController::LoadLots>("LoadLots"),
        rt::Member{"Lots", CallKind::Get,
                   [](rt::Object& self, rt::Args&) {
                       const auto& lots = ui::panelOf<ucGeneral>(self).items().Lots;
                       // When there are no lots the caller gets the runtime's Nothing value, which
                       // it can test for, and not an object reference wrapped around a null
                       // pointer.
                       return lots ? rt::Variant(rt::ObjectRef(lots)) : rt::Variant::nothing();
                   }},
        // Expense lines (the in-grid search calls it by name after writing the expense's name).
        panelMethod<&ExpensesController::FillItemFromExpense>("FillItemFromExpense"),
        // In-grid search, grid keys, student columns and payroll sub-grids.
        panelMethod<&SearchController::ShowSearchControls>("ShowSearchControls"),
        panelMethod<&SearchController::SearchControlsVisible>("SearchControlsVisible"),
        panelMethod<&SearchController::GetColumnIndexByPosition>("GetColumnIndexByPosition", CallKind::Method,
                                                                 rt::Required{0}),
        // Whether the student column is searched: with a column key, whether that key is it.
        rt::Member{"IsStudentSearchColumn", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       // Three cases: without a key, or with an empty one, the answer is whether
                       // the panel has student columns at all; with "AlumnoContactName" it is the
                       // same answer; with a different key it is false. The comparison is exact,
                       // so "alumnocontactname" does not match.
                       const bool students = ui::panelOf<ucGeneral>(self).search().HasStudentColumns();
                       if (args.empty() || args.at(0).isEmpty()) return rt::Variant(students);
                       return rt::Variant(students && rt::CStr(args.at(0)) == "AlumnoContactName");
                   }},
        panelMethod<&SearchController::HasStudentColumns>("HasStudentColumns"),
        panelMethod<&SearchController::InsertGridLine>("InsertGridLine"),
        panelMethod<&PayrollController::SetPayrollControls>("SetPayrollControls"),
        panelMethod<&PayrollController::SavePayrollItems>("SavePayrollItems"),
        // The addenda preview flag of the window.
        panelMethod<&AddendaController::SetShowAddendaPreview>("SetShowAddendaPreview"),
    };
    return table;
}

// Painting is taken as the sign that this panel is the one on display, so its object name is
// written to the window on each repaint, not just on the first. The assignment has to stay cheap
// for that reason. Without a window nothing is written.
void ucGeneral::paintEvent(QPaintEvent* event) {
    ui::PanelBase::paintEvent(event);
    passOver([&] {
        if (Frm) setWindowMember(Frm, "LastTabDisplayed", rt::Variant(objectName().toStdString()));
    });
}

// Until data is loaded a resize moves no controls, which spares a layout for the size changes made
// while the panel is being set up. UserControl_Show lays the panel out without this test, so a
// panel shown early is still arranged.
void ucGeneral::resizeEvent(QResizeEvent* event) {
    ui::PanelBase::resizeEvent(event);
    if (DataLoaded) layout().UserControl_Resize();
}

// A spontaneous event comes from the window system, for instance when a minimized window is
// restored. Skipping it leaves the focus in the field the user was working in, where
// UserControl_Show would move it to the party combo.
void ucGeneral::showEvent(QShowEvent* event) {
    ui::PanelBase::showEvent(event);
    if (!event->spontaneous()) UserControl_Show();
}

// Writes the records to the widgets, one way only: what a user or other code changed on a widget
// is not read back into controls_.
void ucGeneral::push() {
    for (const std::string& name : controls_.names()) pushControl(name);
}

// Brings one widget in line with its record. Code that changes a record in controls_ must call
// this or push afterwards, or the screen keeps its former state. A record without a widget is
// passed over quietly.
void ucGeneral::pushControl(const std::string& name) {
    const EditorControl& s = controls_.at(name);
    const QString key = QString::fromStdString(name);
    QWidget* w = widgets_.value(key);
    if (!w) return;
    // Layout sums can give a width or height below zero in a small window; these are raised to 0.
    // At 15 twips a pixel, a width of -120 would be -8 pixels and becomes 0. Left and Top are not
    // limited, so a control may lie partly outside its parent.
    w->setGeometry(px(s.Left), px(s.Top), std::max(0, px(s.Width)), std::max(0, px(s.Height)));
    w->setHidden(!s.Visible);
    w->setEnabled(s.Enabled);
    // A control that is no longer bound loses its tag. This goes one way: setting Bound back to
    // true does not restore the tag here, so whoever does that has to write the tag again.
    if (!s.Bound && !ui::controlTag(w).empty()) ui::setControlTag(w, "");
    const QString caption = QString::fromStdString(s.Caption);
    // Compares with the caption last pushed, not with what the widget shows. If a label was pushed
    // as "Total" and setWidgetText then made it "Total 5", another push with the record still at
    // "Total" leaves "Total 5" in place. Only a changed record overwrites it.
    if (caption != pushedCaptions_.value(key)) {
        setCaption(w, caption);
        pushedCaptions_.insert(key, caption);
    }
}

namespace {

// The width a grid column needs to show its caption whole, in pixels.
int captionWidth(const ui::UnboundGrid& grid, const QString& caption) {
    // The header's own font and style are measured, since they draw the caption and can differ
    // from the grid's. A caption 60 pixels wide with a header margin of 4 needs 60 + 2 * 4 + 2 =
    // 70 pixels.
    const QHeaderView* header = grid.horizontalHeader();
    return header->fontMetrics().horizontalAdvance(caption) +
           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
}

}  // namespace

// Serves both to create the columns and to refresh them. A column is recognised by its key: a
// missing one is added, while an existing one gets its caption, visibility, width, format, data
// field and tag again. Data type, edit type, value list, selectability, default and place are set
// just when the column is added, so later changes to those in items_ do not reach the grid through
// this method.
void ucGeneral::pushItemColumns() {
    auto* grid = &ctl<ui::UnboundGrid>("jgdItems");
    std::vector<const ItemGridColumn*> placed;
    for (const ItemGridColumn& c : items_.all()) {
        const QString key = QString::fromStdString(c.Key);
        ui::GridColumn* col = grid->columnByKey(key);
        const bool added = !col;
        if (added) col = &grid->addColumn(QString::fromStdString(c.Caption), key);
        if (col->Caption() != QString::fromStdString(c.Caption)) col->setCaption(QString::fromStdString(c.Caption));
        col->setVisible(c.Visible);
        // The recorded width replaces the one the column has now, including one set on the grid
        // since the last push. It has to come before the caption check below, which may widen the
        // column but does not narrow it, and after the caption is set, because that is the text
        // measured.
        col->setWidthTwips(c.Width);
        // A caption is read whole: the column is at least as wide as its caption.
        if (const int caption = captionWidth(*grid, col->Caption()); col->Width() < caption) col->setWidth(caption);
        col->Format = c.Format;
        col->DataField = QString::fromStdString(c.DataField);
        col->Tag = QString::fromStdString(c.Tag);
        // These settings are applied once. Repeating them on a refresh would add the value list's
        // entries a second time.
        if (added) {
            const ui::GridCellKind kind = ui::gridCellKind(c.ColType, c.ColEditType);
            col->DataType = kind.data;
            // Read-only wins over everything else. Otherwise a value list turns a plain text
            // column into a list column, while a column of another edit kind keeps that kind even
            // if it has a list. A text column with a list thus becomes ValueList, and the same
            // column marked read-only becomes None.
            col->setEditType(c.ReadOnly                                              ? ui::GridEditType::None
                             : c.HasValueList && kind.edit == ui::GridEditType::Text ? ui::GridEditType::ValueList
                                                                                     : kind.edit);
            // Entries are added whatever edit type was chosen above, so a read-only column has its
            // list as well.
            for (const auto& [value, text] : c.ValueList) col->addValueListItem(value, QString::fromStdString(text));
            col->ValueListAsIs = c.ValueListAsIs;
            col->Selectable = c.Selectable;
            // An empty default in the record means none was given, and the column keeps the one it
            // was created with.
            if (!c.DefaultValue.isEmpty()) col->DefaultValue = c.DefaultValue;
            // A position of 0 or less asks for no particular place. The pointer refers to the
            // record in items_, which must not change until the placing loop is done.
            if (c.Position > 0) placed.push_back(&c);
        }
    }
    // Placed in ascending order of their places, each lands where it asks.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const ItemGridColumn* a, const ItemGridColumn* b) { return a->Position < b->Position; });
    // Placing in another order can push a settled column away. Take columns U (no place), X (2)
    // and Y (1): placing X and then Y gives Y, U, X, with X third, while Y and then X gives Y, X,
    // U as asked. Equal positions are taken in table order. A position beyond the last column is
    // cut to the column count, so 40 in a grid of 25 columns becomes 25.
    for (const ItemGridColumn* c : placed)
        grid->setColumnPosition(grid->columnIndex(QString::fromStdString(c->Key)),
                                std::min(c->Position, grid->columnCount()));
}

// The parameter is read as text for the attached window's module and cut to a whole number, so "2"
// gives 2. Without a window the answer is 0, which a caller cannot tell from a parameter that is
// set to 0.
std::int32_t ucGeneral::paymentParameter() const {
    if (!Frm) return 0;
    const std::string text = document::GetModuleParameterValue("Payment", rt::Variant(Frm));
    return static_cast<std::int32_t>(engine::toNumber(rt::Variant(text)));
}

// The reverse of px, for layout code that calculates in twips: at 96 dpi a panel 400 pixels high
// gives 6000. It reads the widget's present height and not a recorded one, so the answer follows
// each resize.
std::int32_t ucGeneral::twipsHeight() const { return ui::pixelsToTwips(height()); }

}  // namespace editor
