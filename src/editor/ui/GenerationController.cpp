/*
 * Hands the open document to the quotation plug-in and, during a save, to the generation routines
 * that make further documents from it. SaveStarting has to come first: it clears what an earlier
 * save left and may ask for the load date that CreateLoadFromGoodItems reads later. Texts that
 * arise in the steps between are queued in generationMessages_, and showGenerationMessages or
 * dropGenerationState ends the round by emptying both the queue and the date. The steps that take
 * the panel's engine raise ObjectVariableNotSet when there is none, so a save cannot pass as
 * complete without its document.
 */
#include "editor/ui/GenerationController.h"

#include <QApplication>
#include <QWidget>
#include <unordered_set>

#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/frmGetLoadDate.h"
#include "generation/CreateDocQuotation.h"
#include "generation/CreateLoadFromGoodItems.h"
#include "generation/CreateProductionFromQuotation.h"
#include "generation/CreateTransferToCuarentineBasedOnDamaged.h"
#include "generation/RunCreateQuotationProducts.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "host/WindowServices.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

GenerationController::GenerationController(EditorPanel& panel, EditorCalls& calls) : p_(panel), c_(calls) {}

namespace {

constexpr const char* kGenerationTitle = "Documento";

// The comparison ignores case, so "bueno" counts too. SaveStarting looks for the same word in its
// SQL.
bool isGood(const rt::Variant& status) { return rt::iequals(engine::textOf(status), "BUENO"); }

}  // namespace

// ---- Quotation plug-in ----------------------------------------------------------------------------

void GenerationController::CreateDocQuotation(const std::string& FunctionName) {
    // The hand-over below passes the party's id, so without a selected party the user is told, the
    // focus goes to the combo and no plug-in is created.
    if (!c_.BusinessEntitySelected()) {
        ui::showInfo("Tiene que seleccionar un cliente", kGenerationTitle);
        p_.control(QStringLiteral("cboBusinessEntity"))->setFocus();
        return;
    }
    const auto function = generation::quotationFunction(FunctionName);
    if (!function) return;  // the command refused such a value already
    const rt::ObjectRef plugin = document::CreateQuotationPlugin(function->Library);
    generation::QuotationEditor lists;
    lists.engineObject = document::engineObject();
    lists.window = rt::Variant(p_.form());
    lists.BusinessEntityID = engine::toId(editor::windowMember(p_.form(), "BusinessEntityID"));
    auto* depot = &p_.ctl<ui::ItemDataCombo>(QStringLiteral("cboDepot"));
    // A combo with nothing chosen has a ListIndex below 0. DepotID is then 0 and the item data is
    // not read.
    lists.DepotID =
        depot->ListIndex() >= 0 ? engine::toId(engine::getValue(rt::Variant(p_.comboItemData("cboDepot")))) : 0;
    lists.ModuleID = engine::toId(editor::windowMember(p_.form(), "ModuleID"));
    lists.items = p_.items().sharedItems();
    lists.removed = p_.items().sharedDeleted();
    // The generation code can replace the line list and the removed-line list with other objects.
    // These callbacks put the new ones into the editor's binding, so that the grid and the save
    // work on them.
    lists.setItems = [this](std::shared_ptr<model::clsDocumentItems> l) { p_.items().setItems(std::move(l)); };
    lists.setRemoved = [this](std::shared_ptr<model::clsDocumentItems> l) { p_.items().setDeleted(std::move(l)); };
    generation::CreateDocQuotation(plugin, function->Function, lists);
    // The plug-in may have changed the number of lines, so the grid gets the new count before it
    // is redrawn. The totals come last, from the lines as they now stand.
    p_.grid().setItemCount(p_.items().count());
    ui::RefreshGrid(&p_.grid());
    c_.UpdateTotal(true);
}

void GenerationController::RunCreateQuotationProducts() {
    const auto function = generation::quotationFunction(
        document::GetModuleParameterValue("CreateDocQuotationDLLFunction", rt::Variant(p_.form())));
    if (!function) return;
    // A plug-in that is not installed does not undo the save: the text is queued for later and the
    // step returns without raising, so the transaction goes on.
    if (!document::QuotationPluginInstalled(function->Library)) {
        generationMessages_.push_back("El cotizador \"" + function->Library +
                                      "\" no está instalado, revise los parámetros del módulo. El documento se guardó "
                                      "sin ejecutar el cotizador.");
        return;
    }
    generation::RunCreateQuotationProducts(document::CreateQuotationPlugin(function->Library), document::engineObject(),
                                           engine::toId(editor::windowMember(p_.form(), "ModuleID")),
                                           windowId(p_.form(), "ID"));
}

