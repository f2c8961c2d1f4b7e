/*
 * Runs the editor's checks before a save by letting DocumentValidation work against an adapter
 * over the live panel instead of against widgets directly. ValidData first closes any open line
 * typing, then builds the adapter, which copies part of the editor state, and runs the checks.
 * Those reach controls by name, and a missing name or an unsuitable control type raises an error.
 * Afterwards the customer and supplier ids are copied back and the grid is resized if the number
 * of lines changed. The folio flag is shared by reference with the controller, so handlers can see
 * it while a check is writing.
 */
#include "editor/ui/ValidationController.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "editor/DocumentValidation.h"
#include "editor/ValidationView.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/DocumentKinds.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace editor {

ValidationController::ValidationController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

namespace {

// Adapter between the checks and the panel. It holds references to the panel, the state and the
// controller's flag, so it must not outlive the ValidData call that creates it on the stack.
class PanelValidationView : public ValidationView {
public:
    // settingFolioPrefix: the controller's flag, raised while the checks pick a folio series.
    PanelValidationView(EditorPanel& panel, EditorState& state, EditorCalls& calls, bool& settingFolioPrefix)
        : p_(panel), s_(state), c_(calls), settingFolioPrefix_(settingFolioPrefix) {
        // The checks work on this copy, not on the editor's state. A new field the checks need has
        // to be copied here, and also in giveBack if their change to it must survive.
        state_.DataLoaded = panel.dataLoaded();
        state_.BusinessEntityID = state.BusinessEntityID;
        state_.SupplierID = state.SupplierID;
        state_.EmployeeID = state.EmployeeID;
        state_.DepotIDFrom = state.DepotIDFrom;
        state_.DepotIDTo = state.DepotIDTo;
        state_.FinancialEntityID = state.FinancialEntityID;
        state_.Total = state.Total;
        // Without a window there is no currency to ask the panel for, so 3 is used.
        state_.CurrencyID = panel.form() ? panel.CurrencyID() : 3;
    }
    // The editor takes back what the checks changed of its state.
    void giveBack() {
        // Only these two ids travel back; whatever the checks do to the other copied fields is
        // dropped with the view.
        s_.BusinessEntityID = state_.BusinessEntityID;
        s_.SupplierID = state_.SupplierID;
        settingFolioPrefix_ = false;
    }

    // Reads the window's members afresh on each call. The windowId reads give 0 for a missing
    // window, but the others go straight to the member, so a window must exist; ValidData returns
    // early when there is none.
    ValidationWindow window() override {
        const rt::ObjectRef& f = p_.form();
        ValidationWindow w;
        w.DocRecipient = windowId(f, "DocRecipient");
        w.ID = windowId(f, "ID");
        w.ModuleID = windowId(f, "ModuleID");
        w.DocumentTypeID = windowId(f, "DocumentTypeID");
        w.BusinessEntityID = windowId(f, "BusinessEntityID");
        w.CurrencyID = windowId(f, "CurrencyID");
        w.SourceDocumentID = windowId(f, "SourceDocumentID");
        w.VerifyCreditLimit = rt::CBool(engine::getValue(windowMember(f, "VerifyCreditLimit")));
        w.CreditLimitCoef = engine::toNumber(windowMember(f, "CreditLimitCoef"));
        w.CreditLimitValidationID = windowId(f, "CreditLimitValidationID");
        w.OverdueSalesValidation = windowId(f, "OverdueSalesValidation");
        w.UseLot = rt::CBool(engine::getValue(windowMember(f, "UseLot")));
        w.UseSerialNumber = rt::CBool(engine::getValue(windowMember(f, "UseSerialNumber")));
        w.UseProductImport = rt::CBool(engine::getValue(windowMember(f, "UseProductImport")));
        w.CFDIEnabled = document::moduleState().CFDIEnabled;
        // Needs all three conditions: stamping enabled, a customer document, and a document type
        // that counts as CFD. A supplier document gives false even with CFDIEnabled on.
        w.StampsCFDi = w.CFDIEnabled && w.DocRecipient == model::Recipient::Customer &&
                       document::IsCFDDocumentType(w.DocumentTypeID);
        w.CFDIAnexo20 = engine::textOf(windowMember(f, "CFDIAnexo20"));
        return w;
    }
    ValidationEditorState& state() override { return state_; }
    std::string moduleParameter(const std::string& key) override {
        return document::GetModuleParameterValue(key, rt::Variant(p_.form()));
    }

