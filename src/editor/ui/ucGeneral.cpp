#include "ucGeneral.h"
#include "PanelMembers.h"
#include "CfdiHeaderController.h"
#include "ConversionsController.h"
#include "DepotController.h"
#include "ExpensesController.h"
#include "GenerationController.h"
#include "AddendaController.h"
#include "ValidationController.h"
#include "StatusController.h"
#include "GridEventsController.h"
#include "ItemsGridController.h"
#include "LineLookupsController.h"
#include "LineToolsController.h"
#include "LogisticsTabsController.h"
#include "LotsSerialsController.h"
#include "PartyHeaderController.h"
#include "PartyRecordsController.h"
#include "PaymentTermsController.h"
#include "PayrollController.h"
#include "SearchController.h"
#include "TotalsController.h"

#include <QHeaderView>
#include <QStyle>

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

#include "WindowMembers.h"
#include "HostHooks.h"
#include "Services.h"
#include "cfdi/CancellationReasonService.h"
#include "cfdi/CaptchaService.h"
#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "editor/EditorComboSources.h"
#include "editor/EditorLoad.h"
#include "editor/EditorForm.h"
#include "editor/EditorLockState.h"
#include "editor/EditorTabs.h"
#include "editor/EditorResize.h"
#include "editor/ItemColumnRules.h"
#include "editor/ItemExtraColumns.h"
#include "editor/ParameterApplication.h"
#include "editor/TotalsLayout.h"
#include "logistics/clsLots.h"
#include "frmMainWindow.h"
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
#include "runtime/Error.h"

