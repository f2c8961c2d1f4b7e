#include "ucGeneral.h"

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
                                        controls_(editorControls()), items_(itemGridColumns()) {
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
    connect(&g, &ui::UnboundGrid::UnboundRead, this, &ucGeneral::jgdItems_ReadRow);
    connect(&g, &ui::UnboundGrid::UnboundWrite, this, &ucGeneral::jgdItems_WriteRow);
    connect(&g, &ui::UnboundGrid::UnboundAdd, this, &ucGeneral::jgdItems_AddRow);
    connect(&g, &ui::UnboundGrid::BeforeDelete, this, &ucGeneral::jgdItems_BeforeDelete);
    connect(&g, &ui::UnboundGrid::AfterDelete, this, &ucGeneral::jgdItems_AfterDelete);
    connect(&g, &ui::UnboundGrid::UnboundDelete, this, &ucGeneral::jgdItems_UnboundDelete);
    connect(&g, &ui::UnboundGrid::ListValueChosen, this, &ucGeneral::jgdItems_ListValueChosen);
    connect(&g, &ui::UnboundGrid::ColumnUpdated, this, &ucGeneral::jgdItems_ColumnUpdated);
    connect(&g, &ui::UnboundGrid::CurrentCellChanged, this, [this](int, int) { jgdItems_CurrentCellChanged(); });
    connect(&g, &ui::UnboundGrid::LostFocus, this, &ucGeneral::jgdItems_LostFocus);
    connectPartyControls();
    connectPayrollGrids();
    connectDepotControls();
    prepareValidationControls();
    connectHeaderRecordControls();
    buildCfdiControls();
    connectPaymentTermControls();
    connectDeliveryControls();
    connectTaxLabels();
    buildSearchControls();
    buildPayrollGrids();
    connectGridEvents();
    connectDeliveryTabControls();
}

ucGeneral::~ucGeneral() { UserControl_Terminate(); }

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
    ctx.CfdiPaymentFields = cfdiPaymentFields_;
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
    auto* tabs = static_cast<ui::TabControl*>(control(QStringLiteral("SSTab1")));
    for (int i = 1; i < kTabCount; ++i) tabs->setTabVisible(i, shown[static_cast<std::size_t>(i)]);
}

void ucGeneral::setCombosSourceStep() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    // The document row with its extra columns; a new document reads none of its values.
    engine::RecordsetRef rs = eng->db().GetRecordset(
        "SELECT * FROM docDocument LEFT JOIN docDocumentExtra ON docDocument.DocumentID = docDocumentExtra.DocumentID "
        "WHERE docDocument.DocumentID = ?",
        {rt::Variant(rt::CLng(windowMember(Frm, "ID")))});
    engine::requireOpen(eng->db(), rs);
    try {
        SetCombosSource(ui::RowAccess(*rs));
    } catch (...) {
        eng->db().Dispose(rs);
        throw;
    }
    eng->db().Dispose(rs);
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
    auto* custom = static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboCustom")));
    if (!sources.customQuery.empty())
        for (const auto& [text, data] : customListRows(eng->db(), sources.customQuery))
            custom->AddItem(QString::fromStdString(text), data, -1);
    if (sources.customPaymentTerm)
        static_cast<ui::ItemDataCombo*>(control(QStringLiteral("cboPaymentTerms")))
            ->AddItem(QString::fromUtf8(kCustomPaymentTerm), kCustomPaymentTermData, -1);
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

