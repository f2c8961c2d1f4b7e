/*
 * Finds, adds and opens the records behind the editor's party and reference combos, and keeps the
 * ids in the window and the state in line with what was chosen. An action wraps its combo in a
 * RecordsCombo, fills a structure with the engine, window ids and callbacks, and hands both to
 * Qt-free functions that do the work. Party actions go through a RecordsRun, which reads the party
 * ids at the start and writes them back when it is destroyed, after an error too. Where the party
 * list is refilled, the change runs under whileApplying so that it isn't taken for a pick. The
 * Open methods let errors reach their caller, while handlers with a try block show them in a
 * message.
 */
#include "editor/ui/PartyRecordsController.h"

#include <QLineEdit>
#include <QPushButton>

#include "editor/HeaderCommands.h"
#include "editor/PartyRecords.h"
#include "editor/ReferenceCombos.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/SiblingWindows.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/CostRecalculation.h"
#include "model/ShowInputBox.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/modules/SiblingModule.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/TagBinding.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace editor {

namespace {

std::string recordsUtf8(const QString& s) { return s.toUtf8().toStdString(); }

// A list combo of the panel as the Qt-free rules see it.
class RecordsCombo : public EntryCombo {
public:
    // Borrows the widget and doesn't own it. The actions create the wrapper as a local or as part
    // of a RecordsRun, so it is gone before the panel's combo is.
    explicit RecordsCombo(ui::ItemDataCombo* c) : c_(c) {}
    std::string text() const override { return recordsUtf8(c_->Text()); }
    void setText(const std::string& text) override { c_->setText(QString::fromStdString(text)); }
    bool selected() const override { return c_->ListIndex() >= 0; }
    // Gives 0 with no selection, so an entry whose key is 0 looks the same as none. Code that must
    // tell the two apart has to ask selected().
    std::int32_t selectedData() const override { return selected() ? c_->ItemData(c_->ListIndex()) : 0; }
    void clear() override {
        c_->Clear();
        c_->setText({});
    }
    void add(const std::string& text, std::int32_t key) override { c_->AddItem(QString::fromStdString(text), key, -1); }
    // Goes by the index of the entry added last, so it is meant to follow an add directly.
    void selectLast() override { c_->setListIndex(c_->NewIndex()); }
    void selectData(std::int32_t key) override { c_->setListIndex(c_->findItemData(key)); }
    // The way back from the abstract EntryCombo to the widget, for the callbacks below that need
    // the real control.
    ui::ItemDataCombo* combo() const { return c_; }

private:
    ui::ItemDataCombo* c_;
};

engine::Engine& recordsEngine() {
    auto eng = std::dynamic_pointer_cast<engine::Engine>(document::engineObject().obj());
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet);
    return *eng;
}

bool recordsAsk(const std::string& question, const std::string& title) { return ui::askYesNo(question, title); }
void recordsInform(const std::string& text, const std::string& title) { ui::showInfo(text, title); }

}  // namespace

namespace {

// The combo's first list again: the query of its Tag, else the list a refill of its kind uses.
void refillFromTag(ui::ItemDataCombo* combo, const std::string& fallbackSql) {
    std::string sql = comboTagSql(ui::controlTag(combo));
    if (sql.empty()) sql = fallbackSql;
    const QString text = combo->Text();
    ui::LoadCboValues(recordsEngine().db(), combo, sql);
    combo->setListIndex(-1);
    combo->setText(text);
}

}  // namespace

PartyRecordsController::PartyRecordsController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