namespace editor {

namespace {

constexpr const char* kMessageTitle = "Documento";

int px(std::int32_t twips) { return ui::twipsToPixels(twips); }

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

void setCaption(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(text);
}


void setForeColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

std::shared_ptr<engine::Engine> currentEngine() {
    try {
        return std::dynamic_pointer_cast<engine::Engine>(document::engineObject().obj());
    } catch (const rt::Error&) {
        return nullptr;
    }
}

}  // namespace

ucGeneral::ucGeneral(QWidget* parent) : ui::PanelBase(QStringLiteral("ucGeneral"), QStringLiteral("1"), parent),
                                        controls_(editorControls()), items_(itemGridColumns()),
                                        party_(std::make_unique<PartyHeaderController>(*this)),
                                        partyRecords_(std::make_unique<PartyRecordsController>(*this)),
                                        cfdi_(std::make_unique<CfdiHeaderController>(*this)),
                                        paymentTerms_(std::make_unique<PaymentTermsController>(*this)),
                                        logistics_(std::make_unique<LogisticsTabsController>(*this)),
                                        conversions_(std::make_unique<ConversionsController>(*this)),
                                        lotsSerials_(std::make_unique<LotsSerialsController>(*this)),
                                        search_(std::make_unique<SearchController>(*this)),
                                        payrollGrids_(std::make_unique<PayrollController>(*this)),
                                        totals_(std::make_unique<TotalsController>(*this)),
                                        lineLookups_(std::make_unique<LineLookupsController>(*this)),
                                        itemsGrid_(std::make_unique<ItemsGridController>(*this)),
                                        lineTools_(std::make_unique<LineToolsController>(*this)),
                                        depot_(std::make_unique<DepotController>(*this)),
                                        expenses_(std::make_unique<ExpensesController>(*this)),
                                        generation_(std::make_unique<GenerationController>(*this)),
                                        addenda_(std::make_unique<AddendaController>(*this)),
                                        validation_(std::make_unique<ValidationController>(*this)),
                                        status_(std::make_unique<StatusController>(*this)),
                                        gridEvents_(std::make_unique<GridEventsController>(*this)) {
    resize(px(kEditorWidth), px(kEditorHeight));
    for (const EditorFormControl& f : editorForm()) {
        const QString parentName = QString::fromUtf8(f.parent);
        QWidget* container = this;
        if (parentName.startsWith(QLatin1String("SSTab1."))) {
            auto* tabs = static_cast<QTabWidget*>(widgets_.value(QStringLiteral("SSTab1")));
            container = tabs->widget(parentName.mid(7).toInt());
        } else if (!parentName.isEmpty()) {
            container = widgets_.value(parentName);
        }
        QWidget* w = createControl(f, container);
        const QString name = QString::fromUtf8(f.name);
        w->setObjectName(name);
        if (*f.tag) ui::setControlTag(w, f.tag);
        widgets_.insert(name, w);
        pushedCaptions_.insert(name, QString::fromUtf8(f.caption));
    }
    push();
    pushItemColumns();
    ui::UnboundGrid& g = grid();
    g.setAllowAddNew(true);
    g.setAllowDelete(true);
    g.setMultiSelect(true);
    g.setRowHeaders(true);
    g.setRowHeightTwips(17 * 15);
    g.setHeaderHeightTwips(285);
    ItemsGridController* items = itemsGrid_.get();
    items->connectRowSource();
    connect(&g, &ui::UnboundGrid::UnboundAdd, items, &ItemsGridController::jgdItems_AddRow);
    connect(&g, &ui::UnboundGrid::BeforeDelete, items, &ItemsGridController::jgdItems_BeforeDelete);
    connect(&g, &ui::UnboundGrid::AfterDelete, gridEvents_.get(), &GridEventsController::jgdItems_AfterDelete);
    connect(&g, &ui::UnboundGrid::UnboundDelete, items, &ItemsGridController::jgdItems_UnboundDelete);
    connect(&g, &ui::UnboundGrid::ListValueChosen, items, &ItemsGridController::jgdItems_ListValueChosen);
    connect(&g, &ui::UnboundGrid::ColumnUpdated, items, &ItemsGridController::jgdItems_ColumnUpdated);
    connect(&g, &ui::UnboundGrid::CurrentCellChanged, items, [items](int, int) { items->jgdItems_CurrentCellChanged(); });
    connect(&g, &ui::UnboundGrid::LostFocus, items, &ItemsGridController::jgdItems_LostFocus);
    party_->connectControls();
    totals_->connectPayrollGrids();
    depot_->connectControls();
    validation_->prepareValidationControls();
    partyRecords_->connectControls();
    cfdi_->buildControls();
    paymentTerms_->connectControls();
    logistics_->connectDateControls();
    lineLookups_->connectTaxLabels();
    search_->buildControls();
    payrollGrids_->buildGrids();
    gridEvents_->connectGridEvents();
    logistics_->connectTabControls();
}

ucGeneral::~ucGeneral() { UserControl_Terminate(); }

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
bool ucGeneral::ValidateCboBusinessEntity() { return lineTools_->ValidateCboBusinessEntity(); }
template <>
struct PanelPart<DepotController> {
    static DepotController& of(ucGeneral& p) { return p.depot(); }
};
ui::ItemDataCombo* ucGeneral::depotCombo(const char* name) const {
    return qobject_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(name)));
}
std::int32_t ucGeneral::DepotID() const { return depot_->DepotID(); }
void ucGeneral::FillFolioPrefixCombo() { depot_->FillFolioPrefixCombo(); }
void ucGeneral::LoadBusinessEntityDepots() { depot_->LoadBusinessEntityDepots(); }
template <>
struct PanelPart<ExpensesController> {
    static ExpensesController& of(ucGeneral& p) { return p.expenses(); }
};
template <>
struct PanelPart<GenerationController> {
    static GenerationController& of(ucGeneral& p) { return p.generation(); }
};
void ucGeneral::CreateTransferToCuarentineBasedOnDamaged() { generation_->CreateTransferToCuarentineBasedOnDamaged(); }
void ucGeneral::CreateProductionFromQuotation(std::int32_t DocumentID, std::int32_t DestinationDocumentID) {
    generation_->CreateProductionFromQuotation(DocumentID, DestinationDocumentID);
}
void ucGeneral::RunCreateQuotationProducts() { generation_->RunCreateQuotationProducts(); }
void ucGeneral::CreateLoadFromGoodItems(std::int32_t SourceDocumentID) { generation_->CreateLoadFromGoodItems(SourceDocumentID); }
void ucGeneral::SaveStarting() { generation_->SaveStarting(); }
void ucGeneral::showGenerationMessages() { generation_->showGenerationMessages(); }
void ucGeneral::dropGenerationState() { generation_->dropGenerationState(); }
template <>
struct PanelPart<AddendaController> {
    static AddendaController& of(ucGeneral& p) { return p.addenda(); }
};
void ucGeneral::SetShowAddendaByModuleType() { addenda_->SetShowAddendaByModuleType(); }
void ucGeneral::SetShowAddenda() { addenda_->SetShowAddenda(); }
void ucGeneral::SetShowAddendaPreview() { addenda_->SetShowAddendaPreview(); }
void ucGeneral::SetAddendaItemColumns() { addenda_->SetAddendaItemColumns(); }
bool ucGeneral::ValidData() { return validation_->ValidData(); }
template <>
struct PanelPart<StatusController> {
    static StatusController& of(ucGeneral& p) { return p.status(); }
};
void ucGeneral::setStatusDelivered(std::int16_t statusID) { status_->setStatusDelivered(statusID); }
void ucGeneral::SetStatusDelivered() { status_->SetStatusDelivered(); }
std::optional<std::vector<std::pair<double, double>>> ucGeneral::DoRefreshDeliverItems() {
    return status_->DoRefreshDeliverItems();
}
void ucGeneral::SaveStatusExtraHistory(engine::Recordset& record) { status_->SaveStatusExtraHistory(record); }
void ucGeneral::SaveValidatedStatus(engine::Recordset& record) { status_->SaveValidatedStatus(record); }
void ucGeneral::UpdateStatusRack() { status_->UpdateStatusRack(); }