    // Tests isHidden rather than isVisible, so a control that was not itself hidden still counts
    // as visible when its parent is not on screen, as on a tab page that is not selected.
    bool visible(const std::string& name) override { return !widget(name)->isHidden(); }
    bool enabled(const std::string& name) override { return widget(name)->isEnabled(); }
    // The text source depends on the widget type, tried in turn: list, single line, multi-line.
    // Other types raise an error rather than reading as blank.
    std::string text(const std::string& name) override {
        QWidget* w = widget(name);
        if (auto* c = qobject_cast<ui::ItemDataCombo*>(w)) return c->Text().toStdString();
        if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText().toStdString();
        rt::raise(rt::err::MemberNotSupported, "El control " + name + " no tiene texto.");
    }
    void setText(const std::string& name, const std::string& text) override {
        QWidget* w = widget(name);
        // The flag must be up before the text changes, because the combo's handler may run during
        // setText. It takes the checks' own value, so a write they did not mark leaves it down.
        if (name == "cboFolioPrefix") settingFolioPrefix_ = state_.SettingFolioPrefix;
        if (auto* c = qobject_cast<ui::ItemDataCombo*>(w))
            c->setText(QString::fromStdString(text));
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(QString::fromStdString(text));
        else
            rt::raise(rt::err::MemberNotSupported, "El control " + name + " no tiene texto.");
        // Lowered right after the write, so later changes by the user are handled normally.
        settingFolioPrefix_ = false;
    }
    void focus(const std::string& name) override { widget(name)->setFocus(); }
    bool checked(const std::string& name) override {
        auto* c = qobject_cast<QCheckBox*>(widget(name));
        if (!c) rt::raise(rt::err::MemberNotSupported, "El control " + name + " no es una casilla.");
        return c->isChecked();
    }
    rt::Variant date(const std::string& name) override {
        auto* d = qobject_cast<ui::NullableDateTimeEdit*>(widget(name));
        if (!d) rt::raise(rt::err::MemberNotSupported, "El control " + name + " no es una fecha.");
        return d->Value();
    }
    bool hasSelection(const std::string& name) override { return combo(name)->ListIndex() >= 0; }
    std::int32_t selectedID(const std::string& name) override {
        ui::ItemDataCombo* c = combo(name);
        // No selection gives 0, which looks the same as an entry whose item data is 0;
        // hasSelection tells the two apart.
        return c->ListIndex() < 0 ? 0 : c->ItemData(c->ListIndex());
    }
    std::vector<std::string> entries(const std::string& name) override {
        ui::ItemDataCombo* c = combo(name);
        std::vector<std::string> texts;
        for (int i = 0; i < c->ListCount(); ++i) texts.push_back(c->List(i).toStdString());
        return texts;
    }
    void select(const std::string& name, int index) override { combo(name)->setListIndex(index); }
    int addEntry(const std::string& name, const std::string& text, std::int32_t itemData) override {
        ui::ItemDataCombo* c = combo(name);
        c->AddItem(QString::fromStdString(text), itemData, -1);
        // The new entry is selected and its index returned, both taken from the count after
        // adding: with three entries before, the count becomes 4 and the index is 3.
        c->setListIndex(c->ListCount() - 1);
        return c->ListCount() - 1;
    }
    void setItemData(const std::string& name, int index, std::int32_t itemData) override {
        combo(name)->setItemData(index, itemData);
    }
    std::vector<std::string> combos() override {
        std::vector<std::string> names;
        // Walks the names of all the panel's controls and keeps those whose widget is a list, in
        // the order the panel gives them.
        for (const std::string& name : p_.controls().names())
            if (qobject_cast<ui::ItemDataCombo*>(p_.control(QString::fromStdString(name)))) names.push_back(name);
        return names;
    }
    bool listStyle(const std::string& name) override { return combo(name)->style() == ui::ItemDataCombo::DropDownList; }
    void selectByText(const std::string& name) override { ui::SetComboItemValueBasedOnText(combo(name)); }
    void refreshGrid() override {
        ui::UnboundGrid& g = p_.grid();
        // Redraw is off while the rows are refreshed, so the grid paints once at the end instead
        // of during each step.
        g.setRedraw(false);
        ui::RefreshGrid(&g);
        g.setRedraw(true);
    }

