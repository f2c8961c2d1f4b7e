/*
 * Turns picks and edits in the party and currency controls into runs of the Qt-free rules, then
 * carries the results back to the window, the editor state, the grid and the totals. A party pick
 * starts a repeating timer whose ticks selection_ counts; the due tick stops it and runs the
 * routine through a PartyPanel, the adapter the rules call back into. Role ids sit both in the
 * state and in its PartyRoles, so a step that changes one side has to copy to the other. applying_
 * and reselectingCurrency_ mute the combo handlers while code, not the user, changes a selection.
 * connectControls must run first, because it creates the timer that other methods dereference.
 */
#include "editor/ui/PartyHeaderController.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <QSignalBlocker>
#include "editor/CommissionRoad.h"
#include "editor/DeliveryRoad.h"
#include "editor/EditorCurrency.h"
#include "editor/NewDocumentDefaults.h"
#include "editor/PartyDefaults.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ModuleParameterAccess.h"
#include "host/ModuleState.h"
#include "model/Services.h"
#include "model/TotalsCalculator.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

#include <QTimer>

namespace editor {

namespace {

// Looks the engine up anew on each call and raises ObjectVariableNotSet when there is none or the
// object is of another type, so callers need no null test. The reference doesn't own the engine:
// use it within the current call and don't store it.
engine::Engine& partyEngine() {
    auto eng = std::dynamic_pointer_cast<engine::Engine>(document::engineObject().obj());
    if (!eng) rt::raise(rt::err::ObjectVariableNotSet);
    return *eng;
}

std::string utf8(const QString& s) { return s.toUtf8().toStdString(); }

// The item data of the selected entry, -1 with none.
std::int32_t selectedData(const ui::ItemDataCombo* c) { return c->ListIndex() < 0 ? -1 : c->ItemData(c->ListIndex()); }

}  // namespace

// What the party routine asks of the panel.
class PartyPanel : public PartySelectionEditor {
public:
    // Borrows the header's panel, state and calls and owns none of them. The header builds one on
    // the stack for a single run, so nothing may keep a pointer to it afterwards.
    explicit PartyPanel(PartyHeaderController& header) : p_(header.p_), s_(header.s_), c_(header.c_), h_(header) {}

    ui::ItemDataCombo* combo(const char* name) const { return &p_.ctl<ui::ItemDataCombo>(name); }
    ui::ItemDataCombo* party() const { return combo("cboBusinessEntity"); }

    bool IsLoading() const override { return s_.Loading; }
    // With no selection the item data is 0 and the flag is false, while the typed text is still
    // passed on: a name that matches no entry arrives as {name, false, 0}. The rules must test the
    // flag, not the number. selectedData above uses -1 for the same case.
    PartyComboState combo() const override {
        const ui::ItemDataCombo* c = party();
        return {utf8(c->currentText()), c->ListIndex() >= 0, c->ListIndex() >= 0 ? c->ItemData(c->ListIndex()) : 0};
    }
    std::int32_t DocumentTypeID() const override { return windowId(p_.form(), "DocumentTypeID"); }
    std::int32_t DocRecipient() const override { return windowId(p_.form(), "DocRecipient"); }

    // Writes the window's member only. The ids in the editor state stay as they are until
    // setWindowParty or a sync changes them.
    void clearWindowParty() override { rt::letProperty(rt::Variant(p_.form()), "BusinessEntityID", rt::Variant(0)); }
    void SetComboItemValueBasedOnText() override { ui::SetComboItemValueBasedOnText(party()); }
    // Starting a QTimer that already runs begins its interval again, so this works whether or not
    // a deferral is pending.
    void restartDeferral() override { h_.timer_->start(); }
    bool commissionRoad() override { return h_.commissionRoadStep(); }
    bool deliveryRoad() override { return h_.deliveryRoadStep(); }

