// The editor's shape: its layout to its size, the module's parameters applied to the controls and
// the item columns, the tabs, the header lists' sources, and the lock and cancelled marks. The
// arithmetic is Qt-free (EditorResize, ParameterApplication, EditorTabs, EditorComboSources,
// EditorLockState, EditorMarking); this controller hands it the panel's controls and window.
#include "editor/ui/LayoutController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include <QListWidget>
#include "editor/EditorComboSources.h"
#include "editor/EditorLoad.h"
#include "editor/EditorLockState.h"
#include "editor/EditorMarking.h"
#include "editor/EditorResize.h"
#include "editor/EditorTabs.h"
#include "editor/ItemColumnRules.h"
#include "editor/ItemExtraColumns.h"
#include "editor/ParameterApplication.h"
#include "editor/PassOver.h"
#include "editor/TotalsLayout.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/TextWidths.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/SatCancellationState.h"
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

// Title of the messages that the parameter rules raise through the report callback; the
// extra-fields step shows the title it is handed instead.
constexpr const char* kShapeTitle = "Documento";

// Qt widgets draw their text with different palette roles: labels with WindowText, buttons with
// ButtonText, edit fields with Text. Setting all three lets applyColours treat any control alike.
// The widget's own palette is copied and changed, so its background and other roles stay as they
// were.
void setForeColor(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

}  // namespace

LayoutController::LayoutController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

// Collects the panel and window sizes in twips, lets the Qt-free layout move the controls in the
// model, then pushes the model to the widgets. Does nothing until the panel's data is loaded.
void LayoutController::UserControl_Resize() {
    if (!p_.dataLoaded() || resizing_) return;
    // Pushing geometry can resize widgets and bring control back here; the flag makes such a
    // nested call return at once instead of laying out again over a half-applied layout.
    resizing_ = true;
    EditorSize size;
    size.Width = ui::pixelsToTwips(p_.panel().width());
    size.Height = p_.twipsHeight();
    // Payment and Totals are read in separate passOver steps, so each reading stands on its own.
    passOver([&] { size.Payment = p_.paymentParameter(); });
    passOver([&] {
        size.Totals = static_cast<std::int32_t>(
            engine::toNumber(rt::Variant(document::GetModuleParameterValue("Totals", rt::Variant(p_.form())))));
    });
    size.WindowWidth = ui::pixelsToTwips(p_.panel().window()->width());
    size.WindowHeight = ui::pixelsToTwips(p_.panel().window()->height());
    // The layout has no access to fonts, so the text width of every control is measured from its
    // widget and stored in the model beforehand. Measured after the layout, the widths would come
    // too late for this pass.
    for (const std::string& name : p_.controls().names())
        measureTextWidth(p_.controls().at(name), p_.control(QString::fromStdString(name)));
    // The editor:: prefix is needed: inside the class the bare name finds this method, not the
    // free function that does the arithmetic. The same holds for the other methods that share a
    // name with their Qt-free rule.
    editor::UserControl_Resize(p_.controls(), size);
    passOver([&] { p_.push(); });
    // Follows the layout because the column is fitted to the model's jgdItems width, which is up
    // to date only once the layout has run. A hidden Description column is left alone.
    passOver([&] {
        if (p_.itemColumns().visible("Description")) AutoSizeGridColumn("Description");
    });
    passOver([&] {
        p_.grid().viewport()->update();
        p_.panel().update();
    });
    // Cleared last, so resizes set off by the push, the column fitting or the repaint still meet
    // the guard.
    resizing_ = false;
}