ui::UnboundGrid& ucGeneral::grid() const { return ctl<ui::UnboundGrid>("jgdItems"); }
void ucGeneral::BindItemsToGrid() { itemsGrid_->BindItemsToGrid(); }
void ucGeneral::jgdItems_ColumnUpdated(int colIndex) { itemsGrid_->jgdItems_ColumnUpdated(colIndex); }
void ucGeneral::FillItemFromProduct(std::int32_t productID) { itemsGrid_->FillItemFromProduct(productID); }

void ucGeneral::UpdateTotal(bool flag) { totals_->UpdateTotal(flag); }
void ucGeneral::UpdateTotalPayroll(bool redrawOn) { totals_->UpdateTotalPayroll(redrawOn); }

void ucGeneral::SavePayrollItems() { payrollGrids_->SavePayrollItems(); }

void ucGeneral::SaveLots() { lotsSerials_->SaveLots(); }
void ucGeneral::SaveSerialNumbers() { lotsSerials_->SaveSerialNumbers(); }
void ucGeneral::CalculateInventoryDifferences() { lotsSerials_->CalculateInventoryDifferences(); }
void ucGeneral::keepTrackingForRollback() { lotsSerials_->keepTrackingForRollback(); }
void ucGeneral::restoreTrackingAfterRollback() { lotsSerials_->restoreTrackingAfterRollback(); }
void ucGeneral::tellLotShortfall() { lotsSerials_->tellLotShortfall(); }

void ucGeneral::SavePaymentAgenda() { paymentTerms_->SavePaymentAgenda(); }
std::vector<PaymentKey> ucGeneral::AffectPaymentOnSave() { return paymentTerms_->AffectPaymentOnSave(); }

void ucGeneral::SaveTransportData(engine::Recordset& record) { logistics_->SaveTransportData(record); }
void ucGeneral::SaveAppointmentData(engine::Recordset& record) { logistics_->SaveAppointmentData(record); }
void ucGeneral::SaveDeliveryHistory() { logistics_->SaveDeliveryHistory(); }
bool ucGeneral::hasDeliveryAddresses() const { return logistics_->hasDeliveryAddresses(); }
void ucGeneral::SaveDeliveryAddresses() { logistics_->SaveDeliveryAddresses(); }
std::int32_t ucGeneral::GetDeliveryAddressID() const { return logistics_->GetDeliveryAddressID(); }
std::string ucGeneral::CalculateDeliveryDate(double orderTime) const { return logistics_->CalculateDeliveryDate(orderTime); }

void ucGeneral::RepartirGastosPedimento() { partyRecords_->RepartirGastosPedimento(); }
bool ucGeneral::cfdiPaymentFields() const noexcept { return cfdi_->paymentFields(); }
void ucGeneral::SetControlsAnexo20v33() { cfdi_->SetControlsAnexo20v33(); }
void ucGeneral::SyncPaymentConditionFromText() { cfdi_->SyncPaymentConditionFromText(); }
void ucGeneral::SyncFormaDePagoFromText() { cfdi_->SyncFormaDePagoFromText(); }
void ucGeneral::SyncUsoCFDIFromText() { cfdi_->SyncUsoCFDIFromText(); }
void ucGeneral::SaveCFDData() { cfdi_->SaveCFDData(); }

std::int32_t ucGeneral::CurrencyID() const {
    return Frm ? static_cast<std::int32_t>(engine::toNumber(engine::getValue(windowMember(Frm, "CurrencyID")))) : 0;
}
void ucGeneral::setCurrencyID(std::int32_t id) { rt::letProperty(rt::Variant(Frm), "CurrencyID", rt::Variant(id)); }

std::shared_ptr<engine::Engine> ucGeneral::engineInUse() { return currentEngine(); }