    // The delivery-address list is the delivery tabs' own; its slot is emptied when it exists.
    void resetDeliveryAddress() override {
        // Zeroed whether or not the list exists, so an address chosen for the former party can't
        // stay on the document with the new one.
        s_.DeliverToAddressID = 0;
        if (p_.ownedLists().holds(EditorOwnedLists::DeliveryAddresses))
            p_.ownedLists().clear(EditorOwnedLists::DeliveryAddresses);
    }
    // Runs the role rules for the chosen party. The state's ids are copied into PartyRoles, the
    // rules work on PartyRoles and reach the panel through the callbacks in e, and the ids are
    // copied back to the state when the method is left. The callbacks capture this object, so they
    // are good only for the length of this call.
    bool roleRow(std::int32_t docRecipient, std::int32_t id, const std::string& text) override {
        PartyRoleEditor e;
        e.ask = [](const std::string& q) { return ui::askYesNo(q, ""); };
        e.inform = [](const std::string& t, const std::string& title) { ui::showInfo(t, title); };
        e.clearPartyText = [this] {
            party()->setListIndex(-1);
            party()->setText({});
        };
        // Drops the selection only, where clearPartyText also empties the text.
        e.removePartySelection = [this] { party()->setListIndex(-1); };
        e.selectZone = [this](std::int32_t z) { ui::SetCboListIndexBasedOnItemData(combo("cboZone"), z); };
        e.selectSalesRep = [this](std::int32_t r) { ui::SetCboListIndexBasedOnItemData(combo("cboSalesRep"), r); };
        // The sync has to come first: the role rules have written the new ids to PartyRoles, while
        // LoadBusinessEntityDefaults reads the customer and supplier from the state. Without it
        // the defaults would be those of the party chosen before.
        e.loadBusinessEntityDefaults = [this] {
            h_.syncPartyIds();
            h_.LoadBusinessEntityDefaults();
        };
        // Tab indexes count from zero, so this asks about the second tab.
        e.cfdiTabShown = [this] {
            auto* tabs = &p_.ctl<QTabWidget>(QStringLiteral("SSTab1"));
            return tabs->isTabVisible(1);
        };
        e.setDefaultTax = [this](std::int32_t t) { h_.setDefaultTax(t); };
        e.applyFormsOfPayment = [this] { c_.applyPartyFormsOfPayment(); };
        // Refreshes a list that is already held and does nothing when there is none, so choosing a
        // supplier doesn't by itself create the list. The old rows are cleared before the new
        // supplier's are loaded.
        e.reloadSupplierProducts = [this](std::int32_t supplier) {
            if (!p_.ownedLists().holds(EditorOwnedLists::SupplierProducts)) return;
            auto list = p_.ownedLists().get<model::clsProducts>(EditorOwnedLists::SupplierProducts);
            list->Clear();
            list->Load(2, supplier, "", "ProductName", 0);
        };
        // The state is the source at this point, so an id changed there since the last run reaches
        // the rules. The tax type is copied in but isn't among the ids that syncPartyIds copies
        // back; setDefaultTax writes it to the state itself.
        s_.PartyRoles.CustomerID = s_.CustomerID;
        s_.PartyRoles.SupplierID = s_.SupplierID;
        s_.PartyRoles.EmployeeID = s_.EmployeeID;
        s_.PartyRoles.FinancialEntityID = s_.FinancialEntityID;
        s_.PartyRoles.DefaultTaxTypeID = s_.DefaultTaxTypeID;
        PartyRoleWindow w;
        w.ID = windowId(p_.form(), "ID");
        w.ModuleID = windowId(p_.form(), "ModuleID");
        w.VerifyCreditLimit = rt::CBool(windowMember(p_.form(), "VerifyCreditLimit"));
        w.CreditLimitCoef = static_cast<std::int16_t>(windowId(p_.form(), "CreditLimitCoef"));
        w.CreditLimitValidationID = windowId(p_.form(), "CreditLimitValidationID");
        // The destructor does the copy back, after apply has computed its result and also when
        // apply throws. Either way the state and PartyRoles agree on the role ids once this method
        // is left.
        struct Sync {
            PartyHeaderController& h;
            ~Sync() { h.syncPartyIds(); }
        } sync{h_};
        return PartyRoleRows(partyEngine(), s_.PartyRoles, std::move(e)).apply(docRecipient, id, text, w);
    }
    void setPartyBusinessEntityID(std::int32_t id) override { s_.PartyRoles.PartyBusinessEntityID = id; }
    std::int32_t partyBusinessEntityID() const override { return s_.PartyRoles.PartyBusinessEntityID; }

