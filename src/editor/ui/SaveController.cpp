// The editor's SaveData over its widgets (the save view DocumentSave writes through) and what a
// rolled-back save puts back.
#include "editor/ui/SaveController.h"

#include <QCheckBox>
#include <QLineEdit>

#include "editor/DocumentSave.h"
#include "editor/SaveView.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/CostRecalculation.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/TotalsCalculator.h"
#include "model/clsAddendaValor.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItems.h"
#include "model/services/CounterpartService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace editor {

// Lets DocumentSave work with names and plain values while the widgets, the window's members and
// the editor's state stay behind this adapter. SaveData creates it on the stack for a single save;
// it holds references to the panel, state and calls, so it must not outlive them.
class PanelSaveView : public SaveView {
public:
    // The steps of the save each controller owns, as the panel gathers them.
    PanelSaveView(EditorPanel& panel, EditorState& state, EditorCalls& calls)
        : p_(panel), s_(state), c_(calls), steps_(calls.saveSteps()) {}

    // The editor:: prefix is needed: inside the class the plain name finds this method, not the
    // free function.
    rt::Variant windowMember(const std::string& name) override { return editor::windowMember(p_.form(), name.c_str()); }
    void setWindowMember(const std::string& name, const rt::Variant& value) override {
        editor::setWindowMember(p_.form(), name.c_str(), value);
    }
    std::string moduleParameter(const std::string& key) override {
        return document::GetModuleParameterValue(key, rt::Variant(p_.form()));
    }
    std::string text(const std::string& name) override { return p_.widgetText(name.c_str()).toStdString(); }
    void setText(const std::string& name, const std::string& text) override {
        p_.setWidgetText(name.c_str(), QString::fromStdString(text));
    }
    bool checked(const std::string& name) override {
        auto* c = &p_.ctl<QCheckBox>(QString::fromStdString(name));
        return c->isChecked();
    }
    // A combo without a choice reports a negative index; the first entry, index 0, counts as a
    // selection.
    bool hasSelection(const std::string& name) override {
        auto* c = combo(name);
        return c && c->ListIndex() >= 0;
    }
    std::int32_t selectedID(const std::string& name) override { return p_.comboItemData(name.c_str()); }
    // The typed text of a CFDi 3.3 field matched with its entries (CfdiHeaderController).
    bool syncFromText(const std::string& name) override {
        // A name outside these three has no typed text to match and answers true.
        if (name == "cboPaymentCondition") return c_.SyncPaymentConditionFromText();
        if (name == "cboFormaDePago") return c_.SyncFormaDePagoFromText();
        if (name == "cboUsoCFDIReceptor") return c_.SyncUsoCFDIFromText();
        return true;
    }
    void refreshGrids() override {
        for (const char* name : {"jgdItems", "jgdItemsHorasExtra", "jgdItemsIncapacidades"})
            ui::RefreshGrid(p_.control(QString::fromUtf8(name)));
    }
    void updateTotal() override { c_.UpdateTotal(true); }
    // A copy of the figures as they stand at the call. Later changes to the state do not reach it,
    // so updateTotal has to come first when the totals may be stale.
    SaveFigures figures() override {
        SaveFigures f;
        f.SubTotal = s_.SubTotal;
        f.TotalTax = s_.TotalTax;
        f.TotalRetention = s_.TotalRetention;
        f.TotalDiscount = s_.TotalDiscount;
        f.TotalCost = s_.TotalCost;
        f.Total = s_.Total;
        // With the payment parameter at 0 the paid amount and its status are left at the defaults
        // of SaveFigures, whatever the state holds.
        if (p_.paymentParameter() != 0) {
            f.Paid = s_.Paid;
            f.StatusPaid = s_.StatusPaid;
        }
        f.PayrollDiscountTotal = s_.PayrollDiscountTotal;
        f.PayrollRetentionTotal = s_.PayrollRetentionTotal;
        f.DiscountGlobalPerc = s_.DiscountGlobalPerc;
        f.StatusDelivered = s_.StatusDelivered;
        f.DepotIDFrom = s_.DepotIDFrom;
        f.DepotIDTo = s_.DepotIDTo;
        f.CurrencyID = p_.CurrencyID();
        f.DeliverToAddressID = s_.DeliverToAddressID;
        return f;
    }
    // This id and the source id below are changed in the live state during the save. SaveData has
    // noted the earlier values, and SaveRolledBack puts them back.
    void setDeliverToAddressID(std::int32_t id) override { s_.DeliverToAddressID = id; }
    void setOwnSourceDocumentID(std::int32_t id) override { s_.SourceDocumentID = id; }
    std::string cadena() override { return c_.cadena(); }
    // The text of cadena() as it was when the snapshot was last taken; SaveCommitted renews it
    // after a save that wrote something.
    std::string storedCadena() override { return p_.panel().snapshot(); }
    void markChanged() override { c_.DataHasChanged(); }
    void bindControls(engine::Recordset& row) override { ui::SaveDataUC(&p_.panel(), ui::RowAccess(row)); }
    model::clsDocumentItems& lines() override { return p_.items().DocumentItems(); }
    model::clsDocumentItems& removedLines() override { return p_.items().DocumentItemsDelete(); }
    std::shared_ptr<model::TotalsCalculator> calculator() override { return s_.Calculator; }
    // The addenda of the document, held by the window; lineAddenda below gives the editor's own
    // list. A member that is no object, is Nothing or is of another class gives an empty pointer,
    // so callers must test the result.
    std::shared_ptr<model::clsAddendaValores> documentAddenda() override {
        const rt::Variant v = windowMember("AddendaValores");
        if (!v.isObject() || v.isNothing()) return {};
        return std::dynamic_pointer_cast<model::clsAddendaValores>(v.obj());
    }
    std::shared_ptr<model::clsAddendaValores> lineAddenda() override { return s_.AddendaValores; }
    rt::Variant folioService() override { return rt::Variant(document::folioService()); }
    bool usesProductImport() override { return rt::CBool(engine::getValue(windowMember("UseProductImport"))); }
    SaveSteps& steps() override { return steps_; }
    bool documentLocked() override { return s_.DocumentLocked; }
    // The checks run from left to right and stop at the first that fails: with CFDI switched off,
    // neither window member is read.
    bool stampsCFDi() override {
        return document::moduleState().CFDIEnabled &&
               document::IsCFDDocumentType(rt::CLng(engine::getValue(windowMember("DocumentTypeID")))) &&
               rt::CLng(engine::getValue(windowMember("DocRecipient"))) == engine::docRecipient::kCustomer;
    }

private:
    ui::ItemDataCombo* combo(const std::string& name) {
        return &p_.ctl<ui::ItemDataCombo>(QString::fromStdString(name));
    }

    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    SaveSteps steps_;
};