// The tab index is ignored: any click places the additional fields again and refreshes the two
// payment lists. Without an engine or window the fields are still placed, and the lists keep the
// state they had.
void LayoutController::SSTab1_Click(int) {
    placeAdditionalFields(p_.controls());
    for (const char* name : {"lblCustom2", "lblCustom3", "lblCustom4", "txtCustom2", "txtCustom3", "txtCustom4"})
        p_.pushControl(name);
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    const std::int32_t id = rt::CLng(engine::toNumber(engine::getValue(windowMember(p_.form(), "ID"))));
    // Looked up on each click rather than kept, so the lists follow a status that changed after
    // the document was loaded.
    const std::int32_t status = rt::CLng(engine::toNumber(
        engine::getValue(eng->Dlookupvalue("CFDStatusID", "docDocumentCFD", "DocumentID=" + std::to_string(id)))));
    const bool enabled = cfdiListsEnabled(status, id);
    for (const char* name : {"lstFormOfPayment", "lstBankAccount"})
        p_.control(QString::fromLatin1(name))->setEnabled(enabled);
}

// Gathers the window's flags into two contexts, one for the controls and one for the item columns,
// runs the parameter rules over both models and then writes the results back to the window and the
// widgets. The callbacks hold references to locals of this method, so they must not be kept beyond
// the call.
void LayoutController::ApplyModuleParametersToControls() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    // The delivery date the user sees lives in the widget; it is copied to the model before the
    // rules run, so they and the later push work with the current date and not an older one.
    pull();
    EditorContext ctx;
    ctx.ModuleID = rt::CLng(windowMember(p_.form(), "ModuleID"));
    ctx.DocRecipient = rt::CLng(windowMember(p_.form(), "DocRecipient"));
    ctx.CFDIAnexo20 = rt::CStr(windowMember(p_.form(), "CFDIAnexo20"));
    ctx.UseProductImport = rt::CBool(windowMember(p_.form(), "UseProductImport"));
    ctx.UseTender = rt::CBool(windowMember(p_.form(), "UseTender"));
    ctx.CfdiPaymentFields = c_.cfdiPaymentFields();
    ctx.Height = p_.twipsHeight();
    // Asks for a right within this window's own module; the callback after it takes the module
    // from the caller, for rights that belong to another one.
    ctx.securityFunctionality = [&](std::string_view key) {
        return engine::securityFunctionality(*eng, key, ctx.ModuleID);
    };
    ctx.moduleSecurityFunctionality = [&](std::string_view key, std::int32_t moduleID) {
        return engine::securityFunctionality(*eng, key, moduleID);
    };
    ItemGridContext grid;
    grid.UseLot = rt::CBool(windowMember(p_.form(), "UseLot"));
    grid.UseSerialNumber = rt::CBool(windowMember(p_.form(), "UseSerialNumber"));
    grid.UseConsignation = rt::CBool(windowMember(p_.form(), "UseConsignation"));
    grid.UseProductUnit = rt::CBool(windowMember(p_.form(), "UseProductUnit"));
    grid.UseProductImport = ctx.UseProductImport;
    grid.DocumentTypeID = rt::CLng(windowMember(p_.form(), "DocumentTypeID"));
    grid.DocRecipient = ctx.DocRecipient;
    grid.ID = rt::CLng(windowMember(p_.form(), "ID"));
    grid.NF = eng->NF();
    grid.OwnedBusinessEntityID = eng->OwnedBusinessEntityID();
    // The width comes from the model, not the widget, so it is the one the last layout left there.
    grid.GridWidth = p_.controls().at("jgdItems").Width;
    const Report report = [](const std::string& text) { ui::showInfo(text, kShapeTitle); };
    // The hooks by which the parameter run reaches the grid: row applies one parameter to the item
    // columns, closing finishes them. Both work on the panel's item columns and the same grid
    // context, and pass on the ParameterState they are given.
    ItemRules items;
    items.row = [&](EditorControls& c, const ParameterRow& row, bool on, ParameterState& state) {
        applyItemRule(p_.itemColumns(), c, row, on, grid, state);
    };
    items.closing = [&](EditorControls&, ParameterState& state) {
        closeItemColumns(p_.itemColumns(), grid, eng->db(), state, report);
    };
    const ParameterData data = readParameterData(eng->db(), ctx.ModuleID, eng->OwnedBusinessEntityID(), eng->GroupID());
    const ParameterState state =
        editor::ApplyModuleParametersToControls(p_.controls(), data, eng->GroupID(), ctx, report, items);
    // The rules have no hold on the window, so they return its flags as name and value pairs; they
    // are set here by property name.
    for (const auto& [flag, on] : state.WindowFlags) rt::letProperty(rt::Variant(p_.form()), flag, rt::Variant(on));
    // Controls and item columns are separate models with separate pushes; leaving one out would
    // keep the rules' changes to it off the screen.
    p_.push();
    p_.pushItemColumns();
}