void PartyRecordsController::connectControls() {
    useSiblingWindows();
    auto button = [this](const char* name) { return &p_.ctl<QPushButton>(name); };
    auto combo = [this](const char* name) { return &p_.ctl<ui::ItemDataCombo>(name); };
    connect(button("cmdFindBusinessEntity"), &QPushButton::clicked, this, [this] { cmdFindBusinessEntity_Click(); });
    connect(button("cmdGlobalDiscountPerc"), &QPushButton::clicked, this, [this] { cmdGlobalDiscountPerc_Click(); });
    // A name the list lacks can be typed into these combos, to be found or added in its module.
    for (const char* name : {"cboTransportedBy", "cboFinancialEntity", "cboProductImport", "cboTender"})
        combo(name)->setStyle(ui::ItemDataCombo::Editable);
    connect(button("cmdOpenProductImport"), &QPushButton::clicked, this, [this] { cmdOpenProductImport_Click(); });
    connect(combo("cboProductImport"), &ui::ItemDataCombo::LostFocus, this, [this] { cboProductImport_LostFocus(); });
    connect(button("cmdOpenTender"), &QPushButton::clicked, this, [this] { cmdOpenTender_Click(); });
    connect(combo("cboTender"), &ui::ItemDataCombo::LostFocus, this, [this] { cboTender_LostFocus(); });
    connect(button("cmdTransportedBy"), &QPushButton::clicked, this, [this] { cmdTransportedBy_Click(); });
    connect(combo("cboTransportedBy"), &ui::ItemDataCombo::LostFocus, this, [this] { cboTransportedBy_LostFocus(); });
    connect(combo("cboFinancialEntity"), &ui::ItemDataCombo::Click, this, [this] { cboFinancialEntity_Click(); });
    connect(combo("cboFinancialEntity"), &ui::ItemDataCombo::LostFocus, this,
            [this] { cboFinancialEntity_LostFocus(); });
    // The not-in-list family: leaving them only runs the engine's check.
    for (const char* name : {"cboBusinessEntityDepot", "cboCampaign", "cboCostCenter", "cboDepotFrom", "cboDepotTo",
                             "cboProject", "cboSalesRep", "cboStatusExtra", "cboVehicle", "cboZone"}) {
        // The lambda keeps the bare pointer. That holds because Qt drops a connection when its
        // sender is destroyed, and the sender is this same combo.
        ui::ItemDataCombo* c = combo(name);
        if (!c) continue;
        connect(c, &ui::ItemDataCombo::LostFocus, this, [c] { ui::CheckCboNotInListElement(c); });
    }
    if (ui::ItemDataCombo* cost = combo("cboCostCenter"))
        connect(cost, &ui::ItemDataCombo::KeyDown, this, [cost](int& keyCode, int) {
            if (keyCode == 46) cost->setListIndex(-1);
        });
}

namespace {

// The editor's and the window's party ids, read for one operation and written back after it.
struct PartyIdsScope {
    EditorPanel& p;
    EditorState& s;
    PartyIds ids;
    // Takes a copy of the ids, so the rules change only the copy until the scope ends. The state
    // must not be changed by other code meanwhile, since the destructor would overwrite it with
    // the values in ids.
    PartyIdsScope(EditorPanel& panel, EditorState& state) : p(panel), s(state) {
        ids.BusinessEntityID = s.BusinessEntityID;
        ids.CustomerID = s.CustomerID;
        ids.SupplierID = s.SupplierID;
        ids.EmployeeID = s.EmployeeID;
        ids.ContactID = s.ContactID;
        ids.WindowBusinessEntityID = windowId(p.form(), "BusinessEntityID");
        ids.WindowContactID = windowId(p.form(), "ContactID");
    }
    // Runs on an error as well, so ids the rules had already changed aren't lost when a later step
    // fails. Customer, supplier and employee go to the state and to PartyRoles alike; a difference
    // between the two would let the next sync restore an old id.
    ~PartyIdsScope() {
        s.BusinessEntityID = ids.BusinessEntityID;
        s.CustomerID = s.PartyRoles.CustomerID = ids.CustomerID;
        s.SupplierID = s.PartyRoles.SupplierID = ids.SupplierID;
        s.EmployeeID = s.PartyRoles.EmployeeID = ids.EmployeeID;
        s.ContactID = ids.ContactID;
        // Compared with the window's value at this moment, and written only if it differs. When
        // the window still says 12 and the rules have chosen 40, 40 is stored; when both say 12
        // the member isn't touched.
        if (ids.WindowBusinessEntityID != windowId(p.form(), "BusinessEntityID"))
            setWindowMember(p.form(), "BusinessEntityID", rt::Variant(ids.WindowBusinessEntityID));
    }
};

}  // namespace