// What a save changes in the editor's memory, put back when the window rolls the save back.
struct SaveController::SaveRestore {
    model::clsDocumentItems::LinesState lines;
    QString folio;
    std::int32_t deliverTo = 0;
    std::int32_t source = 0;
    // Kept as a Variant, apart from the editor's own source id, so that the window's member gets
    // back exactly the value it had.
    rt::Variant windowSource;
    // The ids in the order of the editor's addenda list; the position is the only link between an
    // id and its value.
    std::vector<std::int32_t> addendaIDs;
};

SaveController::SaveController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}
SaveController::~SaveController() = default;

// Notes the present state, then lets DocumentSave write through the view. An exception passes to
// the caller with the noted state still in place, ready for SaveRolledBack.
void SaveController::SaveData() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) rt::raise(rt::err::ObjectVariableNotSet, {}, "SaveData");
    auto restore = std::make_shared<SaveRestore>();
    restore->lines = p_.items().DocumentItems().saveState();
    restore->folio = p_.widgetText("txtFolio");
    restore->deliverTo = s_.DeliverToAddressID;
    restore->source = s_.SourceDocumentID;
    restore->windowSource = windowMember(p_.form(), "SourceDocumentID");
    if (s_.AddendaValores)
        for (const auto& value : *s_.AddendaValores) restore->addendaIDs.push_back(value->ID);
    // Stored before the writing starts; set any later, a save that raises halfway would leave the
    // rollback with nothing to put back.
    saveRestore_ = restore;
    c_.keepTrackingForRollback();
    PanelSaveView view(p_, s_, c_);
    if (!DocumentSave(view, *eng).SaveData()) saveRestore_.reset();  // nothing written
}

void SaveController::SaveStarting() { c_.generationSaveStarting(); }

// The payroll object and the generation messages are served after each commit, but the new
// snapshot and the lot message only follow a save that wrote the document.
void SaveController::SaveCommitted() {
    c_.showGenerationMessages();
    if (costsRecalculated_) {
        // Cleared before the report, so that a report that fails is not repeated at the next
        // commit. The failure is shown and the remaining steps still run, as the data is already
        // committed.
        costsRecalculated_ = false;
        try {
            model::ReportRecalculatedCosts();
        } catch (const std::exception& e) {
            model::showFailure("RecalcularCostos", e);
        }
    }
    p_.payroll().SaveCommitted();
    if (!saveRestore_) return;
    saveRestore_.reset();
    p_.panel().setSnapshot(c_.cadena());
    c_.tellLotShortfall();
}

// The costs flag is dropped without a message, since the recomputed costs were rolled back too.
void SaveController::SaveRolledBack() {
    c_.dropGenerationState();
    costsRecalculated_ = false;
    p_.payroll().SaveRolledBack();
    if (!saveRestore_) return;
    // Moving the pointer out leaves saveRestore_ empty, so a second rollback call does not restore
    // the same state again.
    const std::shared_ptr<SaveRestore> r = std::move(saveRestore_);
    c_.restoreTrackingAfterRollback();
    p_.items().DocumentItems().restoreState(r->lines);
    p_.setWidgetText("txtFolio", r->folio);
    s_.DeliverToAddressID = r->deliverTo;
    s_.SourceDocumentID = r->source;
    setWindowMember(p_.form(), "SourceDocumentID", r->windowSource);
    if (s_.AddendaValores) {
        std::size_t i = 0;
        // Ids go back by position. If 3 ids were noted and the list now has 5 values, the first 3
        // get their ids back and the last 2 keep what they have.
        for (const auto& value : *s_.AddendaValores)
            if (i < r->addendaIDs.size()) value->ID = r->addendaIDs[i++];
    }
}

}  // namespace editor