    void SetDefaultPaymentTerm() override { h_.SetDefaultPaymentTerm(); }
    void LoadBusinessEntityDepots() override { c_.LoadBusinessEntityDepots(); }
    void AssignCustomerDefaultValue() override { c_.AssignCustomerDefaultValue(); }
    // Keeps the window and the state in step for both kinds of party. A contact changes only
    // ContactID, another party changes only BusinessEntityID, and no selection zeroes both. For
    // example (true, 57, true) stores 57 as ContactID and leaves BusinessEntityID alone, while
    // (false, 57, true) sets both to 0 and ignores the 57.
    void setWindowParty(bool selected, std::int32_t itemData, bool contact) override {
        const rt::Variant window(p_.form());
        if (!selected || !contact) {
            rt::letProperty(window, "BusinessEntityID", rt::Variant(selected ? itemData : 0));
            s_.BusinessEntityID = selected ? itemData : 0;
        }
        if (!selected || contact) {
            rt::letProperty(window, "ContactID", rt::Variant(selected ? itemData : 0));
            s_.ContactID = selected ? itemData : 0;
        }
    }
    void setWindowPartyName(const std::string& name) override {
        rt::letProperty(rt::Variant(p_.form()), "BusinessEntityName", rt::Variant(name));
    }
    // The customer's row is found by the owning entity together with the party id. The box is only
    // ever ticked here: a type other than 3 leaves it as it was. The delivery date is proposed for
    // all types.
    void customerDelivery(std::int32_t id) override {
        engine::Engine& eng = partyEngine();
        const auto type = engine::toId(engine::getValue(
            eng.DLookup("DeliveryTypeID", "orgCustomer", "OwnedBusinessEntityID=? AND BusinessEntityID=?",
                        {rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(id)})));
        if (type == 3) p_.ctl<QAbstractButton>(QStringLiteral("chkExpressDelivery")).setChecked(true);
        c_.proposeDeliveryDate();
    }
    // Works only when the module's ItemProductKey is 1. The first run reads the description filter
    // into the module state, creates the list and loads it with mode 1; each run then loads with
    // mode 3 for the state's customer. Later runs reuse the filter kept from the first one, and
    // the customer id must already have been synced into the state.
    void loadKeyProducts() override {
        const rt::Variant window(p_.form());
        if (document::GetNumericModuleParameter("ItemProductKey", window) != 1) return;
        auto& filter = document::moduleState().ProductDescriptionFilter;
        if (!p_.ownedLists().holds(EditorOwnedLists::CustomerProducts)) {
            filter = document::GetModuleParameterValue("DescriptionFilter", window);
            auto list = std::make_shared<model::clsProducts>();
            p_.ownedLists().hold(EditorOwnedLists::CustomerProducts, list);
            list->Load(1, 0, keyProductFilter(filter), "ProductKey", 0);
        }
        p_.ownedLists()
            .get<model::clsProducts>(EditorOwnedLists::CustomerProducts)
            ->Load(3, 0, keyProductFilter(filter), "ProductKey", s_.CustomerID);
    }
    // Fills in the engine's currency only where the document has none, so a currency already set
    // survives a change of party.
    void ensureCurrency() override {
        if (p_.CurrencyID() == 0) p_.setCurrencyID(partyEngine().CurrencyID());
    }
    // Does nothing unless the window uses product imports. An existing list object is emptied and
    // used again; a new one is made only the first time.
    void loadPedimentos(std::int32_t id) override {
        if (!rt::CBool(windowMember(p_.form(), "UseProductImport"))) return;
        if (s_.Pedimentos)
            s_.Pedimentos->Clear();
        else
            s_.Pedimentos = std::make_shared<model::clsProducts>();
        s_.Pedimentos->LoadPedimentos(id);
    }
    void resetPriceList() override { rt::letProperty(rt::Variant(p_.form()), "PriceListID", rt::Variant(0)); }
    // The text argument isn't used: the search gets the combo itself and takes what it needs from
    // there.
    void FindContactForCombo(const std::string&) override { c_.FindContactForCombo(party()); }
    void FindOrCreateBusinessEntity() override { c_.FindOrCreateBusinessEntity(); }
    void SetShowAddendaByModuleType() override { c_.SetShowAddendaByModuleType(); }
    void SetShowAddenda() override { c_.SetShowAddenda(); }
    void SetAddendaItemColumns() override { c_.SetAddendaItemColumns(); }
    void SetShowAddendaPreview() override { c_.SetShowAddendaPreview(); }

private:
    EditorPanel& p_;
    EditorState& s_;
    EditorCalls& c_;
    PartyHeaderController& h_;
};

// Keeps references only, so the panel, the state and the calls must all outlive the controller.
PartyHeaderController::PartyHeaderController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

void PartyHeaderController::connectControls() {
    // The timer is the panel's child, where the scripted user finds the settling timers.
    timer_ = new QTimer(&p_.panel());
    timer_->setObjectName(QStringLiteral("TimerBusinessEntity"));
    // Left repeating on purpose, since the routine waits for a number of ticks and not for one
    // timeout. TimerBusinessEntity_Timer stops it when the count is reached.
    timer_->setInterval(EditorPartySelection::kIntervalMs);
    timer_->setProperty(ui::kSettlingTimer, true);
    connect(timer_, &QTimer::timeout, this, [this] { TimerBusinessEntity_Timer(); });
    auto* party = &p_.ctl<ui::ItemDataCombo>("cboBusinessEntity");
    party->setStyle(ui::ItemDataCombo::Editable);
    // A selection, by the user or by the engine's text match, restarts the deferral.
    connect(party, &ui::ItemDataCombo::Click, this, [this] { cboBusinessEntity_Picked(); });
    // Both signals lead to the same handler. If one pick raises the two of them, the deferral
    // simply starts over.
    connect(party, &ui::ItemDataCombo::UserPicked, this, [this](int) { cboBusinessEntity_Picked(); });
    connect(party, &ui::ItemDataCombo::LostFocus, this, [this] { cboBusinessEntity_LostFocus(); });
    auto* currency = &p_.ctl<ui::ItemDataCombo>("cboCurrency");
    connect(currency, &ui::ItemDataCombo::Click, this, [this] { cboCurrency_Click(); });
    connect(&p_.ctl<QPushButton>("cmdCurrencyRate"), &QPushButton::clicked, this, [this] { cmdCurrencyRate_Click(); });
    auto* rate = &p_.ctl<QLineEdit>("txtCurrencyRate");
    // textChanged also fires when code sets the text, so priceRate_ follows a rate written by the
    // currency rules as well as one typed by the user. editingFinished comes only when the user
    // leaves the box or presses Enter, and so suits the handler that may ask questions.
    connect(rate, &QLineEdit::textChanged, this, [this](const QString& t) { priceRate_ = rateOf(utf8(t)); });
    connect(rate, &QLineEdit::editingFinished, this, [this] { txtCurrencyRate_LostFocus(); });
}

// Copies in one direction, from PartyRoles to the state; roleRow copies the other way before its
// rules run. Calling this after changing only the state would undo that change. BusinessEntityID
// and ContactID aren't among these ids, as setWindowParty looks after them.
void PartyHeaderController::syncPartyIds() {
    s_.CustomerID = s_.PartyRoles.CustomerID;
    s_.SupplierID = s_.PartyRoles.SupplierID;
    s_.EmployeeID = s_.PartyRoles.EmployeeID;
    s_.FinancialEntityID = s_.PartyRoles.FinancialEntityID;
}

bool PartyHeaderController::partyTimerActive() const { return timer_->isActive(); }

void PartyHeaderController::cboBusinessEntity_Picked() {
    // The load's own selection and the routine's changes to the combo are no pick.
    if (applying_) return;
    // selection_ is told of the pick in either case, with false while a document is loading or
    // before the data is there. Its answer alone decides whether the timer starts.
    if (selection_.picked(p_.dataLoaded() && !s_.Loading)) timer_->start();
}

// Hands the focus loss to selection_, which works on the combo through its own PartyPanel. Errors
// end here in a message, because Qt doesn't support exceptions that leave a slot and enter its
// event loop.
void PartyHeaderController::cboBusinessEntity_LostFocus() {
    if (!p_.form()) return;
    try {
        PartyPanel panel(*this);
        selection_.leave(panel, p_.dataLoaded());
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cboBusinessEntity_LostFocus");
    }
}

void PartyHeaderController::TimerBusinessEntity_Timer() {
    if (!selection_.tick()) return;
    // Stopped before the routine runs, not after. The routine can show message boxes, whose event
    // loops deliver timer ticks, and a running timer would go on counting meanwhile. It also means
    // that a deferral the routine itself restarts isn't cancelled on return.
    timer_->stop();
    // A run started by the timer reports its own error; the editor stays usable.
    try {
        ApplyBusinessEntitySelection();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "ApplyBusinessEntitySelection");
    }
}