// Fills the party combo for the document's type and recipient, narrowed by the module's
// RecipientFilter. The refill changes the combo's selection and so runs under whileApplying;
// otherwise it could start the deferred party routine.
void PartyRecordsController::FillBusinessEntityList(std::int32_t partyID) {
    if (!p_.form()) return;
    PartyListContext ctx;
    ctx.DocRecipient = windowId(p_.form(), "DocRecipient");
    ctx.DocumentTypeID = windowId(p_.form(), "DocumentTypeID");
    ctx.WindowID = windowId(p_.form(), "ID");
    ctx.RecipientFilter = document::GetModuleParameterValue("RecipientFilter", rt::Variant(p_.form()));
    RecordsCombo party(&p_.ctl<ui::ItemDataCombo>("cboBusinessEntity"));
    c_.whileApplying([&] { editor::FillBusinessEntityList(recordsEngine(), ctx, party, partyID); });
}

namespace {

// Bundles what one party action needs. The order of the members matters: e points at party and at
// scope.ids, so both are built before it and destroyed after it, and the scope writes the ids back
// last. For the same reason a run mustn't be copied, as the copy's pointers would still lead to
// the original.
struct RecordsRun {
    PartyIdsScope scope;
    RecordsCombo party;
    PartyRecordsEditor e;
    RecordsRun(EditorPanel& p, EditorState& s, const std::function<void(EntryCombo&)>& contactSearch)
        : scope(p, s), party(&p.ctl<ui::ItemDataCombo>("cboBusinessEntity")) {
        e.eng = &recordsEngine();
        e.engineObject = document::engineObject();
        e.frmCorvane = windowMember(p.form(), "frmCorvane");
        e.list.DocRecipient = windowId(p.form(), "DocRecipient");
        e.list.DocumentTypeID = windowId(p.form(), "DocumentTypeID");
        e.list.WindowID = windowId(p.form(), "ID");
        e.list.RecipientFilter = document::GetModuleParameterValue("RecipientFilter", rt::Variant(p.form()));
        e.party = &party;
        e.ids = &scope.ids;
        e.ask = recordsAsk;
        e.inform = recordsInform;
        // Empty for the actions that pass {}; the find button's handler supplies a real search.
        e.findContactForCombo = contactSearch;
    }
};

}  // namespace

// Has no try block, so a failure reaches the caller. The run is declared outside whileApplying,
// which means the ids are written back after the combo changes are finished.
void PartyRecordsController::FindOrCreateBusinessEntity() {
    if (!p_.form()) return;
    RecordsRun run(p_, s_, {});
    c_.whileApplying([&] { PartyRecords(run.e).FindOrCreateBusinessEntity(); });
}

void PartyRecordsController::cmdFindBusinessEntity_Click() {
    if (!p_.form()) return;
    try {
        // The cast holds because the combo handed to the rules is the RecordsCombo inside this
        // run. The search needs the widget itself, since it builds its own wrapper and reference
        // editor.
        RecordsRun run(p_, s_, [this](EntryCombo& c) { FindContactForCombo(static_cast<RecordsCombo&>(c).combo()); });
        // Set after construction because only this action needs to know whether the click came
        // while the party combo was being left.
        run.e.LeavingPartyCombo = c_.leavingPartyCombo();
        PartyRecords(run.e).cmdFindBusinessEntity_Click();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cmdFindBusinessEntity_Click");
    }
}

// Like the other Open methods, it needs a party combo and a window, and gives the rules no contact
// search. Ids changed by the opened record come back to the editor when the run ends.
void PartyRecordsController::OpenBusinessEntity() {
    RecordsRun run(p_, s_, {});
    PartyRecords(run.e).OpenBusinessEntity();
}

void PartyRecordsController::OpenContact() {
    RecordsRun run(p_, s_, {});
    PartyRecords(run.e).OpenContact();
}

// A customer's record also affects the payment term and the addenda, so this action adds the three
// callbacks that let the rules refresh them. The other Open methods leave them unset.
void PartyRecordsController::OpenCustomer() {
    RecordsRun run(p_, s_, {});
    run.e.SetDefaultPaymentTerm = [this] { c_.SetDefaultPaymentTerm(); };
    run.e.SetShowAddenda = [this] { c_.SetShowAddenda(); };
    run.e.SetShowAddendaByModuleType = [this] { c_.SetShowAddendaByModuleType(); };
    PartyRecords(run.e).OpenCustomer();
}

