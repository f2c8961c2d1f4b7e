#include "host/ExecuteFunction.h"
#include "host/OwnChangesScope.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/CommandActions.h"
#include "host/CommandDispatchService.h"
#include "host/CommandTable.h"
#include "host/HostHooks.h"
#include "host/MemberProbeService.h"
#include "host/ModuleState.h"
#include "host/PanelProtocol.h"
#include "host/ToolRegistry.h"
#include "host/frmMain.h"
#include "model/EngineAccess.h"
#include "model/SatCancellationState.h"
#include "model/Services.h"
#include "model/clsAddendaValores.h"
#include "model/services/AddendaService.h"
#include "model/services/CancellationService.h"
#include "model/services/CashFlowService.h"
#include "model/services/DocumentPaymentsService.h"
#include "model/services/StampingService.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace document {

namespace {

// The command names in lower case, in table order.
const std::vector<std::string>& lowerCaseNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const CommandEntry& e : commandTable()) v.push_back(rt::LCase(e.name));
        return v;
    }();
    return names;
}

class HostCommandDispatcher final : public CommandDispatchService {
public:
    void ExecuteFunction(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t ModuleID) override {
        document::ExecuteFunction(form, FunctionName, ModuleID);
    }
};

}  // namespace

void ExecuteFunction(const rt::ObjectRef& form, const std::string& FunctionName, std::int32_t& ModuleID) {
    const std::string wanted = rt::LCase(FunctionName);
    const auto& names = lowerCaseNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != wanted) continue;
        CommandCall call{form, ModuleID, commandTable()[i]};
        // What a window's own command writes is no change by someone else; its saves check the
        // record and take its new version themselves.
        const bool saves = wanted == "save" || wanted == "saveandclose" || wanted == "saveandnew";
        OwnChangesScope own(form && !saves ? form : nullptr);
        try {
            commandTable()[i].action(call);
        } catch (const commands::NotAvailableYet&) {
            tellNotAvailable();
        }
        return;
    }
}

bool CommandAvailableWithoutWindow(const std::string& FunctionName) {
    const std::string wanted = rt::LCase(FunctionName);
    const auto& names = lowerCaseNames();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != wanted) continue;
        const CommandEntry& entry = commandTable()[i];
        if (entry.window == WindowUse::Yes) return false;
        return !entry.needs || entry.needs(entry);
    }
    return false;
}

void ClearFormData(const rt::Variant& form) {
    moduleState().MustRefreshList = 0;
    rt::letProperty(form, "ID", rt::Variant(std::int32_t{0}));
    auto* host = form.isObject() ? dynamic_cast<PanelHost*>(form.obj().get()) : nullptr;
    if (!host) rt::raise(rt::err::TypeMismatch);
    for (const WindowPanel& p : windowPanels()) {
        const rt::ObjectRef panel = host->panelNamed(p.name);
        if (panel && rt::CBool(rt::getProperty(rt::Variant(panel), "DataLoaded")))
            rt::callMethod(rt::Variant(panel), "ClearData");
    }
    rt::callMethod(engineObject(), "ShowPanel", {form, rt::Variant(GetGeneralPanelName(form))});
}

void installCommandDispatcher() { services().set<CommandDispatchService>(std::make_shared<HostCommandDispatcher>()); }

std::string LibraryVersionText() {
    return std::to_string(DOCUMENT_VERSION_MAJOR) + "." + std::to_string(DOCUMENT_VERSION_MINOR) + "." +
           std::to_string(DOCUMENT_VERSION_REVISION);
}

bool offersMember(const rt::ObjectRef& object, std::string_view member) {
    if (!object) return false;
    if (MemberProbeService* probe = services().get<MemberProbeService>()) {
        if (std::optional<bool> answer = probe->AnswersMember(object, member)) return *answer;
    }
    const rt::MemberTable& table = object->memberTable();
    return table.find(member, rt::CallKind::Method) || table.find(member, rt::CallKind::Get);
}

// ---- Helpers of the actions ------------------------------------------------------------------------