// Runs the party rules at once, without waiting for the timer. An error passes to the caller, and
// the timer handler is one that turns it into a message.
void PartyHeaderController::ApplyBusinessEntitySelection() {
    if (!p_.form()) return;
    PartyPanel panel(*this);
    applying_ = true;
    // Lowers the flag on return and on an exception alike. If it stayed up after a failed run,
    // cboBusinessEntity_Picked would ignore all later picks.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applying_};
    selection_.apply(panel);
}

void PartyHeaderController::whileApplying(const std::function<void()>& fill) {
    applying_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{applying_};
    fill();
}

// The flag makes cboCurrency_Click return at once when the selection changes. That handler would
// otherwise have passed the currency to the window, so it is set here by hand afterwards.
void PartyHeaderController::selectCurrencyQuietly(std::int32_t currency) {
    reselectingCurrency_ = true;
    ui::SetCboListIndexBasedOnItemData(&p_.ctl<ui::ItemDataCombo>("cboCurrency"), currency);
    reselectingCurrency_ = false;
    p_.setCurrencyID(currency);
}

// Gathers the party's ids and a set of callbacks, then lets loadBusinessEntityDefaults decide what
// to fill in. The customer and supplier come from the state and the business entity from
// PartyRoles, so the ids must be in step before the call.
void PartyHeaderController::LoadBusinessEntityDefaults() {
    engine::Engine& eng = partyEngine();
    PartyDefaultIds ids;
    ids.DocRecipient = windowId(p_.form(), "DocRecipient");
    ids.CustomerID = s_.CustomerID;
    ids.SupplierID = s_.SupplierID;
    ids.BusinessEntityID = s_.PartyRoles.PartyBusinessEntityID;
    PartyDefaultsTarget t;
    t.setCurrency = [this](std::int32_t c) { p_.setCurrencyID(c); };
    // A getter and not a copied value, so the rules see a currency they have just set through
    // setCurrency.
    t.currency = [this] { return p_.CurrencyID(); };
    t.select = [this](const char* name, std::int32_t v) {
        ui::SetCboListIndexBasedOnItemData(&p_.ctl<ui::ItemDataCombo>(name), v);
    };
    t.setDiscount = [this](double d) { s_.DiscountGlobalPerc = d; };
    t.updateTotal = [this] { c_.UpdateTotal(true); };
    t.setCreditLimitCoef = [this](std::int16_t c) {
        rt::letProperty(rt::Variant(p_.form()), "CreditLimitCoef", rt::Variant(c));
    };
    t.inform = [](const std::string& text) { ui::showInfo(text, ""); };
    const auto coef =
        static_cast<std::int16_t>(document::GetNumericModuleParameter("CreditLimitCoef", rt::Variant(p_.form())));
    loadBusinessEntityDefaults(eng, ids, coef, t);
}