void PartyRecordsController::OpenSupplier() {
    RecordsRun run(p_, s_, {});
    PartyRecords(run.e).OpenSupplier();
}

void PartyRecordsController::OpenEmployee() {
    RecordsRun run(p_, s_, {});
    PartyRecords(run.e).OpenEmployee();
}

bool PartyRecordsController::BusinessEntitySelected() const {
    return p_.ctl<ui::ItemDataCombo>("cboBusinessEntity").ListIndex() >= 0;
}

// Both conditions are needed: a window id of 57 with a typed name that matches no entry still
// gives false. The form is tested first because windowId reads from it. An error counts as false,
// so a question about what to show never raises a message.
bool PartyRecordsController::ShowOpenBusinessEntity() const {
    try {
        return p_.form() && windowId(p_.form(), "BusinessEntityID") > 0 && BusinessEntitySelected();
    } catch (const std::exception&) {
        return false;
    }
}

bool PartyRecordsController::ShowOpenContact() const {
    try {
        return p_.form() && windowId(p_.form(), "ContactID") > 0 && BusinessEntitySelected();
    } catch (const std::exception&) {
        return false;
    }
}

// Same condition as for a contact: the window's ContactID must be set and a party must be
// selected.
bool PartyRecordsController::ShowOpenEmployee() const { return ShowOpenContact(); }

std::int32_t PartyRecordsController::SalesRepContactID() const { return p_.comboItemData("cboSalesRep"); }

// Gives 0 without asking the engine when no sales rep is selected. Otherwise the contact behind
// the entry is translated into its business entity by a lookup, so each call may cost a query.
std::int32_t PartyRecordsController::SalesRepBusinessEntityID() const {
    const std::int32_t contact = SalesRepContactID();
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboSalesRep");
    if (c->ListIndex() < 0) return 0;
    return salesRepBusinessEntityID(recordsEngine(), contact);
}

namespace {

// Builds the context for the find, add and open functions of one reference combo. Values such as
// PartyKey and IsLoading are read once here, so an editor must be made for each action and not
// kept. PartyKey is 0 when no party is selected.
ReferenceComboEditor referenceEditor(EditorPanel& p, const EditorState& s, const char* fallbackSql) {
    ReferenceComboEditor e;
    e.eng = &recordsEngine();
    e.engineObject = document::engineObject();
    e.frmCorvane = windowMember(p.form(), "frmCorvane");
    e.editorPanel = rt::Variant(p.panel().object());
    e.DocRecipient = windowId(p.form(), "DocRecipient");
    auto* party = &p.ctl<ui::ItemDataCombo>("cboBusinessEntity");
    e.PartyKey = party->ListIndex() >= 0 ? party->ItemData(party->ListIndex()) : 0;
    e.IsLoading = s.Loading;
    e.ask = recordsAsk;
    e.inform = recordsInform;
    // The callback gets its own copy of the text, so it doesn't depend on how long the caller's
    // pointer stays valid.
    const std::string fallback = fallbackSql;
    e.refill = [fallback](EntryCombo& c) { refillFromTag(static_cast<RecordsCombo&>(c).combo(), fallback); };
    return e;
}

constexpr const char* kContactListSql = "SELECT ContactID, ContactName FROM vwQTVContactList ORDER BY ContactName";
// Rows with a DeletedOn value are left out, so a refill can't offer an entity marked as deleted.
constexpr const char* kFinancialEntityListSql =
    "SELECT FinancialEntityID, FinancialEntityName FROM orgFinancialEntity WHERE DeletedOn is null ORDER BY "
    "FinancialEntityName";

}  // namespace

// Does nothing without a window or a combo. It serves the transport combo and also the party
// combo, so the contact query is only the fallback for a combo whose Tag holds no query.
void PartyRecordsController::FindContactForCombo(ui::ItemDataCombo* combo) {
    if (!p_.form() || !combo) return;
    RecordsCombo entries(combo);
    editor::FindContactForCombo(referenceEditor(p_, s_, kContactListSql), entries);
}