    model::clsDocumentItems& lines() override { return p_.items().DocumentItems(); }
    std::shared_ptr<logistics::clsLots> lots() override { return p_.items().Lots; }
    std::shared_ptr<logistics::clsSerialNumbers> serialNumbers() override { return p_.items().SerialNumbers; }
    // The price comes from the last calculator run, matched by line key. Both a missing calculator
    // and an unknown key give 0, so the caller cannot tell them from a price of 0.
    double discountedUnitPrice(const std::string& lineKey) override {
        if (!s_.Calculator) return 0;
        for (const auto& item : s_.Calculator->Items())
            if (item->Key == lineKey) return item->DiscountedUnitPrice;
        return 0;
    }
    // The balance of type 43 (LotsSerialsController).
    bool validateBalancePerProduct() override { return c_.ValidateBalancePerProduct(); }
    rt::Variant folioService() override { return rt::Variant(document::folioService()); }

private:
    // Single point where names become widgets. It raises for an unknown name, which is why the
    // callers use the result without testing for null.
    QWidget* widget(const std::string& name) {
        const QString key = QString::fromStdString(name);
        if (!p_.hasControl(key)) rt::raise(rt::err::SubscriptOutOfRange, "El editor no tiene el control " + name + ".");
        return p_.control(key);
    }
    // Adds the type check to widget(), so the list methods above can rely on a real combo.
    ui::ItemDataCombo* combo(const std::string& name) {
        auto* c = qobject_cast<ui::ItemDataCombo*>(widget(name));
        if (!c) rt::raise(rt::err::MemberNotSupported, "El control " + name + " no es una lista.");
        return c;
    }

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    bool& settingFolioPrefix_;
    ValidationEditorState state_;
};

}  // namespace

bool ValidationController::ValidData() {
    if (s_.ReadFailed) return false;
    // Holding the shared pointer keeps the engine alive for the whole call, since
    // DocumentValidation receives it only by reference.
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    // With no engine or window the checks cannot run. The answer is then true only if no data is
    // loaded; a loaded document is refused.
    if (!eng || !p_.form()) return !p_.dataLoaded();
    // The lines as the user left them: typing still open in the grid is taken first.
    c_.finishLineTyping();
    // Built after the typing is closed, because its constructor copies the total and the ids at
    // that moment.
    PanelValidationView view(p_, s_, c_, SettingFolioPrefix);
    const int linesBefore = p_.items().count();
    DocumentValidation validation(view, *eng);
    const bool valid = validation.ValidData();
    view.giveBack();
    // Lines the checks added (zone charges) reach the grid.
    if (p_.items().count() != linesBefore) {
        // The grid's own row count is set before the refresh, so the refresh covers the added
        // rows. An unchanged count skips this step, even if line contents changed.
        p_.grid().setItemCount(p_.items().count());
        ui::RefreshGrid(&p_.grid());
    }
    return valid;
}

void ValidationController::prepareValidationControls() {
    // Once this has run, listStyle answers false for these two combos, since their style is no
    // longer DropDownList.
    for (const char* name : {"cboFolioPrefix", "cboProject"})
        p_.ctl<ui::ItemDataCombo>(QString::fromUtf8(name)).setStyle(ui::ItemDataCombo::Editable);
}

}  // namespace editor