// Adds the module's extra fields to the item columns and pushes the columns alone, as the other
// controls are not involved.
void LayoutController::LoadItemExtraFields() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    editor::LoadItemExtraFields(p_.itemColumns(), eng->db(), rt::CLng(windowMember(p_.form(), "ModuleID")),
                                [](const std::string& text, const std::string& title) { ui::showInfo(text, title); });
    p_.pushItemColumns();
}

// Fits one column, named by its key, against the grid width in the model; call it after a layout
// has set that width.
void LayoutController::AutoSizeGridColumn(const std::string& key) {
    editor::AutoSizeGridColumn(p_.itemColumns(), key, p_.controls().at("jgdItems").Width);
    p_.pushItemColumns();
}

// The decimals come from an engine-wide default, not from the window, so an engine is enough and
// no window is required.
void LayoutController::SetUnitPriceFormat() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return;
    editor::SetUnitPriceFormat(p_.itemColumns(), eng->GetDefaultValue("DocSalesUnitPriceDecimals"));
    p_.pushItemColumns();
}

void LayoutController::RearrangeControlsFooter() {
    editor::RearrangeControlsFooter(p_.controls());
    p_.push();
}

// Works from the panel's height in twips and the payment parameter, the same two values the full
// resize hands to the layout.
void LayoutController::ResizeFooterHeight() {
    editor::ResizeFooterHeight(p_.controls(), p_.twipsHeight(), p_.paymentParameter());
    p_.push();
}

// Decides the tabs from the document type, the recipient and the module parameters, which the rule
// reads by key through the two callbacks.
void LayoutController::SetTabsVisibility() {
    if (!p_.form()) return;
    const rt::Variant window(p_.form());
    TabsContext ctx;
    ctx.CompanyIssuesCFDi = document::moduleState().CFDIEnabled;
    ctx.DocRecipient = rt::CLng(windowMember(p_.form(), "DocRecipient"));
    ctx.DocumentTypeID = rt::CLng(windowMember(p_.form(), "DocumentTypeID"));
    ctx.CFDDocumentType = document::IsCFDDocumentType(ctx.DocumentTypeID);
    ctx.CFDIAnexo20 = rt::CStr(windowMember(p_.form(), "CFDIAnexo20"));
    ctx.number = [&](const std::string& key) { return document::GetNumericModuleParameter(key, window); };
    ctx.text = [&](const std::string& key) { return document::GetModuleParameterValue(key, window); };
    const auto shown = editor::SetTabsVisibility(ctx);
    auto* tabs = &p_.ctl<ui::TabControl>("SSTab1");
    // Starts at 1, so the first tab's visibility is not touched here. Entry i of the result
    // belongs to tab i.
    for (int i = 1; i < kTabCount; ++i) tabs->setTabVisible(i, shown[static_cast<std::size_t>(i)]);
}

void LayoutController::setCombosSourceStep() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    // The document row with its extra columns; a new document reads none of its values.
    withDocumentRow(eng->db(), rt::CLng(windowMember(p_.form(), "ID")),
                    [&](engine::Recordset& row) { SetCombosSource(ui::RowAccess(row)); });
}