void ucGeneral::ApplyModuleParametersToControls() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    pull();
    EditorContext ctx;
    ctx.ModuleID = rt::CLng(windowMember(Frm, "ModuleID"));
    ctx.DocRecipient = rt::CLng(windowMember(Frm, "DocRecipient"));
    ctx.CFDIAnexo20 = rt::CStr(windowMember(Frm, "CFDIAnexo20"));
    ctx.UseProductImport = rt::CBool(windowMember(Frm, "UseProductImport"));
    ctx.UseTender = rt::CBool(windowMember(Frm, "UseTender"));
    ctx.CfdiPaymentFields = cfdi_->paymentFields();
    ctx.Height = twipsHeight();
    ctx.securityFunctionality = [&](std::string_view key) {
        return engine::securityFunctionality(*eng, key, ctx.ModuleID);
    };
    ctx.moduleSecurityFunctionality = [&](std::string_view key, std::int32_t moduleID) {
        return engine::securityFunctionality(*eng, key, moduleID);
    };
    ItemGridContext grid;
    grid.UseLot = rt::CBool(windowMember(Frm, "UseLot"));
    grid.UseSerialNumber = rt::CBool(windowMember(Frm, "UseSerialNumber"));
    grid.UseConsignation = rt::CBool(windowMember(Frm, "UseConsignation"));
    grid.UseProductUnit = rt::CBool(windowMember(Frm, "UseProductUnit"));
    grid.UseProductImport = ctx.UseProductImport;
    grid.DocumentTypeID = rt::CLng(windowMember(Frm, "DocumentTypeID"));
    grid.DocRecipient = ctx.DocRecipient;
    grid.ID = rt::CLng(windowMember(Frm, "ID"));
    grid.NF = eng->NF();
    grid.OwnedBusinessEntityID = eng->OwnedBusinessEntityID();
    grid.GridWidth = controls_.at("jgdItems").Width;
    const Report report = [](const std::string& text) { ui::showInfo(text, kMessageTitle); };
    ItemRules items;
    items.row = [&](EditorControls& c, const ParameterRow& row, bool on, ParameterState& state) {
        applyItemRule(items_, c, row, on, grid, state);
    };
    items.closing = [&](EditorControls&, ParameterState& state) {
        closeItemColumns(items_, grid, eng->db(), state, report);
    };
    const ParameterData data = readParameterData(eng->db(), ctx.ModuleID, eng->OwnedBusinessEntityID(), eng->GroupID());
    const ParameterState state =
        editor::ApplyModuleParametersToControls(controls_, data, eng->GroupID(), ctx, report, items);
    for (const auto& [flag, on] : state.WindowFlags) rt::letProperty(rt::Variant(Frm), flag, rt::Variant(on));
    push();
    pushItemColumns();
}

void ucGeneral::LoadItemExtraFields() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    editor::LoadItemExtraFields(items_, eng->db(), rt::CLng(windowMember(Frm, "ModuleID")),
                                [](const std::string& text, const std::string& title) { ui::showInfo(text, title); });
    pushItemColumns();
}

void ucGeneral::AutoSizeGridColumn(const std::string& key) {
    editor::AutoSizeGridColumn(items_, key, controls_.at("jgdItems").Width);
    pushItemColumns();
}

void ucGeneral::SetUnitPriceFormat() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng) return;
    editor::SetUnitPriceFormat(items_, eng->GetDefaultValue("DocSalesUnitPriceDecimals"));
    pushItemColumns();
}

void ucGeneral::RearrangeControlsFooter() {
    editor::RearrangeControlsFooter(controls_);
    push();
}

void ucGeneral::ResizeFooterHeight() {
    editor::ResizeFooterHeight(controls_, twipsHeight(), paymentParameter());
    push();
}

void ucGeneral::SetTabsVisibility() {
    if (!Frm) return;
    const rt::Variant window(Frm);
    TabsContext ctx;
    ctx.CompanyIssuesCFDi = document::moduleState().CFDIEnabled;
    ctx.DocRecipient = rt::CLng(windowMember(Frm, "DocRecipient"));
    ctx.DocumentTypeID = rt::CLng(windowMember(Frm, "DocumentTypeID"));
    ctx.CFDDocumentType = document::IsCFDDocumentType(ctx.DocumentTypeID);
    ctx.CFDIAnexo20 = rt::CStr(windowMember(Frm, "CFDIAnexo20"));
    ctx.number = [&](const std::string& key) { return document::GetNumericModuleParameter(key, window); };
    ctx.text = [&](const std::string& key) { return document::GetModuleParameterValue(key, window); };
    const auto shown = editor::SetTabsVisibility(ctx);
    auto* tabs = &ctl<ui::TabControl>("SSTab1");
    for (int i = 1; i < kTabCount; ++i) tabs->setTabVisible(i, shown[static_cast<std::size_t>(i)]);
}

void ucGeneral::setCombosSourceStep() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    // The document row with its extra columns; a new document reads none of its values.
    withDocumentRow(eng->db(), rt::CLng(windowMember(Frm, "ID")),
                    [&](engine::Recordset& row) { SetCombosSource(ui::RowAccess(row)); });
}