// Does nothing during a load, so the payment term stored with a document isn't replaced by the
// party's default. A term of 0 or less means there is no default, and the current choice then
// stays.
void PartyHeaderController::SetDefaultPaymentTerm() {
    if (s_.Loading) return;
    PartyDefaultIds ids;
    ids.DocRecipient = windowId(p_.form(), "DocRecipient");
    ids.CustomerID = s_.CustomerID;
    ids.SupplierID = s_.SupplierID;
    const std::int32_t term = defaultPaymentTerm(partyEngine(), ids);
    if (term <= 0) return;
    auto* terms = &p_.ctl<ui::ItemDataCombo>("cboPaymentTerms");
    // Passes through no selection first, so the term is selected anew even when it equals the
    // current one.
    terms->setListIndex(-1);
    ui::SetCboListIndexBasedOnItemData(terms, term);
}

// Changes what new rows start with: the tax type and the rate looked up for it. Rows already in
// the grid keep their own values. Either column may be absent from the grid, and its default is
// then skipped.
void PartyHeaderController::setDefaultTax(std::int32_t taxTypeID) {
    s_.DefaultTaxTypeID = taxTypeID;
    auto* grid = &p_.ctl<ui::UnboundGrid>("jgdItems");
    if (ui::GridColumn* c = grid->columnByKey(QStringLiteral("TaxTypeID"))) c->DefaultValue = rt::Variant(taxTypeID);
    if (ui::GridColumn* c = grid->columnByKey(QStringLiteral("TaxPerc")))
        c->DefaultValue = rt::Variant(taxTypeRate(partyEngine().db(), taxTypeID));
    ui::RefreshGrid(grid);
}