void PartyRecordsController::FindFinancialEntityForCombo(ui::ItemDataCombo* combo) {
    if (!p_.form() || !combo) return;
    RecordsCombo entries(combo);
    editor::FindFinancialEntityForCombo(referenceEditor(p_, s_, kFinancialEntityListSql), entries);
}

namespace {

// The engine's not-in-list check selects the entry the typed text names and empties a text that
// names none; the find-or-add steps that follow it need that text, so it is put back.
void checkKeepingTypedText(ui::ItemDataCombo* c) {
    const QString typed = c->currentText();
    ui::CheckCboNotInListElement(c);
    // Three conditions guard the restore. A selected entry keeps its own text, an empty box has
    // nothing to put back, and setEditText works only on an editable combo. If "Norte" is typed
    // and matches nothing, the check leaves the box empty and this line shows "Norte" again.
    if (c->ListIndex() < 0 && !typed.isEmpty() && c->isEditable()) c->setEditText(typed);
}

}  // namespace

// Offers to add a contact only for a real name that the list lacks. Text of blanks alone counts as
// empty, and a text the check could match ends the handler with that entry selected. Nothing
// happens during a load, when focus can move without the user.
void PartyRecordsController::cboTransportedBy_LostFocus() {
    if (!p_.form() || s_.Loading) return;
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboTransportedBy");
    try {
        checkKeepingTypedText(c);
        if (rt::Trim(recordsUtf8(c->Text())).empty() || c->ListIndex() >= 0) return;
        RecordsCombo entries(c);
        editor::AddContactForCombo(referenceEditor(p_, s_, kContactListSql), entries);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cboTransportedBy_LostFocus");
    }
}

// Searches even when an entry is already selected; only an empty box stops it. The test for a
// window is left to FindContactForCombo.
void PartyRecordsController::cmdTransportedBy_Click() {
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboTransportedBy");
    if (c->Text().isEmpty()) return;
    try {
        FindContactForCombo(c);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cmdTransportedBy_Click");
    }
}

// Choosing a financial entity also sets the document's party: its business entity is looked up and
// stored in the state and the window, and the combo's text becomes the window's party name. The id
// must be stored first, since the lookup's condition is built from it.
void PartyRecordsController::cboFinancialEntity_Click() {
    if (!p_.form()) return;
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboFinancialEntity");
    if (c->ListIndex() < 0) return;
    s_.FinancialEntityID = s_.PartyRoles.FinancialEntityID = c->ItemData(c->ListIndex());
    const std::int32_t party =
        engine::toId(recordsEngine().Dlookupvalue("FinancialBusinessEntityID", "orgFinancialEntity",
                                                  "FinancialEntityID=" + std::to_string(s_.FinancialEntityID)));
    s_.BusinessEntityID = party;
    setWindowMember(p_.form(), "BusinessEntityID", rt::Variant(party));
    setWindowMember(p_.form(), "BusinessEntityName", rt::Variant(recordsUtf8(c->Text())));
}

void PartyRecordsController::cboFinancialEntity_LostFocus() {
    if (!p_.form() || s_.Loading) return;
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboFinancialEntity");
    try {
        // An emptied box means no party, so the window's id goes back to 0 and no search is made.
        if (c->Text().isEmpty()) {
            setWindowMember(p_.form(), "BusinessEntityID", rt::Variant(0));
            return;
        }
        // The cheap step comes first: the typed text is matched against the loaded list. The index
        // is then read again, and the search runs only if that left nothing selected.
        if (c->ListIndex() < 0) ui::SetComboItemValueBasedOnText(c);
        if (c->ListIndex() < 0) FindFinancialEntityForCombo(c);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cboFinancialEntity_LostFocus");
    }
}

namespace {

// Runs a step of a reference combo; an error is shown under the step's name.
template <class Step>
void referenceStep(const char* name, Step&& step) {
    // Takes the step as a callable so that the handlers share one way of reporting. Return
    // statements inside a step leave only the step, not the handler around it.
    try {
        step();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), name);
    }
}

}  // namespace