void ucGeneral::SetCombosSource(const ui::RowAccess& document) {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    const rt::Variant window(Frm);
    ComboSourceContext ctx;
    ctx.ID = rt::CLng(windowMember(Frm, "ID"));
    ctx.DocRecipient = rt::CLng(windowMember(Frm, "DocRecipient"));
    ctx.DocumentTypeID = rt::CLng(windowMember(Frm, "DocumentTypeID"));
    ctx.WindowBusinessEntityID = rt::CLng(windowMember(Frm, "BusinessEntityID"));
    ctx.WindowContactID = rt::CLng(windowMember(Frm, "ContactID"));
    ctx.UseTender = rt::CBool(windowMember(Frm, "UseTender"));
    ctx.OwnedBusinessEntityID = eng->OwnedBusinessEntityID();
    ctx.text = [&](const std::string& key) { return document::GetModuleParameterValue(key, window); };
    ctx.number = [&](const std::string& key) { return document::GetNumericModuleParameter(key, window); };
    ctx.current = [&](const std::string& column) { return engine::toNumber(engine::getValue(document.get(column))); };
    ctx.storedParty = [&] {
        return static_cast<std::int32_t>(engine::toNumber(engine::getValue(
            eng->db().DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {rt::Variant(ctx.ID)}))));
    };
    const ComboSources sources = editor::SetCombosSource(controls_, ctx);
    // The load empties the lists first: each list shows its rows, the custom rows and the
    // hand-entered term once however often the window loads.
    auto empty = [&](const QString& name) {
        auto* combo = qobject_cast<QComboBox*>(control(name));
        if (!combo) return;
        combo->clear();
        ui::resetComboList(combo);
    };
    for (const auto& [name, tag] : sources.tags) {
        const QString key = QString::fromStdString(name);
        empty(key);
        ui::setControlTag(control(key), tag);
    }
    empty(QStringLiteral("cboCustom"));
    auto* custom = &ctl<ui::ItemDataCombo>("cboCustom");
    if (!sources.customQuery.empty())
        for (const auto& [text, data] : customListRows(eng->db(), sources.customQuery))
            custom->AddItem(QString::fromStdString(text), data, -1);
    if (sources.customPaymentTerm)
        ctl<ui::ItemDataCombo>("cboPaymentTerms")
            .AddItem(QString::fromUtf8(kCustomPaymentTerm), kCustomPaymentTermData, -1);
    if (sources.BusinessEntityID) BusinessEntityID = *sources.BusinessEntityID;
    if (sources.ContactID) ContactID = *sources.ContactID;
    if (sources.WindowBusinessEntityID)
        rt::letProperty(window, "BusinessEntityID", rt::Variant(*sources.WindowBusinessEntityID));
    for (const char* name : {"lblBusinessEntityType", "cmdFindBusinessEntity", "cboBusinessEntity", "cboDepotFrom",
                             "cboDepotTo", "lblDepotTo", "cboFinancialEntity", "lblCustomCbo"})
        pushControl(name);
}

void ucGeneral::SetControlLockStatus() {
    if (!Frm) return;
    const std::vector<std::string> unlock = editor::SetControlLockStatus(
        controls_, rt::CBool(windowMember(Frm, "AllowEdit")), rt::CBool(windowMember(Frm, "LockCFDData")));
    for (const char* button :
         {"cmdFindBusinessEntity", "cmdGlobalDiscountPerc", "cmdTransportedBy", "cmdOpenTender", "cmdOpenProductImport"})
        pushControl(button);
    if (unlock.empty()) return;  // without the right to edit the panel stays as it is
    for (const std::string& name : unlock) {
        pushControl(name);
        ui::UnlockAllFields(control(QString::fromStdString(name)));
    }
    pushControl("dtpDateDocDelivery");
    ui::PaintLockedControls(this);
}

void ucGeneral::SetBackColorControlsBasedOnCancelledStatus() {
    if (!Frm) return;
    const CancelledMarking m = editor::SetBackColorControlsBasedOnCancelledStatus(rt::CBool(windowMember(Frm, "Cancelled")),
                                                                                  rt::CBool(windowMember(Frm, "Deleted")));
    if (m.caption) controls_.at("lblCancelled").Caption = *m.caption;
    if (m.off) {
        rt::letProperty(rt::Variant(Frm), "AllowEdit", rt::Variant(false));
        rt::letProperty(rt::Variant(Frm), "AllowAdd", rt::Variant(false));
    }
    controls_.show("lblCancelled", m.off);
    pushControl("lblCancelled");
    applyColours(m.colours);
}