// Takes a snapshot of the grid's lines, gives it to currencyChange with callbacks for questions,
// rates and selection, and writes the converted lines back only when the rules call linesChanged.
// A refused change therefore never has to be undone in the grid.
void PartyHeaderController::cboCurrency_Click() {
    if (reselectingCurrency_) return;  // the refusal's own return to the window's currency
    try {
        auto* currency = &p_.ctl<ui::ItemDataCombo>("cboCurrency");
        auto* rate = &p_.ctl<QLineEdit>("txtCurrencyRate");
        auto* grid = &p_.ctl<ui::UnboundGrid>("jgdItems");
        const int unit = grid->columnIndex(QStringLiteral("UnitPrice"));
        const int cost = grid->columnIndex(QStringLiteral("CostPrice"));
        const int quantity = grid->columnIndex(QStringLiteral("Quantity"));
        const int total = grid->columnIndex(QStringLiteral("Total"));
        // Columns count from 1, and index 0 stands for a column the grid lacks. Such a column
        // reads as 0.0 and is skipped again when the lines are written back.
        auto cell = [&](int row, int col) {
            return col ? engine::toNumber(engine::getValue(grid->value(row, col))) : 0.0;
        };
        std::vector<PriceLine> lines;
        for (int row = 1; row <= grid->ItemCount(); ++row)
            lines.push_back({cell(row, unit), cell(row, cost), cell(row, quantity), cell(row, total)});
        CurrencyEditor e;
        e.IsLoading = s_.Loading;
        e.selected = selectedData(currency);
        e.windowCurrency = p_.CurrencyID();
        e.Paid = s_.Paid;
        // A copy taken before the rules run. A new rate text set during the run changes priceRate_
        // at once through textChanged, but the rules go on seeing the old rate here.
        e.PriceRate = priceRate_;
        e.priceDecimals = model::TotalsCalculator::UnitPriceDecimalsFor(
            static_cast<std::int16_t>(windowId(p_.form(), "DocRecipient")));
        // Points at the local vector, and the callbacks capture locals by reference too. All of
        // this holds only because currencyChange has finished with them when it returns.
        e.lines = &lines;
        e.ask = [](const std::string& q, const std::string& title) { return ui::askYesNo(q, title); };
        e.inform = [](const std::string& t, const std::string& title) { ui::showInfo(t, title); };
        e.selectCurrency = [this, currency](std::int32_t c) {
            reselectingCurrency_ = true;
            ui::SetCboListIndexBasedOnItemData(currency, c);
            reselectingCurrency_ = false;
        };
        // Grid rows count from 1 and the vector from 0, so row 2 takes lines[1]. Setting a value
        // acts on the current row, so setRow must come first and Update must follow before the
        // next row is made current. The quantity is read for the rules but isn't written back.
        e.linesChanged = [&] {
            for (int row = 1; row <= static_cast<int>(lines.size()); ++row) {
                const PriceLine& l = lines[static_cast<std::size_t>(row - 1)];
                grid->setRow(row);
                if (unit) grid->setValue(unit, rt::Variant(l.UnitPrice));
                if (cost) grid->setValue(cost, rt::Variant(l.CostPrice));
                if (total) grid->setValue(total, rt::Variant(l.Total));
                grid->Update();
            }
            ui::RefreshGrid(grid);
        };
        e.setRateText = [rate](const std::string& t) { rate->setText(QString::fromStdString(t)); };
        e.rateBoxText = [rate] { return utf8(rate->text()); };
        // The rate box and its button are enabled and disabled together, so a rate can't be
        // fetched into a box that is locked.
        e.enableRate = [this, rate](bool on) {
            rate->setEnabled(on);
            p_.control(QStringLiteral("cmdCurrencyRate"))->setEnabled(on);
        };
        e.setWindowCurrency = [this](std::int32_t c) { p_.setCurrencyID(c); };
        e.setPriceRate = [this](double r) { priceRate_ = r; };
        e.setDocumentRate = [this](double r) { s_.DocumentRate = r; };
        e.updateTotal = [this] { c_.UpdateTotal(true); };
        currencyChange(partyEngine(), e);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cboCurrency_Click");
    }
}

