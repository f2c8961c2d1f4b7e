#include "ucGeneral.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "HostHooks.h"
#include "ModuleParameterAccess.h"
#include "ModuleState.h"
#include "editor/EditorForm.h"
#include "editor/EditorResize.h"
#include "editor/ItemColumnRules.h"
#include "editor/ItemExtraColumns.h"
#include "editor/ParameterApplication.h"
#include "editor/TotalsLayout.h"
#include "frmMainWindow.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/Values.h"
#include "platform/ui/GridColumnCodes.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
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

rt::Variant member(const rt::ObjectRef& frm, const char* name) { return rt::getProperty(rt::Variant(frm), name); }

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
}

const std::vector<ucGeneral::LoadStep>& ucGeneral::loadSteps() {
    // The configuration steps of the load built so far, in the load's order. The item grid's
    // columns and the editor's lists, tabs and lock state add theirs here.
    static const std::vector<LoadStep> steps = {
        {"CFDi 3.3 header", &ucGeneral::SetControlsAnexo20v33},
        {"LoadData 1", &ucGeneral::SetUnitPriceFormat},
        {"LoadData 4", &ucGeneral::loadItemColumnsOnce},
        {"LoadData 10", &ucGeneral::ApplyModuleParametersToControls},
        {"Resize", &ucGeneral::UserControl_Resize},
    };
    return steps;
}

void ucGeneral::LoadData() {
    if (const auto& clear = ui::panelBindings().clear) clear(this);
    for (const LoadStep& s : loadSteps()) runStep(s.run);
    setSnapshot(cadena());
    DataLoaded = true;
}

void ucGeneral::runStep(void (ucGeneral::*run)()) {
    try {
        (this->*run)();
    } catch (const std::exception& e) {
        ui::showInfo(rt::describe(e), kMessageTitle);
    }
}

void ucGeneral::SetControlsAnexo20v33() {
    if (!Frm || rt::CStr(member(Frm, "CFDIAnexo20")) != "3.3") return;
    cfdiPaymentFields_ = editor::cfdiPaymentFields(rt::CLng(member(Frm, "DocumentTypeID")));
    editor::SetControlsAnexo20v33(controls_, cfdiPaymentFields_);
    push();
}

void ucGeneral::ApplyModuleParametersToControls() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    pull();
    EditorContext ctx;
    ctx.ModuleID = rt::CLng(member(Frm, "ModuleID"));
    ctx.DocRecipient = rt::CLng(member(Frm, "DocRecipient"));
    ctx.CFDIAnexo20 = rt::CStr(member(Frm, "CFDIAnexo20"));
    ctx.UseProductImport = rt::CBool(member(Frm, "UseProductImport"));
    ctx.UseTender = rt::CBool(member(Frm, "UseTender"));
    ctx.CfdiPaymentFields = cfdiPaymentFields_;
    ctx.Height = twipsHeight();
    ctx.securityFunctionality = [&](std::string_view key) {
        return engine::securityFunctionality(*eng, key, ctx.ModuleID);
    };
    ctx.moduleSecurityFunctionality = [&](std::string_view key, std::int32_t moduleID) {
        return engine::securityFunctionality(*eng, key, moduleID);
    };
    ItemGridContext grid;
    grid.UseLot = rt::CBool(member(Frm, "UseLot"));
    grid.UseSerialNumber = rt::CBool(member(Frm, "UseSerialNumber"));
    grid.UseConsignation = rt::CBool(member(Frm, "UseConsignation"));
    grid.UseProductUnit = rt::CBool(member(Frm, "UseProductUnit"));
    grid.UseProductImport = ctx.UseProductImport;
    grid.DocumentTypeID = rt::CLng(member(Frm, "DocumentTypeID"));
    grid.DocRecipient = ctx.DocRecipient;
    grid.ID = rt::CLng(member(Frm, "ID"));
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

void ucGeneral::loadItemColumnsOnce() {
    if (!DataLoaded) LoadItemExtraFields();
}