// The rule first works out tags, custom rows and party ids without touching a list; they are then
// applied in order: empty and tag the lists, add the extra rows, store the ids, push the affected
// controls. The document row is read through a reference, during this call.
void LayoutController::SetCombosSource(const ui::RowAccess& document) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return;
    const rt::Variant window(p_.form());
    ComboSourceContext ctx;
    ctx.ID = rt::CLng(windowMember(p_.form(), "ID"));
    ctx.DocRecipient = rt::CLng(windowMember(p_.form(), "DocRecipient"));
    ctx.DocumentTypeID = rt::CLng(windowMember(p_.form(), "DocumentTypeID"));
    ctx.WindowBusinessEntityID = rt::CLng(windowMember(p_.form(), "BusinessEntityID"));
    ctx.WindowContactID = rt::CLng(windowMember(p_.form(), "ContactID"));
    ctx.UseTender = rt::CBool(windowMember(p_.form(), "UseTender"));
    ctx.OwnedBusinessEntityID = eng->OwnedBusinessEntityID();
    ctx.text = [&](const std::string& key) { return document::GetModuleParameterValue(key, window); };
    ctx.number = [&](const std::string& key) { return document::GetNumericModuleParameter(key, window); };
    ctx.current = [&](const std::string& column) { return engine::toNumber(engine::getValue(document.get(column))); };
    // A callback, so the database is queried only if the rule asks for the stored party.
    ctx.storedParty = [&] {
        return static_cast<std::int32_t>(engine::toNumber(engine::getValue(
            eng->db().DLookup("BusinessEntityID", "docDocument", "DocumentID=?", {rt::Variant(ctx.ID)}))));
    };
    const ComboSources sources = editor::SetCombosSource(p_.controls(), ctx);
    // The load empties the lists first: each list shows its rows, the custom rows and the
    // hand-entered term once however often the window loads.
    auto empty = [&](const QString& name) {
        auto* combo = &p_.ctl<QComboBox>(name);
        combo->clear();
        ui::resetComboList(combo);
    };
    for (const auto& [name, tag] : sources.tags) {
        const QString key = QString::fromStdString(name);
        empty(key);
        ui::setControlTag(p_.control(key), tag);
    }
    // Emptied whether or not there is a custom query; otherwise rows from an earlier load would
    // stay when the query is now empty.
    empty(QStringLiteral("cboCustom"));
    auto* custom = &p_.ctl<ui::ItemDataCombo>("cboCustom");
    if (!sources.customQuery.empty())
        for (const auto& [text, data] : customListRows(eng->db(), sources.customQuery))
            custom->AddItem(QString::fromStdString(text), data, -1);
    // Added after the tag loop, because emptying the list there would wipe the term out again.
    if (sources.customPaymentTerm)
        p_.ctl<ui::ItemDataCombo>("cboPaymentTerms")
            .AddItem(QString::fromUtf8(kCustomPaymentTerm), kCustomPaymentTermData, -1);
    // These ids are optional: one without a value means "leave as it is", so the editor state and
    // the window keep what they had.
    if (sources.BusinessEntityID) s_.BusinessEntityID = *sources.BusinessEntityID;
    if (sources.ContactID) s_.ContactID = *sources.ContactID;
    if (sources.WindowBusinessEntityID)
        rt::letProperty(window, "BusinessEntityID", rt::Variant(*sources.WindowBusinessEntityID));
    for (const char* name : {"lblBusinessEntityType", "cmdFindBusinessEntity", "cboBusinessEntity", "cboDepotFrom",
                             "cboDepotTo", "lblDepotTo", "cboFinancialEntity", "lblCustomCbo"})
        p_.pushControl(name);
}