void PartyHeaderController::cmdCurrencyRate_Click() {
    try {
        auto* currency = &p_.ctl<ui::ItemDataCombo>("cboCurrency");
        auto* date = &p_.ctl<ui::NullableDateTimeEdit>("dtpDateDocument");
        RateButton b;
        b.selected = selectedData(currency);
        const rt::Variant when = date ? date->Value() : rt::Variant();
        // A blank date box counts as today: documentDate and today are then equal. A filled one is
        // converted to a date.
        b.documentDate = when.isNull() || when.isEmpty() ? rt::Today() : rt::CDate(when);
        b.today = rt::Today();
        b.inform = [](const std::string& t, const std::string& title) { ui::showInfo(t, title); };
        b.focusCurrency = [currency] { currency->setFocus(); };
        b.setRateText = [this](const std::string& t) {
            p_.ctl<QLineEdit>("txtCurrencyRate").setText(QString::fromStdString(t));
        };
        b.ask = [](const std::string& q) { return ui::askYesNo(q, ""); };
        // The namespace is needed because this method has the same name and would hide the free
        // function.
        editor::cmdCurrencyRate_Click(partyEngine(), b);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "cmdCurrencyRate_Click");
    }
}

void PartyHeaderController::txtCurrencyRate_LostFocus() {
    if (!p_.form()) return;
    try {
        auto* currency = &p_.ctl<ui::ItemDataCombo>("cboCurrency");
        RateFocusLoss f;
        f.DocRecipient = windowId(p_.form(), "DocRecipient");
        f.selected = selectedData(currency);
        f.currencyName = utf8(currency->currentText());
        f.boxText = utf8(p_.ctl<QLineEdit>("txtCurrencyRate").text());
        // Only the document's rate is set from here. The rate for prices has already followed the
        // text while it was being typed.
        f.setDocumentRate = [this](double r) { s_.DocumentRate = r; };
        f.ask = [](const std::string& q) { return ui::askYesNo(q, ""); };
        editor::txtCurrencyRate_LostFocus(partyEngine(), f);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "txtCurrencyRate_LostFocus");
    }
}

// The party routine's road of commission documents: the lines become the chosen person's pending
// commissions (CommissionRoad), then the grid and the totals follow.
bool PartyHeaderController::commissionRoadStep() {
    // With no engine the step is skipped, and true lets the party routine go on.
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng) return true;
    auto* party = &p_.ctl<ui::ItemDataCombo>("cboBusinessEntity");
    const PartyComboState combo{party->currentText().toStdString(), party->ListIndex() >= 0,
                                party->ListIndex() >= 0 ? party->ItemData(party->ListIndex()) : 0};
    CommissionRoadServices services;
    services.askChange = [] {
        return ui::askYesNo("Si cambia de empleado se limparan los elementos de la factura, desea continuar?",
                            "Documento");
    };
    services.restoreCombo = [party](std::int32_t person) {
        // Quietly: the pick must not start the party routine again.
        const QSignalBlocker quiet(party);
        party->setListIndex(party->findItemData(person));
    };
    model::clsDocumentItems& lines = p_.items().DocumentItems();
    const CommissionRoadResult result =
        commissionRoad(eng->db(), lines, selection_.AppliedPartyID, combo, eng->BTVersion() == 1, services);
    // The one result that ends the party routine; all others let it continue.
    if (result == CommissionRoadResult::Declined) return false;
    if (result == CommissionRoadResult::LinesRebuilt) {
        // The grid must learn the new row count before it is refreshed, or it would draw as many
        // rows as the old lines had. Other results leave the grid and the totals untouched.
        p_.grid().setItemCount(lines.Count());
        ui::RefreshGrid(&p_.grid());
        c_.UpdateTotal(true);
    }
    return true;
}