void ucGeneral::LoadItemExtraFields() {
    const std::shared_ptr<engine::Engine> eng = currentEngine();
    if (!eng || !Frm) return;
    editor::LoadItemExtraFields(items_, eng->db(), rt::CLng(member(Frm, "ModuleID")),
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

void ucGeneral::UserControl_Resize() {
    if (resizing_) return;
    resizing_ = true;
    editor::UserControl_Resize(controls_, twipsWidth(), twipsHeight(), paymentParameter());
    push();
    if (items_.visible("Description")) AutoSizeGridColumn("Description");
    resizing_ = false;
}

void ucGeneral::RearrangeControlsFooter() {
    editor::RearrangeControlsFooter(controls_);
    push();
}

void ucGeneral::ResizeFooterHeight() {
    editor::ResizeFooterHeight(controls_, twipsHeight(), paymentParameter());
    push();
}

const rt::MemberTable& ucGeneral::extraMembers() const {
    using rt::CallKind;
    static const rt::MemberTable table{
        rt::Member{"CopyToInvoice", CallKind::Method,
                   [](rt::Object& self, rt::Args&) {
                       ui::panelOf<ucGeneral>(self).CopyToInvoice();
                       return rt::Variant();
                   }},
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
    };
    return table;
}

void ucGeneral::ShowCaptcha() {
    const auto& step = document::moduleProcedures().ShowCaptcha;
    if (!step) return;  // no stamping in this library: nothing waits for a key
    step(static_cast<std::int32_t>(engine::toNumber(rt::getProperty(rt::Variant(Frm), "ID"))));
}

void ucGeneral::ShowDocumentCancellationReason() {
    const auto& dialog = document::moduleProcedures().ShowCancellationReason;
    if (!dialog) {
        document::tellNotAvailable();
        return;
    }
    const rt::Variant window(Frm);
    auto reason = static_cast<std::int32_t>(engine::toNumber(rt::getProperty(window, "CancellationReasonID")));
    std::string name;
    double date = 0;
    if (!dialog(reason, name, date)) return;
    rt::letProperty(window, "CancellationReasonID", rt::Variant(reason));
    if (auto* legend = qobject_cast<QLineEdit*>(control(QStringLiteral("txtLegend"))))
        legend->setText(QString::fromStdString(name));
    rt::letProperty(window, "CancelledOn", rt::Variant::date(date));
}

void ucGeneral::resizeEvent(QResizeEvent* event) {
    ui::PanelBase::resizeEvent(event);
    if (DataLoaded) UserControl_Resize();
}

void ucGeneral::pull() {
    auto* date = static_cast<ui::NullableDateTimeEdit*>(control(QStringLiteral("dtpDateDelivery")));
    const rt::Variant value = date->Value();
    controls_.at("dtpDateDelivery").Text = value.isNull() ? std::string() : rt::CStr(value);
}

void ucGeneral::push() {
    for (const std::string& name : controls_.names()) {
        const EditorControl& s = controls_.at(name);
        const QString key = QString::fromStdString(name);
        QWidget* w = widgets_.value(key);
        if (!w) continue;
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
}

void ucGeneral::pushItemColumns() {
    auto* grid = static_cast<ui::UnboundGrid*>(control(QStringLiteral("jgdItems")));
    for (const ItemGridColumn& c : items_.all()) {
        const QString key = QString::fromStdString(c.Key);
        ui::GridColumn* col = grid->columnByKey(key);
        const bool added = !col;
        if (added) col = &grid->addColumn(QString::fromStdString(c.Caption), key);
        if (col->Caption() != QString::fromStdString(c.Caption)) col->setCaption(QString::fromStdString(c.Caption));
        col->setVisible(c.Visible);
        col->setWidthTwips(c.Width);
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
            if (c.Position > 0) grid->setColumnPosition(col->Index(), std::min(c.Position, grid->columnCount()));
        }
    }
}

std::int32_t ucGeneral::paymentParameter() const {
    if (!Frm) return 0;
    const std::string text = document::GetModuleParameterValue("Payment", rt::Variant(Frm));
    return static_cast<std::int32_t>(engine::toNumber(rt::Variant(text)));
}

std::int32_t ucGeneral::twipsWidth() const { return ui::pixelsToTwips(width()); }
std::int32_t ucGeneral::twipsHeight() const { return ui::pixelsToTwips(height()); }

namespace {
// Every document window carries the editor.
const bool editorRegisteredAtLoad = [] {
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ucGeneral(parent); });
    return true;
}();
}  // namespace

}  // namespace editor