void ucGeneral::ResetPicTitle() {
    const QWidget* footer = control(QStringLiteral("picFooter"));
    applyColours(editor::ResetPicTitle(ui::toVbColor(footer->palette().color(QPalette::Window))));
    controls_.at("lblTitleGeneral").Caption = kTitleCaption;
    pushControl("lblTitleGeneral");
}

void ucGeneral::ShowMessageComissions(bool show) {
    controls_.show("lblComissions", show);
    pushControl("lblComissions");
}

void ucGeneral::UserControl_Show() {
    try {
        UserControl_Resize();
    } catch (...) {
    }
    try {
        QWidget* party = control(QStringLiteral("cboBusinessEntity"));
        if (!party->isHidden()) party->setFocus();
    } catch (...) {
    }
}

void ucGeneral::UserControl_Terminate() { lists_.UserControl_Terminate(); }

void ucGeneral::applyColours(const std::vector<ColourSetting>& colours) {
    for (const ColourSetting& c : colours) {
        QWidget* w = c.control.empty() ? this : control(QString::fromStdString(c.control));
        if (!w) continue;
        if (c.role == ColourRole::Back)
            ui::setBackColor(w, ui::fromVbColor(c.colour));
        else
            setForeColor(w, ui::fromVbColor(c.colour));
    }
}