const rt::MemberTable& ucGeneral::extraMembers() const {
    using rt::CallKind;
    static const rt::MemberTable table{
        rt::Member{"CopyToInvoice", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToInvoice();
                       return rt::Variant();
                   }},
        rt::Member{"CopyToSale", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToSale();
                       return rt::Variant();
                   }},
        rt::Member{"CopyToOrder", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToOrder();
                       return rt::Variant();
                   }},
        rt::Member{"CopyToQuote", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToQuote();
                       return rt::Variant();
                   }},
        rt::Member{"CopyToOpportunity", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToOpportunity();
                       return rt::Variant();
                   }},
        rt::Member{"GenerateCreditNote", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).GenerateCreditNote();
                       return rt::Variant();
                   }},
        rt::Member{"CopyToPurchaseOrder", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToPurchaseOrder();
                       return rt::Variant();
                   }},
        rt::Member{"GenerateDocumentDelivery", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).GenerateDocumentDelivery();
                       return rt::Variant();
                   }},
        rt::Member{"ClearDataForDocumentCopy", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ClearDataForDocumentCopy();
                       return rt::Variant();
                   }},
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
        rt::Member{"SetNumDecimales", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetNumDecimales();
                       return rt::Variant();
                   }},
        rt::Member{"Total", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).Total); }},
        rt::Member{"Balance", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).Balance); }},
        rt::Member{"UserControl_Resize", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).UserControl_Resize();
                       return rt::Variant();
                   }},
        rt::Member{"RearrangeControlsFooter", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).RearrangeControlsFooter();
                       return rt::Variant();
                   }},
        rt::Member{"ResizeFooterHeight", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ResizeFooterHeight();
                       return rt::Variant();
                   }},
        rt::Member{"ResetPicTitle", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ResetPicTitle();
                       return rt::Variant();
                   }},
        rt::Member{"SetBackColorControlsBasedOnCancelledStatus", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetBackColorControlsBasedOnCancelledStatus();
                       return rt::Variant();
                   }},
        rt::Member{"SetControlLockStatus", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetControlLockStatus();
                       return rt::Variant();
                   }},
        rt::Member{"ShowMessageComissions", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).ShowMessageComissions(rt::CBool(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"LoadItemExtraFields", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).LoadItemExtraFields();
                       return rt::Variant();
                   }},
        rt::Member{"AutoSizeGridColumn", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).AutoSizeGridColumn(rt::CStr(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"SetUnitPriceFormat", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetUnitPriceFormat();
                       return rt::Variant();
                   }},
        rt::Member{"ResetMetodoDePago", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ResetMetodoDePago();
                       return rt::Variant();
                   }},
        rt::Member{"SetControlsAnexo20v33", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetControlsAnexo20v33();
                       return rt::Variant();
                   }},
        rt::Member{"AssignCustomerDefaultValue", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).AssignCustomerDefaultValue();
                       return rt::Variant();
                   }},
        rt::Member{"ShowCaptcha", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ShowCaptcha();
                       return rt::Variant();
                   }},
        rt::Member{"ShowDocumentCancellationReason", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ShowDocumentCancellationReason();
                       return rt::Variant();
                   }},
        rt::Member{"ApplyBusinessEntitySelection", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ApplyBusinessEntitySelection();
                       return rt::Variant();
                   }},
        rt::Member{"CurrencyID", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).CurrencyID()); }},
        rt::Member{"CurrencyID", CallKind::Let,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).setCurrencyID(rt::CLng(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"DocumentRate", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).DocumentRate); }},
        rt::Member{"Paid", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).Paid); }},
        rt::Member{"Paid", CallKind::Let,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).Paid = rt::CDbl(args.at(0));
                       return rt::Variant();
                   }},
        // Line tools.
        rt::Member{"CanOpenColorMix", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).CanOpenColorMix()); }},
        rt::Member{"OpenColorMix", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenColorMix();
                       return rt::Variant();
                   }},
        rt::Member{"ExportToExcelFile", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ExportToExcelFile();
                       return rt::Variant();
                   }},
        rt::Member{"ImportFromExcel", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ImportFromExcel();
                       return rt::Variant();
                   }},
        rt::Member{"PrintBarcodeProduct", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).PrintBarcodeProduct();
                       return rt::Variant();
                   }},
        rt::Member{"RecoveringDate", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).RecoveringDate();
                       return rt::Variant();
                   }},
        rt::Member{"ValidateCboBusinessEntity", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).ValidateCboBusinessEntity());
                   }},
        // Depot, folio series and the product of a line.
        rt::Member{"DepotID", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).DepotID()); }},
        rt::Member{"FillFolioPrefixCombo", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).FillFolioPrefixCombo();
                       return rt::Variant();
                   }},
        rt::Member{"SelectFolioPrefix", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).SelectFolioPrefix(rt::CStr(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"LoadBusinessEntityDepots", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).LoadBusinessEntityDepots();
                       return rt::Variant();
                   }},
        rt::Member{"FillItemFromProduct", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).FillItemFromProduct(rt::CLng(args.at(0)));
                       return rt::Variant();
                   }},
        // Party list and records, header commands.
        rt::Member{"OpenBusinessEntity", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenBusinessEntity();
                       return rt::Variant();
                   }},
        rt::Member{"OpenContact", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenContact();
                       return rt::Variant();
                   }},
        rt::Member{"OpenCustomer", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenCustomer();
                       return rt::Variant();
                   }},
        rt::Member{"OpenSupplier", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenSupplier();
                       return rt::Variant();
                   }},
        rt::Member{"OpenEmployee", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenEmployee();
                       return rt::Variant();
                   }},
        rt::Member{"RepartirGastosPedimento", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).RepartirGastosPedimento();
                       return rt::Variant();
                   }},
        rt::Member{"BusinessEntitySelected", CallKind::Method,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).BusinessEntitySelected()); }},
        rt::Member{"ShowOpenBusinessEntity", CallKind::Method,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ShowOpenBusinessEntity()); }},
        rt::Member{"ShowOpenContact", CallKind::Method,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ShowOpenContact()); }},
        rt::Member{"ShowOpenEmployee", CallKind::Method,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ShowOpenEmployee()); }},
        rt::Member{"GetDocNumber", CallKind::Method,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).GetDocNumber()); }},
        rt::Member{"SalesRepContactID", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).SalesRepContactID()); }},
        rt::Member{"SalesRepBusinessEntityID", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).SalesRepBusinessEntityID()); }},
        rt::Member{"Title", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).Title()); }},
        rt::Member{"GetDocumentItemID", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).GetDocumentItemID(rt::CStr(args.at(0))));
                   }},
        // Payment terms, agenda and payment-calendar mail.
        rt::Member{"ShowPaymentsAgendaForm", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ShowPaymentsAgendaForm();
                       return rt::Variant();
                   }},
        rt::Member{"SendDocumentPaymentCalendar", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).SendDocumentPaymentCalendar(!args.empty() && rt::CBool(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"GetStringTag", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).GetStringTag(
                           rt::CStr(args.at(0)), rt::CStr(args.at(1)), rt::CStr(args.at(2))));
                   }},
        rt::Member{"Refund", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).Refund()); }},
        rt::Member{"DateDelivery", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return ui::panelOf<ucGeneral>(self).DateDelivery(); }},
        // Status badges.
        rt::Member{"SetStatusDelivered", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetStatusDelivered();
                       return rt::Variant();
                   }},
        rt::Member{"StatusDelivered", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).StatusDelivered); }},
        rt::Member{"StatusDelivered", CallKind::Let,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).setStatusDelivered(rt::CInt(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"StatusPaid", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).StatusPaid); }},
        rt::Member{"DoRefreshDeliverItems", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).DoRefreshDeliverItems();
                       return rt::Variant();
                   }},
        // Product lookups, line predicates, line taxes and the matrix entry.
        rt::Member{"OpenProduct", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenProduct();
                       return rt::Variant();
                   }},
        rt::Member{"FindProduct", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).FindProduct();
                       return rt::Variant();
                   }},
        rt::Member{"ResetData", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ResetData();
                       return rt::Variant();
                   }},
        rt::Member{"OpenMatrix", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenMatrix();
                       return rt::Variant();
                   }},
        rt::Member{"ShowProductMenuItem", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ShowProductMenuItem()); }},
        rt::Member{"ShowLotMenuItem", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ShowLotMenuItem()); }},
        rt::Member{"ShowSerialMenuItem", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ShowSerialMenuItem()); }},
        rt::Member{"CanOpenProduct", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).CanOpenProduct()); }},
        rt::Member{"CanFindProduct", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).CanFindProduct()); }},
        rt::Member{"GridHasRows", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).GridHasRows()); }},
        rt::Member{"DocumentHasItems", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).DocumentHasItems()); }},
        rt::Member{"ProductHasID", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ProductHasID()); }},
        rt::Member{"ProductUseSerialNumber", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).ProductUseSerialNumber(!args.empty() && rt::CBool(args.at(0))));
                   }},
        rt::Member{"ProductUseLot", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).ProductUseLot(!args.empty() && rt::CBool(args.at(0))));
                   }},
        rt::Member{"ProductIsMatrix", CallKind::Get,
                   [](rt::Object& self, rt::Args&) { return rt::Variant(ui::panelOf<ucGeneral>(self).ProductIsMatrix); }},
        rt::Member{"OpenTaxDetail", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).OpenTaxDetail(static_cast<std::int16_t>(rt::CLng(args.at(0))));
                       return rt::Variant();
                   }},
        // The quotation plug-in and the quarantine transfer (ucGeneralGeneration.cpp).
        rt::Member{"CreateDocQuotation", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).CreateDocQuotation(args.empty() ? std::string() : rt::CStr(args.at(0)));
                       return rt::Variant();
                   }},
        rt::Member{"CreateTransferToCuarentineBasedOnDamaged", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CreateTransferToCuarentineBasedOnDamaged();
                       return rt::Variant();
                   }},
        // Lots and serial numbers of lines (ucGeneralLotsSerials.cpp).
        rt::Member{"OpenLot", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenLot();
                       return rt::Variant();
                   }},
        rt::Member{"OpenSerialNumber", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).OpenSerialNumber();
                       return rt::Variant();
                   }},
        rt::Member{"LoadLots", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).LoadLots();
                       return rt::Variant();
                   }},
        rt::Member{"Lots", CallKind::Get,
                   [](rt::Object& self, rt::Args&) {
                       const auto& lots = ui::panelOf<ucGeneral>(self).items().Lots;
                       return lots ? rt::Variant(rt::ObjectRef(lots)) : rt::Variant::nothing();
                   }},
        // Expense lines (the in-grid search calls it by name after writing the expense's name).
        rt::Member{"FillItemFromExpense", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       ui::panelOf<ucGeneral>(self).FillItemFromExpense(rt::CLng(args.at(0)));
                       return rt::Variant();
                   }},
        // In-grid search, grid keys, student columns and payroll sub-grids.
        rt::Member{"ShowSearchControls", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).ShowSearchControls();
                       return rt::Variant();
                   }},
        rt::Member{"SearchControlsVisible", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).SearchControlsVisible());
                   }},
        rt::Member{"GetColumnIndexByPosition", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       const auto position = static_cast<std::int16_t>(args.empty() ? 0 : rt::CInt(args.at(0)));
                       return rt::Variant(ui::panelOf<ucGeneral>(self).GetColumnIndexByPosition(position));
                   }},
        // Whether the student column is searched: with a column key, whether that key is it.
        rt::Member{"IsStudentSearchColumn", CallKind::Method,
                   [](rt::Object& self, rt::Args& args) {
                       const bool students = ui::panelOf<ucGeneral>(self).HasStudentColumns();
                       if (args.empty() || args.at(0).isEmpty()) return rt::Variant(students);
                       return rt::Variant(students && rt::CStr(args.at(0)) == "AlumnoContactName");
                   }},
        rt::Member{"HasStudentColumns", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       return rt::Variant(ui::panelOf<ucGeneral>(self).HasStudentColumns());
                   }},
        rt::Member{"InsertGridLine", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).InsertGridLine();
                       return rt::Variant();
                   }},
        rt::Member{"SetPayrollControls", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetPayrollControls();
                       return rt::Variant();
                   }},
        rt::Member{"SavePayrollItems", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SavePayrollItems();
                       return rt::Variant();
                   }},
        // The addenda preview flag of the window.
        rt::Member{"SetShowAddendaPreview", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).SetShowAddendaPreview();
                       return rt::Variant();
                   }},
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
    auto* date = static_cast<ui::NullableDateTimeEdit*>(control(QStringLiteral("dtpDateDelivery")));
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
    auto* grid = static_cast<ui::UnboundGrid*>(control(QStringLiteral("jgdItems")));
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