// The rule sets the lock states in the model and returns the names of the controls to unlock; an
// empty list ends the method after the buttons are pushed.
void LayoutController::SetControlLockStatus() {
    if (!p_.form()) return;
    const std::vector<std::string> unlock =
        editor::SetControlLockStatus(p_.controls(), rt::CBool(windowMember(p_.form(), "AllowEdit")),
                                     rt::CBool(windowMember(p_.form(), "LockCFDData")));
    // Pushed ahead of the early return, so the buttons show their new state even when nothing is
    // unlocked.
    for (const char* button : {"cmdFindBusinessEntity", "cmdGlobalDiscountPerc", "cmdTransportedBy", "cmdOpenTender",
                               "cmdOpenProductImport"})
        p_.pushControl(button);
    if (unlock.empty()) return;  // without the right to edit the panel stays as it is
    for (const std::string& name : unlock) {
        p_.pushControl(name);
        ui::UnlockAllFields(p_.control(QString::fromStdString(name)));
    }
    // Pushed after the loop, so the model's state for this date is applied last, over anything the
    // unlocking did to it.
    p_.pushControl("dtpDateDocDelivery");
    // Painting comes once the lock states are settled; run earlier, it would show the former ones.
    ui::PaintLockedControls(&p_.panel());
}

// Turns the cancelled and deleted flags into a caption, colours and, when the document is off, a
// loss of the window's edit and add rights.
void LayoutController::SetBackColorControlsBasedOnCancelledStatus() {
    if (!p_.form()) return;
    const bool cancelled = rt::CBool(windowMember(p_.form(), "Cancelled"));
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // The && chain asks the database only for a cancelled document and with an engine at hand; in
    // all other cases the answer is false.
    const bool validAtSat = cancelled && eng && model::CancelledOnlyInBooks(eng->db(), windowId(p_.form(), "ID"));
    const CancelledMarking m = editor::SetBackColorControlsBasedOnCancelledStatus(
        cancelled, rt::CBool(windowMember(p_.form(), "Deleted")), validAtSat);
    if (m.caption) p_.controls().at("lblCancelled").Caption = *m.caption;
    // The rights are only taken away here, not given back. SetControlLockStatus reads AllowEdit,
    // so it reflects this change only when it runs afterwards.
    if (m.off) {
        rt::letProperty(rt::Variant(p_.form()), "AllowEdit", rt::Variant(false));
        rt::letProperty(rt::Variant(p_.form()), "AllowAdd", rt::Variant(false));
    }
    // Follows m.off both ways, so the mark also disappears when the document is no longer off.
    p_.controls().show("lblCancelled", m.off);
    p_.pushControl("lblCancelled");
    applyColours(m.colours);
}

// Derives the title colours from the footer's current background, so a changed footer colour is
// picked up at the next call.
void LayoutController::ResetPicTitle() {
    const QWidget* footer = p_.control(QStringLiteral("picFooter"));
    applyColours(editor::ResetPicTitle(ui::toVbColor(footer->palette().color(QPalette::Window))));
    p_.controls().at("lblTitleGeneral").Caption = kTitleCaption;
    p_.pushControl("lblTitleGeneral");
}

void LayoutController::ShowMessageComissions(bool show) {
    p_.controls().show("lblComissions", show);
    p_.pushControl("lblComissions");
}

// An entry with an empty control name colours the panel itself; a name with no widget is skipped.
// Entries are applied in order, so of two for the same control and role the later one stays.
void LayoutController::applyColours(const std::vector<ColourSetting>& colours) {
    for (const ColourSetting& c : colours) {
        QWidget* w = c.control.empty() ? &p_.panel() : p_.control(QString::fromStdString(c.control));
        if (!w) continue;
        if (c.role == ColourRole::Back)
            ui::setBackColor(w, ui::fromVbColor(c.colour));
        else
            setForeColor(w, ui::fromVbColor(c.colour));
    }
}

// Copies the delivery date from its widget into the model, the opposite way to push, and does so
// for this one field. An empty date becomes empty text rather than going through the string
// conversion.
void LayoutController::pull() {
    auto* date = &p_.ctl<ui::NullableDateTimeEdit>("dtpDateDelivery");
    const rt::Variant value = date->Value();
    p_.controls().at("dtpDateDelivery").Text = value.isNull() ? std::string() : rt::CStr(value);
}

}  // namespace editor