// ---- Documents made by the save -------------------------------------------------------------------

void GenerationController::CreateTransferToCuarentineBasedOnDamaged() {
    // The local pointer keeps the engine alive until the routine returns, as the routine gets a
    // plain reference.
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "CreateTransferToCuarentineBasedOnDamaged");
    generation::CreateTransferToCuarentineBasedOnDamaged(*eng, windowId(p_.form(), "ID"));
}

void GenerationController::CreateProductionFromQuotation(std::int32_t DocumentID, std::int32_t DestinationDocumentID) {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "CreateProductionFromQuotation");
    const std::string message =
        generation::CreateProductionFromQuotation(*eng, DocumentID, DestinationDocumentID, document::folioService());
    if (!message.empty()) generationMessages_.push_back(message);
}

void GenerationController::CreateLoadFromGoodItems(std::int32_t SourceDocumentID) {
    if (!loadDate_) return;  // not asked before the save, or cancelled
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet, {}, "CreateLoadFromGoodItems");
    const std::string message = generation::CreateLoadFromGoodItems(*eng, SourceDocumentID, *loadDate_);
    if (!message.empty()) generationMessages_.push_back(message);
}

// The load date is asked when the load step will run: the installation makes load documents, no
// document names this one as its source (nor will the quarantine transfer this save makes), and
// the editor holds good lines.
void GenerationController::SaveStarting() {
    // A date from an earlier save must not reach this one. The early returns below leave loadDate_
    // empty, and that is what makes CreateLoadFromGoodItems do nothing.
    dropGenerationState();
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form() || eng->GetDefaultValue("TransportAutomaticLoadBasedonUnload") != "1") return;
    const std::int32_t id = windowId(p_.form(), "ID");
    const rt::Variant allowEdit = editor::windowMember(p_.form(), "AllowEdit");
    // Applies to a stored document (id above 0) whose AllowEdit holds a false value. An empty
    // AllowEdit does not stop the question, which is why it is tested before CBool.
    if (id > 0 && !allowEdit.isEmpty() && !rt::CBool(allowEdit)) return;  // the save writes nothing
    if (!generation::NamedAsSourceByNone(eng->db(), id)) return;
    bool good = false, damaged = false;
    // Ids of the stored lines the editor still holds. A line removed in the editor but not yet in
    // the database is missing here, and so cannot count as good in the check of the stored rows
    // below. New lines have no id above 0 and are left out.
    std::unordered_set<std::int32_t> kept;
    for (const auto& line : p_.items().DocumentItems()) {
        good = good || isGood(line->Value(rt::Variant("ProductStatus")));
        damaged = damaged || line->Damaged > 0;
        if (line->DocumentItemID > 0) kept.insert(line->DocumentItemID);
    }
    const bool quarantine = engine::toId(rt::Variant(document::GetModuleParameterValue(
                                "CreateTransferToCuarentineBasedOnDamaged", rt::Variant(p_.form())))) == 1;
    if (quarantine && damaged) return;  // the transfer will name this document as its source
    if (!good && id > 0) {
        // Stored lines may carry the status while the editor's lines do not know the column.
        engine::DataLayer& db = eng->db();
        const engine::RecordsetRef rs = db.GetRecordset(
            "SELECT DocumentItemID FROM docDocumentItem WHERE DocumentID=? AND ProductStatus='BUENO' AND "
            "DeletedOn Is Null",
            {rt::Variant(id)});
        engine::requireOpen(db, rs);
        // With stored good rows 11 and 12 and only 12 still in the editor, row 11 leaves good
        // false and row 12 sets it, which ends the loop.
        for (; !good && !rs->eof(); rs->MoveNext()) good = kept.count(engine::toId(rs->value(0))) > 0;
        db.Dispose(rs);
    }
    if (!good) return;
    frmGetLoadDate dialog;
    dialog.init();
    dialog.exec();
    // A cancelled dialog leaves loadDate_ empty: the save itself goes on and just makes no load
    // document.
    if (!dialog.Cancelled) loadDate_ = dialog.value();
}

void GenerationController::showGenerationMessages() {
    // The queue is taken over and cleared before the first text is shown, so a call that arrives
    // while a message is on screen cannot show it a second time.
    const std::vector<std::string> messages = std::move(generationMessages_);
    dropGenerationState();
    for (const std::string& message : messages) ui::showInfo(message, kGenerationTitle);
}

void GenerationController::dropGenerationState() {
    loadDate_.reset();
    generationMessages_.clear();
}

}  // namespace editor