// The members late-bound callers (the window, the ribbon rules, the host's tools and scripts)
// reach by name; each converts its arguments as the C++ member declares them.
const rt::MemberTable& ucGeneral::extraMembers() const {
    using rt::CallKind;
    static const rt::MemberTable table{
        panelMethod<&ConversionsController::CopyToInvoice>("CopyToInvoice"),
        panelMethod<&ConversionsController::CopyToSale>("CopyToSale"),
        panelMethod<&ConversionsController::CopyToOrder>("CopyToOrder"),
        panelMethod<&ConversionsController::CopyToQuote>("CopyToQuote"),
        panelMethod<&ConversionsController::CopyToOpportunity>("CopyToOpportunity"),
        panelMethod<&ConversionsController::GenerateCreditNote>("GenerateCreditNote"),
        panelMethod<&ConversionsController::CopyToPurchaseOrder>("CopyToPurchaseOrder"),
        panelMethod<&ucGeneral::GenerateDocumentDelivery>("GenerateDocumentDelivery"),
        panelMethod<&ucGeneral::ClearDataForDocumentCopy>("ClearDataForDocumentCopy"),
        // Both totals take their flag as true when it is omitted.
        rt::Member{"UpdateTotal", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).UpdateTotal();
                       return rt::Variant();
                   }},
        rt::Member{"UpdateTotalPayroll", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).UpdateTotalPayroll(args.empty() || rt::CBool(args.at(0)));
                       return rt::Variant();
                   }},
        panelMethod<&TotalsController::SetNumDecimales>("SetNumDecimales"),
        panelField<&ucGeneral::Total>("Total"),
        panelField<&ucGeneral::Balance>("Balance"),
        panelMethod<&ucGeneral::UserControl_Resize>("UserControl_Resize"),
        panelMethod<&ucGeneral::RearrangeControlsFooter>("RearrangeControlsFooter"),
        panelMethod<&ucGeneral::ResizeFooterHeight>("ResizeFooterHeight"),
        panelMethod<&ucGeneral::ResetPicTitle>("ResetPicTitle"),
        panelMethod<&ucGeneral::SetBackColorControlsBasedOnCancelledStatus>("SetBackColorControlsBasedOnCancelledStatus"),
        panelMethod<&ucGeneral::SetControlLockStatus>("SetControlLockStatus"),
        panelMethod<&ucGeneral::ShowMessageComissions>("ShowMessageComissions"),
        panelMethod<&ucGeneral::LoadItemExtraFields>("LoadItemExtraFields"),
        panelMethod<&ucGeneral::AutoSizeGridColumn>("AutoSizeGridColumn"),
        panelMethod<&ucGeneral::SetUnitPriceFormat>("SetUnitPriceFormat"),
        panelMethod<&CfdiHeaderController::ResetMetodoDePago>("ResetMetodoDePago"),
        panelMethod<&ucGeneral::SetControlsAnexo20v33>("SetControlsAnexo20v33"),
        panelMethod<&CfdiHeaderController::AssignCustomerDefaultValue>("AssignCustomerDefaultValue"),
        panelMethod<&ucGeneral::ShowCaptcha>("ShowCaptcha"),
        panelMethod<&ucGeneral::ShowDocumentCancellationReason>("ShowDocumentCancellationReason"),
        panelMethod<&PartyHeaderController::ApplyBusinessEntitySelection>("ApplyBusinessEntitySelection"),
        panelMethod<&ucGeneral::CurrencyID>("CurrencyID", CallKind::Get),
        panelMethod<&ucGeneral::setCurrencyID>("CurrencyID", CallKind::Let),
        panelField<&ucGeneral::DocumentRate>("DocumentRate"),
        panelField<&ucGeneral::Paid>("Paid"),
        rt::Member{"Paid", CallKind::Let,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).Paid = rt::CDbl(args.at(0));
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
        panelMethod<&PaymentTermsController::SendDocumentPaymentCalendar>("SendDocumentPaymentCalendar", CallKind::Method, rt::Required{0}),
        panelMethod<&PaymentTermsController::GetStringTag>("GetStringTag"),
        panelMethod<&PaymentTermsController::Refund>("Refund", CallKind::Get),
        panelMethod<&LogisticsTabsController::DateDelivery>("DateDelivery", CallKind::Get),
        // Status badges.
        panelMethod<&StatusController::SetStatusDelivered>("SetStatusDelivered"),
        panelField<&ucGeneral::StatusDelivered>("StatusDelivered"),
        panelMethod<&StatusController::setStatusDelivered>("StatusDelivered", CallKind::Let),
        panelField<&ucGeneral::StatusPaid>("StatusPaid"),
        rt::Member{"DoRefreshDeliverItems", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).status().DoRefreshDeliverItems();
                       return rt::Variant();
                   }},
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
        panelMethod<&LineLookupsController::ProductUseSerialNumber>("ProductUseSerialNumber", CallKind::Method, rt::Required{0}),
        panelMethod<&LineLookupsController::ProductUseLot>("ProductUseLot", CallKind::Method, rt::Required{0}),
        panelField<&ucGeneral::ProductIsMatrix>("ProductIsMatrix"),
        panelMethod<&LineLookupsController::OpenTaxDetail>("OpenTaxDetail"),
        // The quotation plug-in and the quarantine transfer (GenerationController).
        panelMethod<&GenerationController::CreateDocQuotation>("CreateDocQuotation", CallKind::Method, rt::Required{0}),
        panelMethod<&GenerationController::CreateTransferToCuarentineBasedOnDamaged>("CreateTransferToCuarentineBasedOnDamaged"),
        // Lots and serial numbers of lines (LotsSerialsController).
        panelMethod<&LotsSerialsController::OpenLot>("OpenLot"),
        panelMethod<&LotsSerialsController::OpenSerialNumber>("OpenSerialNumber"),
        panelMethod<&LotsSerialsController::LoadLots>("LoadLots"),
        rt::Member{"Lots", CallKind::Get,
                   [](rt::Object& self, rt::Args&) {
                       const auto& lots = ui::panelOf<ucGeneral>(self).items().Lots;
                       return lots ? rt::Variant(rt::ObjectRef(lots)) : rt::Variant::nothing();
                   }},
        // Expense lines (the in-grid search calls it by name after writing the expense's name).
        panelMethod<&ExpensesController::FillItemFromExpense>("FillItemFromExpense"),
        // In-grid search, grid keys, student columns and payroll sub-grids.
        panelMethod<&SearchController::ShowSearchControls>("ShowSearchControls"),
        panelMethod<&SearchController::SearchControlsVisible>("SearchControlsVisible"),
        panelMethod<&SearchController::GetColumnIndexByPosition>("GetColumnIndexByPosition", CallKind::Method, rt::Required{0}),
        // Whether the student column is searched: with a column key, whether that key is it.
        rt::Member{"IsStudentSearchColumn", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       const bool students = ui::panelOf<ucGeneral>(self).search().HasStudentColumns();
                       if (args.empty() || args.at(0).isEmpty()) return rt::Variant(students);
                       return rt::Variant(students && rt::CStr(args.at(0)) == "AlumnoContactName");
                   }},
        panelMethod<&SearchController::HasStudentColumns>("HasStudentColumns"),
        panelMethod<&SearchController::InsertGridLine>("InsertGridLine"),
        panelMethod<&PayrollController::SetPayrollControls>("SetPayrollControls"),
        panelMethod<&ucGeneral::SavePayrollItems>("SavePayrollItems"),
        // The addenda preview flag of the window.
        panelMethod<&AddendaController::SetShowAddendaPreview>("SetShowAddendaPreview"),
    };
    return table;
}

void ucGeneral::ShowCaptcha() {
    cfdi::CaptchaService* step = document::services().get<cfdi::CaptchaService>();
    if (!step) return;  // no stamping in this library: nothing waits for a key
    step->ShowCaptcha(static_cast<std::int32_t>(engine::toNumber(rt::getProperty(rt::Variant(Frm), "ID"))));
}