namespace commands {

namespace {

engine::DataLayer& db() { return engineDataLayer(); }

std::int32_t currentUserID() { return rt::CLng(rt::getProperty(engineObject(), "UserID")); }

// The engine's TriggerCorvaneForm(window, frmCorvane by reference).
void triggerCorvaneForm(frmMain& w) {
    rt::Args args{w.self(), rt::Variant(w.frmCorvane)};
    rt::callMethod(engineObject(), "TriggerCorvaneForm", args);
    w.frmCorvane = args[1].isObject() ? args[1].obj() : nullptr;
}

void closeWindow(frmMain& w) {
    if (frmMainView* view = w.view()) view->close();
}

// Hides the window and lets pending events run once, before a save that may take a while. When
// the step after it fails the window is shown again, so that it is not left hidden with the
// user's data in it.
class HiddenWhileSaving {
public:
    explicit HiddenWhileSaving(frmMain& w) : w_(w) {
        if (frmMainView* view = w_.view()) {
            view->setVisible(false);
            view->processEvents();
        }
    }
    ~HiddenWhileSaving() {
        if (!done_ && w_.isLoaded())
            if (frmMainView* view = w_.view()) view->setVisible(true);
    }
    void keepHidden() { done_ = true; }

private:
    frmMain& w_;
    bool done_ = false;
};

// Financial records are kept in docFinancialOperation: the window's table and key are swapped
// for the engine's operation and set back afterwards, whatever happens.
class FinancialTableSwap {
public:
    explicit FinancialTableSwap(frmMain& w) : w_(w), active_(w.ID > 0 && w.FinancialDoc) {
        if (!active_) return;
        table_ = w_.TableName;
        key_ = w_.PrimaryKey;
        w_.TableName = "docFinancialOperation";
        w_.PrimaryKey = "FinancialOperationID";
    }
    ~FinancialTableSwap() {
        if (!active_) return;
        w_.TableName = table_;
        w_.PrimaryKey = key_;
    }
    bool active() const noexcept { return active_; }

private:
    frmMain& w_;
    bool active_;
    std::string table_, key_;
};

// The loaded panels of the window: controls whose name begins with "uc" and whose DataLoaded is
// True, in the window's control order.
template <class F>
void forEachLoadedPanel(frmMain& w, F&& f) {
    for (const WindowPanel& p : windowPanels()) {
        const rt::ObjectRef panel = w.panelNamed(p.name);
        if (!panel) continue;
        if (!rt::CBool(rt::getProperty(rt::Variant(panel), "DataLoaded"))) continue;
        f(rt::Variant(panel));
    }
}

// The same walk for the label editor, whose statements are each passed over when they fail.
template <class F>
void forEachLoadedPanelSkippingErrors(const rt::ObjectRef& form, F&& f) {
    try {
        frmMain& w = windowOf(form);
        for (const WindowPanel& p : windowPanels()) {
            try {
                const rt::ObjectRef panel = w.panelNamed(p.name);
                if (panel && rt::CBool(rt::getProperty(rt::Variant(panel), "DataLoaded"))) f(rt::Variant(panel));
            } catch (const std::exception&) {
            }
        }
    } catch (const std::exception&) {
    }
}

void call(const rt::ObjectRef& object, const char* member, std::initializer_list<rt::Variant> args = {}) {
    rt::callMethod(rt::Variant(object), member, args);
}

// The window's addenda values, created for its record with the engine and loaded when it has
// none. The class is not creatable from outside the library, so it is made here.
rt::Variant addendaValues(frmMain& w) {
    if (w.AddendaValores.isObject() && !w.AddendaValores.isNothing()) return w.AddendaValores;
    auto values = std::make_shared<model::clsAddendaValores>();
    values->Baltrum = engineObject();
    values->Load(2, w.ID);
    w.AddendaValores = rt::Variant(rt::ObjectRef(values));
    return w.AddendaValores;
}

}  // namespace

frmMain& windowOf(const rt::ObjectRef& form) {
    if (!form) rt::raise(rt::err::ObjectVariableNotSet);
    auto* w = dynamic_cast<frmMain*>(form.get());
    if (!w) rt::raise(rt::err::TypeMismatch);
    return *w;
}

rt::Variant windowValue(const rt::ObjectRef& form) { return form ? rt::Variant(form) : rt::Variant::nothing(); }

rt::ObjectRef requirePanel(frmMain& window, std::string_view panel, std::initializer_list<std::string_view> members) {
    rt::ObjectRef p = window.panelNamed(panel);
    if (!p) throw NotAvailableYet{};
    for (std::string_view m : members)
        if (!offersMember(p, m)) throw NotAvailableYet{};
    return p;
}

void openPanel(const rt::ObjectRef& form, const char* panel, bool setPanelOpened) {
    frmMain& w = windowOf(form);
    // A panel the window does not carry is shown by the engine when a factory offers it.
    if (!ui::outsidePanelRegistered(panel)) requirePanel(w, panel);
    engineCall("ShowPanel", {w.self(), rt::Variant(panel)});
    if (setPanelOpened) w.PanelOpened = panel;
}

void editor(const rt::ObjectRef& form, const char* member, std::initializer_list<rt::Variant> args) {
    frmMain& w = windowOf(form);
    call(requirePanel(w, "ucGeneral", {member}), member, args);
}

void panelMember(const rt::ObjectRef& form, const char* panel, const char* member) {
    frmMain& w = windowOf(form);
    call(requirePanel(w, panel, {member}), member);
}

bool saveFirst(const rt::ObjectRef& form) {
    const rt::Variant window = windowValue(form);
    if (!ValidDataAllPanels(window)) return false;
    engineCall("Save", {window});
    return true;
}

void saveFirstThenEditor(const rt::ObjectRef& form, const char* member) {
    // Without a window the validation says so and nothing is saved.
    if (form) requirePanel(windowOf(form), "ucGeneral", {member});
    if (!saveFirst(form)) return;
    editor(form, member);
}

// ---- Opening panels --------------------------------------------------------------------------------

void OpenGeneral(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const std::string name = GetGeneralPanelName(w.self());
    const rt::ObjectRef general = requirePanel(w, name);
    rt::ObjectRef editorPanel;
    if (!w.FinancialDoc) editorPanel = requirePanel(w, "ucGeneral", {"ShowMessageComissions"});
    engineCall("ShowPanel", {w.self(), rt::Variant(name)});
    if (editorPanel) {
        // The notice of missing partner commissions; a window without the partner panel has none
        // assigned there, and the notice is not given for lack of it.
        bool assigned = true;
        if (w.ComissionTypeLPS) {
            const rt::ObjectRef partners = w.panelNamed("ucCommissionPartner");
            if (partners && offersMember(partners, "ComissionAssigned"))
                assigned = rt::CBool(rt::callMethod(rt::Variant(partners), "ComissionAssigned", {rt::Variant(w.ID)}));
        }
        call(editorPanel, "ShowMessageComissions", {rt::Variant(w.ComissionTypeLPS && !assigned)});
    }
    w.PanelOpened = "ucGeneral";
}

void OpenPayments(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const rt::ObjectRef payments = requirePanel(w, "ucPayment", {"UpdateTotal"});
    engineCall("ShowPanel", {w.self(), rt::Variant("ucPayment")});
    w.PanelOpened = "ucPayment";
    call(payments, "UpdateTotal");
}

void OpenCommissions(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    openPanel(c.form, w.ComissionTypeLPS ? "ucCommissionPartner" : "ucCommission");
}

void OpenPaymentsAgenda(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    requirePanel(w, "ucGeneral", {"ShowPaymentsAgendaForm"});
    w.ShowPaymentsAgendaForm();
}

void AddNewModuleFile(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const rt::ObjectRef files = requirePanel(w, "ucModuleFiles", {"AddNewModuleFile"});
    engineCall("ShowPanel", {w.self(), rt::Variant("ucModuleFiles")});
    call(files, "AddNewModuleFile");
    w.PanelOpened = "ucModuleFiles";
}

void NewPayment(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const rt::ObjectRef payments = requirePanel(w, "ucPayment", {"NewPayment"});
    engineCall("ShowPanel", {w.self(), rt::Variant("ucPayment")});
    call(payments, "NewPayment");
    w.PanelOpened = "ucPayment";
}

// ---- Saving ------------------------------------------------------------------------------------------

bool refusedReadOnly(const rt::ObjectRef& form) { return form && windowOf(form).RefuseReadOnlySave(); }

void Save(CommandCall& c) {
    if (refusedReadOnly(c.form)) return;
    if (!saveFirst(c.form)) return;
    frmMain& w = windowOf(c.form);
    w.SetCaption();
    w.ExecuteAfterSave();
    // In that installation a save in module 158 goes straight on into the copy to an invoice.
    if (moduleState().ModuleID == 158 &&
        rt::CStr(engineCall("GetDefaultValue", {rt::Variant("Application")})) == "TALQ")
        editor(c.form, "CopyToInvoice");
}

void SaveAndClose(CommandCall& c) {
    if (refusedReadOnly(c.form)) return;
    if (!ValidDataAllPanels(windowValue(c.form))) return;
    frmMain& w = windowOf(c.form);
    HiddenWhileSaving hidden(w);
    engineCall("SaveAndClose", {w.self()});
    hidden.keepHidden();
    w.ExecuteAfterSave();
}

void SaveAndNew(CommandCall& c) {
    const char* editorMembers[] = {"ResetPicTitle", "SetBackColorControlsBasedOnCancelledStatus", "ResetMetodoDePago",
                                   "UserControls"};
    rt::ObjectRef general;
    if (c.form) {
        frmMain& w = windowOf(c.form);
        general = requirePanel(w, "ucGeneral");
        for (const char* m : editorMembers)
            if (!offersMember(general, m)) throw NotAvailableYet{};
    }
    if (refusedReadOnly(c.form)) return;
    if (!ValidDataAllPanels(windowValue(c.form))) return;
    frmMain& w = windowOf(c.form);
    const std::int32_t savedID = w.ID;
    engineCall("SaveAndNew", {w.self()});
    // The window is already cleared for the new record: the vouchers are made for the document
    // that was saved, under its id.
    if (w.ID == 0 && savedID > 0) {
        w.ID = savedID;
        try {
            w.ExecuteAfterSave();
        } catch (...) {
            w.ID = 0;
            throw;
        }
        w.ID = 0;
    } else {
        w.ExecuteAfterSave();
    }
    w.CancelledOn = rt::Variant::null();
    w.Cancelled = false;
    w.Deleted = false;
    call(general, "ResetPicTitle");
    call(general, "SetBackColorControlsBasedOnCancelledStatus");
    call(general, "ResetMetodoDePago");
    UnlockAllFields(rt::getProperty(rt::Variant(general), "UserControls"));
}

void NewItem(CommandCall&) { engineCall("NewInstanceOfThisModule"); }

void CopyToNewItem(CommandCall& c) {
    // It begins with the validation, which without a window says so and ends the command.
    if (!c.form) {
        ValidDataAllPanels(windowValue(c.form));
        return;
    }
    frmMain& w = windowOf(c.form);
    const rt::ObjectRef general = requirePanel(w, "ucGeneral",
                                               {"SetControlLockStatus", "ClearDataForDocumentCopy", "ResetPicTitle",
                                                "SetBackColorControlsBasedOnCancelledStatus", "ResetData",
                                                "RearrangeControlsFooter", "ResizeFooterHeight", "UserControl_Resize"});
    if (!ValidDataAllPanels(w.self())) return;
    // The header addenda values are stored again under the copy's id.
    const rt::Variant addenda = addendaValues(w);
    for (const rt::Variant& item : rt::enumerate(addenda)) rt::letProperty(item, "ID", rt::Variant(std::int32_t{0}));
    w.CancelledOn = rt::Variant::null();
    w.Cancelled = false;
    w.Deleted = false;
    HiddenWhileSaving hidden(w);
    engineCall("Save", {w.self()});
    w.CopyOfID = w.ID;
    w.ID = 0;
    const rt::Variant anexo = engineCall("GetDefaultValue", {rt::Variant("CFDIAnexo20")});
    w.CFDIAnexo20 = anexo.isNull() ? std::string() : rt::CStr(anexo);
    w.LockCFDData = false;
    forEachLoadedPanel(w, [](const rt::Variant& panel) {
        if (offersMember(panel.obj(), "UnlockFields")) rt::callMethod(panel, "UnlockFields");
    });
    call(general, "SetControlLockStatus");
    w.SetCaption();
    if (w.FinancialDoc) {
        // Financial windows have no general panel of their own in this library.
        const rt::ObjectRef financial = w.panelNamed("ucGeneralFinancial");
        if (financial) call(financial, "ClearDataForDocumentCopy");
    }
    call(general, "ClearDataForDocumentCopy");
    for (const char* name : {"ucPayment", "ucDocRelacionados"}) {
        const rt::ObjectRef panel = w.panelNamed(name);
        if (panel && rt::CBool(rt::getProperty(rt::Variant(panel), "DataLoaded")))
            call(panel, "ClearDataForDocumentCopy");
    }
    engineCall("UnlockAllFields");
    call(general, "ResetPicTitle");
    call(general, "SetBackColorControlsBasedOnCancelledStatus");
    call(general, "ResetData");
    hidden.keepHidden();
    if (frmMainView* view = w.view()) view->setVisible(true);
    if (w.CFDIAnexo20 == "3.3") {
        call(general, "RearrangeControlsFooter");
        call(general, "ResizeFooterHeight");
    }
    call(general, "UserControl_Resize");
    if (frmMainView* view = w.view()) view->bringToFront();
}

// ---- Deleting, cancelling and reactivating ------------------------------------------------------

namespace {

void deleteFinancialRecord(frmMain& w) {
    if (w.Deleted) return;
    FinancialTableSwap swap(w);
    // The engine's delete of an operation also removes the operation's own payment links; the
    // document-payment deletion takes document ids, so it is not handed the operation's id.
    engineCall("Delete", {w.self()});
}

void reactivateDeletedDocument(frmMain& w) {
    if (!ui::askYesNo("¿Está seguro de querer reactivar este documento?", "Reactivar documento")) return;
    const std::int32_t id = w.ID;
    const rt::Variant uuidValue = db().DLookup("CFDIFolioFiscal", "docDocumentCFD", "DocumentID=?", {rt::Variant(id)});
    const std::string uuid = uuidValue.isNull() || uuidValue.isEmpty() ? std::string() : rt::CStr(uuidValue);
    {
        engine::Transaction tx(db());
        db().Execute("UPDATE docDocument SET MustBeSynchronized=-1, DeletedOn=Null, DeletedBy=0 WHERE [DocumentID] = ?",
                     {rt::Variant(id)});
        db().Execute("UPDATE docDocumentSerialNumber SET [DeletedOn]=Null, DeletedBy=0 WHERE [DocumentID] = ?",
                     {rt::Variant(id)});
        // The SAT register row of the document's CFDi points at it again.
        if (!uuid.empty())
            db().Execute("UPDATE docDocumentCFDiSAT SET DocumentID=? WHERE UUID=?",
                         {rt::Variant(id), rt::Variant(uuid)});
        engineCall("AffectStock", {rt::Variant(id)});
        tx.commit();
    }
    w.DataHasChanged = true;
    closeWindow(w);
}

void deleteDocument(frmMain& w) {
    const std::int32_t id = w.ID;
    // A live document of a customer or an employee whose CFDi was stamped, or sent to be stamped
    // with the outcome not known yet, is never deleted: only cancelled, through the SAT.
    const double status = engine::toNumber(engine::getValue(db().ExecuteScalar(
        "SELECT docDocumentCFD.CFDStatusID FROM docDocument INNER JOIN docDocumentCFD ON docDocument.DocumentID = "
        "docDocumentCFD.DocumentID WHERE docDocumentCFD.DocumentID=? AND docDocument.DeletedOn Is Null AND "
        "docDocumentCFD.FinancialOperationID=0 AND docDocument.DocRecipientID In (" +
            engine::idText(engine::docRecipient::kCustomer) + ", " + engine::idText(engine::docRecipient::kEmployee) +
            ") AND "
            "docDocumentCFD.CFDStatusID In (" +
            engine::idText(engine::cfdStatus::kUnderWay) + "," + engine::idText(engine::cfdStatus::kStamped) + ")",
        {rt::Variant(id)})));
    if (status == engine::cfdStatus::kStamped) {
        ui::tellFailure("No se pueden suprimir documentos timbrados", "Suprimir");
        return;
    }
    if (status == engine::cfdStatus::kUnderWay) {
        ui::tellFailure(
            "No se puede suprimir el documento: se envió a timbrar y todavía no se sabe si el proveedor "
            "lo timbró. Tímbrelo de nuevo para conocer su timbre.",
            "Suprimir");
        return;
    }
    // The engine asks before anything is written; its soft delete and the follow-up below are then
    // one unit, so a failure leaves the document live with its stock and serial rows.
    if (!rt::CBool(engineCall("ConfirmDelete", {w.self()}))) return;
    {
        engine::Transaction tx(db());
        engineCall("DeleteRecord", {w.self()});
        const std::string ids = std::to_string(id);
        if (auto* payments = services().get<finance::DocumentPaymentsService>())
            payments->DeleteDocumentPayments(ids);
        else
            engineCall("WriteToLog", {rt::Variant("Delete: los pagos del documento " + ids +
                                                  " quedan sin suprimir; la supresión de pagos todavía no está "
                                                  "disponible.")});
        db().Execute("UPDATE docDocument SET MustBeSynchronized=-1 WHERE [DocumentID] = ?", {rt::Variant(id)});
        db().Execute("DELETE FROM orgProductKardex WHERE [DocumentID] = ?", {rt::Variant(id)});
        db().Execute("UPDATE docDocumentSerialNumber SET [DeletedOn]=Now, DeletedBy=? WHERE [DocumentID] = ?",
                     {rt::Variant(currentUserID()), rt::Variant(id)});
        // The register row, if any, is unlinked.
        db().Execute("UPDATE docDocumentCFDiSAT SET DocumentID=0 WHERE DocumentID=?", {rt::Variant(id)});
        engineCall("DeletedCancelAutogeneratedDocuments", {rt::Variant(id), rt::Variant(true)});
        // Documents globalized or converted into this one are free again.
        db().Execute("UPDATE docDocument SET Globalized=0, DestinationDocumentID=0 WHERE DestinationDocumentID = ?",
                     {rt::Variant(id)});
        tx.commit();
    }
    w.Deleted = true;
    moduleState().MustRefreshList = -1;
    triggerCorvaneForm(w);
}

}  // namespace

void Delete(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    if (w.ID > 0 && w.FinancialDoc)
        deleteFinancialRecord(w);
    else if (w.Deleted)
        reactivateDeletedDocument(w);
    else
        deleteDocument(w);
}

void CancelDocument(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    FinancialTableSwap swap(w);
    // A stamped document cancelled only in the books is cancelled at the SAT from here ("Cancelar
    // ante el SAT"), with the reason for the SAT; the list's reactivation still brings it back.
    const bool onlyInBooks = w.Cancelled && !swap.active() && model::CancelledOnlyInBooks(db(), w.ID);
    if (w.Cancelled && !onlyInBooks) {
        const rt::ObjectRef general = requirePanel(w, "ucGeneral", {"ValidData"});
        if (!rt::CBool(rt::callMethod(rt::Variant(general), "ValidData"))) {
            ui::countRefusalTold();
            return;
        }
        if (!rt::CBool(engineCall("ReactivateDocument", {w.self()}))) return;
        const rt::Variant id(w.ID);
        {
            engine::Transaction tx(db());
            if (swap.active())
                db().Execute(
                    "UPDATE docFinancialOperation SET [CancelledOn]=Null, [CancelledBy] = 0 WHERE [DocumentID] = ?",
                    {id});
            db().Execute("UPDATE orgProductKardex SET [Cancelled]=0  WHERE [DocumentID] = ?", {id});
            db().Execute(
                "UPDATE docDocumentSerialNumber SET [CancelledOn]=Null, CancelledBy=Null  WHERE [DocumentID] = ?",
                {id});
            tx.commit();
        }
        w.Cancelled = false;
    } else if (w.ID > 0) {
        auto& cancellation = service<cfdi::CancellationService>();
        // Marked and closed only when the documents were cancelled.
        if (!cancellation.CancelMultipleDocument(std::to_string(w.ID), onlyInBooks)) return;
        w.Cancelled = true;
        w.DataHasChanged = true;
        closeWindow(w);
    }
}

// ---- Guards, printing and the rest -------------------------------------------------------------------

void CopyToInvoice(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    if (w.Cancelled) {
        ui::showInfo("No se puede copiar a factura desde un documento cancelado", "Copiar a factura");
        return;
    }
    saveFirstThenEditor(c.form, "CopyToInvoice");
}

void OpenProduct(CommandCall& c) {
    editor(c.form, "OpenProduct");
    windowOf(c.form).ProductHasChanged = true;
}

void PrintDoc(const rt::ObjectRef& form, std::int16_t mode) {
    if (!saveFirst(form)) return;
    frmMain& w = windowOf(form);
    const rt::Variant result = engineCall("PrintDoc", {w.self(), rt::Variant(mode)});
    const std::string text = result.isNull() || result.isEmpty() ? std::string() : rt::CStr(result);
    if (mode != 2 && text.empty()) closeWindow(w);
}

void About(CommandCall&) { ui::MsgBox("Version " + LibraryVersionText(), 0, "Documento"); }

void Exit(CommandCall& c) { closeWindow(windowOf(c.form)); }

void ImportExcelFile(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const rt::ObjectRef general = requirePanel(w, "ucGeneral", {"ValidateCboBusinessEntity", "ImportFromExcel"});
    if (!rt::CBool(rt::getProperty(rt::Variant(general), "Visible"))) return;
    if (!rt::CBool(rt::callMethod(rt::Variant(general), "ValidateCboBusinessEntity"))) return;
    if (w.ID > 0 && engine::toNumber(engine::getValue(
                        db().DLookup("DocumentID", "docDocumentCFD",
                                     "CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped) + " AND DocumentID=?",
                                     {rt::Variant(w.ID)}))) > 0) {
        ui::showInfo("No puede importar información si el documento está timbrado", "Validación");
        return;
    }
    call(general, "ImportFromExcel");
}

void ExportExcelFile(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const rt::ObjectRef general = requirePanel(w, "ucGeneral", {"ExportToExcelFile"});
    if (rt::CBool(rt::getProperty(rt::Variant(general), "Visible"))) call(general, "ExportToExcelFile");
}

namespace {

// The calculator programs of the desktops, in the order they are looked for.
constexpr const char* kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc", "xcalc"};

std::string findOnPath(std::string_view program) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest(path);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        if (!dir.empty()) {
            std::string candidate = std::string(dir) + "/" + std::string(program);
            struct stat st {};
            if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

// Starts a program by its path with no arguments, detached: an intermediate child starts it in a
// session of its own and ends at once, so nothing is left to wait for.
bool startDetached(const std::string& program) {
    std::vector<char> arg0(program.begin(), program.end());
    arg0.push_back('\0');
    char* argv[] = {arg0.data(), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            ::execv(argv[0], argv);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

void OpenCalculator(CommandCall&) {
    for (const char* name : kCalculators) {
        const std::string program = findOnPath(name);
        if (program.empty()) continue;
        if (!startDetached(program)) ui::showInfo("No se pudo abrir la calculadora.", "Documento");
        return;
    }
    ui::showInfo("No se encontró ninguna calculadora instalada en este equipo.", "Documento");
}

void RegisteredTool(CommandCall& c) {
    const Tool* tool = findTool(c.entry.name);
    if (!tool) throw NotAvailableYet{};
    const Tool run = *tool;
    run(ToolRequest{c.entry.window == WindowUse::No ? rt::ObjectRef() : c.form, c.ModuleID});
}

bool ToolRegistered(const CommandEntry& entry) { return findTool(entry.name) != nullptr; }

void UpdateCashFlow(CommandCall&) {
    const std::string ids = moduleState().AllIDs;
    if (ids.empty()) return;
    if (!UpdateCashFlowAvailable()) throw NotAvailableYet{};
    if (!services().get<finance::CashFlowService>()->CashFlowDialog(ids)) return;
    if (ui::askYesNo("Desea actualizar el flujo?", "Recalcular flujo")) (*findTool("GenerateCashFlow"))({});
}

bool UpdateCashFlowAvailable() {
    return services().get<finance::CashFlowService>() && findTool("GenerateCashFlow") != nullptr;
}

void MultilingualShowLabels(CommandCall& c) {
    ModuleState& state = moduleState();
    if (state.LabelsShown) {
        forEachLoadedPanelSkippingErrors(
            c.form, [](const rt::Variant& panel) { engineCall("MultilingualHideLabelControls", {panel}); });
        state.LabelsShown = false;
    } else {
        forEachLoadedPanelSkippingErrors(c.form, [](const rt::Variant& panel) {
            engineCall("MultilingualLoadLabelControls", {rt::Variant(kApplicationTitle), panel});
        });
        state.LabelsShown = true;
    }
}

void MultilingualSaveLabels(CommandCall& c) {
    ModuleState& state = moduleState();
    if (!state.LabelsShown) return;
    forEachLoadedPanelSkippingErrors(c.form, [](const rt::Variant& panel) {
        engineCall("MultilingualSaveLabelControls", {rt::Variant(kApplicationTitle), panel});
    });
    state.LabelsShown = false;
}

void MultilingualShowTranslationList(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    engineCall("ShowMultilingualForm", {w.self(), rt::Variant(kApplicationTitle), rt::Variant("")});
}

namespace {

// A tool of the window's document, run after the window is saved: the tool reads the saved
// document's id from the window.
void saveFirstThenTool(CommandCall& c) {
    const Tool* tool = findTool(c.entry.name);
    if (!tool) throw NotAvailableYet{};
    const Tool run = *tool;
    if (!saveFirst(c.form)) return;
    run(ToolRequest{c.form, c.ModuleID});
}

}  // namespace

void CreateProductionOrder(CommandCall& c) { saveFirstThenTool(c); }

void CreateStoreEntrance(CommandCall& c) { saveFirstThenTool(c); }

void CreateOutSupplies(CommandCall& c) { saveFirstThenTool(c); }

void AddendaPreview(CommandCall& c) {
    auto& addenda = service<cfdi::AddendaService>();
    if (!saveFirst(c.form)) return;
    addenda.WarnAddendaMandatoryFieldsNotOK(c.form);  // it only lists the empty mandatory fields
    addenda.AddendaPreview(c.form);
}

void Addenda(CommandCall& c) {
    frmMain& w = windowOf(c.form);
    const rt::Variant values = addendaValues(w);
    rt::Args args{rt::Variant(w.BusinessEntityID),
                  rt::Variant(std::int16_t{2}),
                  rt::Variant(w.ID),
                  values,
                  rt::Variant(rt::CInt(rt::Variant(w.DocumentTypeID))),
                  rt::Variant(rt::CInt(rt::Variant(w.DocRecipient)))};
    rt::callMethod(engineObject(), "ShowAddendaForm", args);
    // The addenda window may hand back a replacement collection.
    if (args[3].isObject() && !args[3].isNothing()) w.AddendaValores = args[3];
}

void TimbrarCFDI(CommandCall& c) {
    auto& addenda = service<cfdi::AddendaService>();
    auto& stamping = service<cfdi::StampingService>();
    if (!c.form) {
        // From the list: the selected records of the module's document type (a collection module's
        // are stamped as payment CFDi), each one already stamped refused as from its window.
        const std::string ids = rt::Trim(moduleState().AllIDs);
        if (ids.empty()) return;
        const auto type = static_cast<std::int16_t>(engine::toNumber(
            engine::getValue(rt::Variant(model::currentEngine().GetModuleParameter(c.ModuleID, "DocumentTypeID")))));
        if (stamping.TimbrarCFDI(type, ids, false)) moduleState().MustRefreshList = -1;
        return;
    }
    {
        // A cancelled document is not stamped: the clerk is told why, before any question, and the
        // command fails. One still valid at the SAT is cancelled there by "Cancelar ante el SAT".
        const frmMain& w = windowOf(c.form);
        if (w.ID > 0 && w.Cancelled) {
            ui::tellFailure(model::CancelledOnlyInBooks(db(), w.ID)
                                ? "El documento está cancelado: no se timbra. Su CFDi sigue vigente ante el SAT; "
                                  "para cancelarlo allí use \"" +
                                      std::string(kCancelAtSatCaption) + "\"."
                                : std::string("El documento está cancelado: no se timbra."),
                            "Timbrar CFDI");
            return;
        }
    }
    if (!saveFirst(c.form)) return;
    frmMain& w = windowOf(c.form);
    if (!addenda.WarnAddendaMandatoryFieldsNotOK(c.form)) {
        ui::countRefusalTold();  // the stamp was refused for the fields it listed
        return;
    }
    const bool ok = stamping.TimbrarCFDI(rt::CInt(rt::Variant(w.DocumentTypeID)), std::to_string(w.ID), false);
    // Only a real stamp refreshes the list, makes the vouchers and closes the window.
    if (!ok) return;
    moduleState().MustRefreshList = -1;
    w.ExecuteAfterSave();
    closeWindow(w);
}

}  // namespace commands

}  // namespace document