// The party routine's road of delivery documents (types 3 and 21): DeliveryRoad over the editor's
// party combo, title, currency and lines; then the grid and the totals follow the new lines.
bool PartyHeaderController::deliveryRoadStep() {
    const std::shared_ptr<engine::Engine> eng = p_.engineInUse();
    if (!eng || !p_.form()) return true;
    auto* party = &p_.ctl<ui::ItemDataCombo>("cboBusinessEntity");
    const PartyComboState combo{party->currentText().toStdString(), party->ListIndex() >= 0,
                                party->ListIndex() >= 0 ? party->ItemData(party->ListIndex()) : 0};
    DeliveryRoadState s;
    s.DocRecipient = windowId(p_.form(), "DocRecipient");
    s.DocumentID = windowId(p_.form(), "ID");
    s.OwnedBusinessEntityID = eng->OwnedBusinessEntityID();
    s.DepotID = p_.comboItemData("cboDepot");
    s.UserID = eng->UserID();
    s.AppliedPartyID = selection_.AppliedPartyID;
    s.CustomerID = s_.CustomerID;
    s.SupplierID = s_.SupplierID;
    s.CurrencyID = p_.CurrencyID();
    s.SourceDocumentID = s_.SourceDocumentID;

    DeliveryRoadServices services;
    services.inform = [](const std::string& text, const std::string& title) { ui::showInfo(text, title); };
    services.clearPartyText = [party] {
        party->setListIndex(-1);
        party->setText({});
        // Focus is set only on a visible combo. Qt remembers a focus request made to a hidden
        // widget and grants it when the widget is shown, which would move the cursor at an
        // unexpected time.
        if (party->isVisible()) party->setFocus();
    };
    services.chooser = document::services().get<DeliveryOrderChooser>();
    // Quietly: the lines are about to be replaced, so no price conversion is asked about.
    services.selectCurrency = [this](std::int32_t currency) { selectCurrencyQuietly(currency); };
    services.setTitle = [this](const std::string& title) {
        p_.setWidgetText("txtTitle", QString::fromStdString(title));
    };
    services.reloadSupplierProducts = [this](std::int32_t supplier) {
        if (!p_.ownedLists().holds(EditorOwnedLists::SupplierProducts)) return;
        auto list = p_.ownedLists().get<model::clsProducts>(EditorOwnedLists::SupplierProducts);
        list->Clear();
        list->Load(2, supplier, "", "ProductName", 0);
    };

    model::clsDocumentItems& lines = p_.items().DocumentItems();
    const DeliveryRoadResult result =
        deliveryRoad(eng->db(), lines, p_.items().DocumentItemsDelete(), combo, s, services);
    selection_.AppliedPartyID = s.AppliedPartyID;
    s_.PartyRoles.PartyBusinessEntityID = s.PartyBusinessEntityID;
    // The chained assignments give the state and PartyRoles the same id, so a later syncPartyIds
    // can't bring back an older one.
    s_.CustomerID = s_.PartyRoles.CustomerID = s.CustomerID;
    s_.SupplierID = s_.PartyRoles.SupplierID = s.SupplierID;
    // The window is written only on a change. With 0 before and 812 from the rules, both the state
    // and the window become 812; with 812 on both sides nothing is written.
    if (s.SourceDocumentID != s_.SourceDocumentID) {
        s_.SourceDocumentID = s.SourceDocumentID;
        setWindowMember(p_.form(), "SourceDocumentID",
                        rt::Variant(s_.SourceDocumentID));  // the save stores the window's
    }
    // Replaced and kept lines both need the row count, a refresh and new totals, and kept lines
    // are first bound to the grid again. With any other result the grid and the totals stay as
    // they were.
    if (result == DeliveryRoadResult::LinesReplaced || result == DeliveryRoadResult::LinesKept) {
        if (result == DeliveryRoadResult::LinesKept) c_.BindItemsToGrid();
        p_.grid().setItemCount(lines.Count());
        ui::RefreshGrid(&p_.grid());
        c_.UpdateTotal(true);
    }
    return true;
}

}  // namespace editor