void ucGeneral::ShowDocumentCancellationReason() {
    cfdi::CancellationReasonService* dialog = document::services().get<cfdi::CancellationReasonService>();
    if (!dialog) {
        document::tellNotAvailable();
        return;
    }
    const rt::Variant window(Frm);
    auto reason = static_cast<std::int32_t>(engine::toNumber(rt::getProperty(window, "CancellationReasonID")));
    std::string name;
    double date = 0;
    if (!dialog->ShowCancellationReason(reason, name, date)) return;
    rt::letProperty(window, "CancellationReasonID", rt::Variant(reason));
    if (auto* legend = qobject_cast<QLineEdit*>(control(QStringLiteral("txtLegend"))))
        legend->setText(QString::fromStdString(name));
    rt::letProperty(window, "CancelledOn", rt::Variant::date(date));
}

void ucGeneral::resizeEvent(QResizeEvent* event) {
    ui::PanelBase::resizeEvent(event);
    if (DataLoaded) UserControl_Resize();
}

void ucGeneral::showEvent(QShowEvent* event) {
    ui::PanelBase::showEvent(event);
    if (!event->spontaneous()) UserControl_Show();
}

void ucGeneral::pull() {
    auto* date = &ctl<ui::NullableDateTimeEdit>("dtpDateDelivery");
    const rt::Variant value = date->Value();
    controls_.at("dtpDateDelivery").Text = value.isNull() ? std::string() : rt::CStr(value);
}

void ucGeneral::push() {
    for (const std::string& name : controls_.names()) pushControl(name);
}

void ucGeneral::pushControl(const std::string& name) {
    const EditorControl& s = controls_.at(name);
    const QString key = QString::fromStdString(name);
    QWidget* w = widgets_.value(key);
    if (!w) return;
    w->setGeometry(px(s.Left), px(s.Top), std::max(0, px(s.Width)), std::max(0, px(s.Height)));
    w->setHidden(!s.Visible);
    w->setEnabled(s.Enabled);
    if (!s.Bound && !ui::controlTag(w).empty()) ui::setControlTag(w, "");
    const QString caption = QString::fromStdString(s.Caption);
    if (caption != pushedCaptions_.value(key)) {
        setCaption(w, caption);
        pushedCaptions_.insert(key, caption);
    }
}

namespace {

// The width a grid column needs to show its caption whole, in pixels.
int captionWidth(const ui::UnboundGrid& grid, const QString& caption) {
    const QHeaderView* header = grid.horizontalHeader();
    return header->fontMetrics().horizontalAdvance(caption) +
           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
}

}  // namespace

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
        col->setWidthTwips(c.Width);
        // A caption is read whole: the column is at least as wide as its caption.
        if (const int caption = captionWidth(*grid, col->Caption()); col->Width() < caption) col->setWidth(caption);
        col->Format = c.Format;
        col->DataField = QString::fromStdString(c.DataField);
        col->Tag = QString::fromStdString(c.Tag);
        if (added) {
            const ui::GridCellKind kind = ui::gridCellKind(c.ColType, c.ColEditType);
            col->DataType = kind.data;
            col->setEditType(c.ReadOnly ? ui::GridEditType::None
                             : c.HasValueList && kind.edit == ui::GridEditType::Text ? ui::GridEditType::ValueList
                                                                                     : kind.edit);
            for (const auto& [value, text] : c.ValueList) col->addValueListItem(value, QString::fromStdString(text));
            col->ValueListAsIs = c.ValueListAsIs;
            col->Selectable = c.Selectable;
            if (!c.DefaultValue.isEmpty()) col->DefaultValue = c.DefaultValue;
            if (c.Position > 0) placed.push_back(&c);
        }
    }
    // Placed in ascending order of their places, each lands where it asks.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const ItemGridColumn* a, const ItemGridColumn* b) { return a->Position < b->Position; });
    for (const ItemGridColumn* c : placed)
        grid->setColumnPosition(grid->columnIndex(QString::fromStdString(c->Key)),
                                std::min(c->Position, grid->columnCount()));
}

std::int32_t ucGeneral::paymentParameter() const {
    if (!Frm) return 0;
    const std::string text = document::GetModuleParameterValue("Payment", rt::Variant(Frm));
    return static_cast<std::int32_t>(engine::toNumber(rt::Variant(text)));
}

std::int32_t ucGeneral::twipsWidth() const { return ui::pixelsToTwips(width()); }
std::int32_t ucGeneral::twipsHeight() const { return ui::pixelsToTwips(height()); }

}  // namespace editor