void PartyRecordsController::cboProductImport_LostFocus() {
    if (!p_.form() || s_.Loading) return;
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboProductImport");
    referenceStep("cboProductImport_LostFocus", [&] {
        // The state is tested twice because the check in between can change it. Text already known
        // to match nothing goes straight to the open action; otherwise the check runs, and text it
        // leaves unmatched goes to the find action.
        if (c->isUnmatched()) {
            RecordsCombo entries(c);
            editor::cmdOpenProductImport_Click(referenceEditor(p_, s_, ""), entries);
            return;
        }
        checkKeepingTypedText(c);
        if (c->isUnmatched()) {
            RecordsCombo entries(c);
            editor::FindProductImportForCombo(referenceEditor(p_, s_, ""), entries);
        }
    });
}

void PartyRecordsController::cmdOpenProductImport_Click() {
    if (!p_.form()) return;
    RecordsCombo entries(&p_.ctl<ui::ItemDataCombo>("cboProductImport"));
    referenceStep("cmdOpenProductImport_Click",
                  [&] { editor::cmdOpenProductImport_Click(referenceEditor(p_, s_, ""), entries); });
}

void PartyRecordsController::cboTender_LostFocus() {
    if (!p_.form() || s_.Loading) return;
    auto* c = &p_.ctl<ui::ItemDataCombo>("cboTender");
    referenceStep("cboTender_LostFocus", [&] {
        checkKeepingTypedText(c);
        // Stops only when there is neither text nor a selection. Unlike the product import combo,
        // a tender that is already selected still goes to the find step.
        if (c->Text().isEmpty() && c->ListIndex() < 0) return;
        RecordsCombo entries(c);
        editor::FindTenderForCombo(referenceEditor(p_, s_, ""), entries);
    });
}

void PartyRecordsController::cmdOpenTender_Click() {
    if (!p_.form()) return;
    RecordsCombo entries(&p_.ctl<ui::ItemDataCombo>("cboTender"));
    referenceStep("cmdOpenTender_Click", [&] { editor::cmdOpenTender_Click(referenceEditor(p_, s_, ""), entries); });
}

// Three outcomes are possible. A refusal text is shown and nothing changes, a missing fraction
// ends quietly with the old discount kept, and a fraction is stored. The current discount is the
// suggested value of the input box.
void PartyRecordsController::cmdGlobalDiscountPerc_Click() {
    try {
        const std::string typed =
            model::ShowInputBox("", "Descuento Global", globalDiscountDefault(s_.DiscountGlobalPerc));
        const GlobalDiscountInput input = readGlobalDiscount(typed);
        if (!input.refusal.empty()) {
            ui::showInfo(input.refusal, "Documento");
            return;
        }
        if (!input.fraction) return;
        s_.DiscountGlobalPerc = *input.fraction;
        // Comes after the store, so the totals are worked out with the new discount.
        c_.UpdateTotal(true);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cmdGlobalDiscountPerc_Click");
    }
}

// Passes the document type, the window's product import and the combo's current one to
// pedimentosToSpread, which decides whose costs need spreading. Each id it returns is
// recalculated, and with none the step does nothing. A failure partway leaves the remaining ids
// undone.
void PartyRecordsController::RepartirGastosPedimento() {
    // No handler of its own: a failing spread fails the save that runs this step.
    for (std::int32_t id :
         pedimentosToSpread(windowId(p_.form(), "DocumentTypeID"), windowId(p_.form(), "ProductImportID"),
                            p_.comboItemData("cboProductImport")))
        model::RecalcularReparticionGastosPedimento(id);
}

std::string PartyRecordsController::Title() const { return rt::Trim(recordsUtf8(p_.widgetText("txtTitle"))); }

// Joins series and folio with no separator: "A" and "125" give "A125", and an empty series gives
// just "125". Neither part is trimmed.
std::string PartyRecordsController::GetDocNumber() const {
    auto* series = &p_.ctl<ui::ItemDataCombo>("cboFolioPrefix");
    return recordsUtf8(series->Text()) + recordsUtf8(p_.widgetText("txtFolio"));
}

// An unknown key gives 0 and not an error, so callers can't tell it from a line whose own id is 0.
std::int32_t PartyRecordsController::GetDocumentItemID(const std::string& key) {
    const auto line = p_.items().DocumentItems().Item(rt::Variant(key));
    return line ? line->DocumentItemID : 0;
}

}  // namespace editor
