// The editor's CFDi header: the CFDi 3.3 receiver fields (payment method, form of payment, CFDi
// use, the payment-complement status), the forms of payment and bank accounts of the tab "CFDI"
// for older documents, their save and reset, and the XML total warning's two buttons.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

#include "ExecuteFunction.h"
#include "HostHooks.h"
#include "Services.h"
#include "cfdi/PrintedRepresentationService.h"
#include "frmMain.h"
#include "ModuleState.h"
#include "WindowMembers.h"
#include "editor/CfdReceiverFields.h"
#include "editor/EditorResize.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "ucGeneral.h"

namespace editor {

namespace {

// Fills the three receiver combos from the Anexo 20 views and runs two check lists whose state
// lives in cfd_, with the widgets as its mirror. buildCfdiControls has to come first, since the
// list methods look their widgets up by name and do not test for a missing one. A tick by the user
// goes into cfd_, and showFormsOfPayment then copies the resulting ticks and captions back.
// cfdListsFilling_ is raised while code fills the lists, so the change handlers return at once
// instead of taking a fill for a user's edit.
constexpr const char* kMetodoPagoView = "vwcboAnexo20v33_MetodoDePago";
constexpr const char* kFormaPagoView = "vwcboAnexo20v33_FormaPago";
constexpr const char* kUsoCFDIView = "vwcboAnexo20v33_UsoCFDI";

// The cast cuts off a fraction. Callers compare the ID with 0: above 0 the document has a stored
// row to read, otherwise defaults apply.
std::int32_t cfdiWindowNumber(const rt::ObjectRef& frm, const char* member) {
    return static_cast<std::int32_t>(engine::toNumber(windowMember(frm, member)));
}

// Position and size are given in twips, 15 to a pixel at 96 dpi. The parent owns the list, so
// nobody deletes it by hand.
QListWidget* checkList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf8(name));
    list->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width),
                      ui::twipsToPixels(height));
    return list;
}

// An empty name leaves the object name unset; the fixed captions use that, as no code looks them
// up later.
QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* l = new QLabel(caption, parent);
    if (*name) l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width), ui::twipsToPixels(225));
    return l;
}

// Rows keep the order of the entries, and the handlers rely on it: row i of the list is entry i in
// cfd_. Callers must hold cfdListsFilling_, because clear() can move the current row and each item
// is already in the list when its data and tick are set, which emits itemChanged.
void fillCheckList(QListWidget* list, const std::vector<CheckEntry>& entries) {
    list->clear();
    for (const CheckEntry& e : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.Text), list);
        item->setData(Qt::UserRole, e.Key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Black is set explicitly, so a caption that was red loses the colour once its text is short
// enough again.
void setCaptionColour(QLabel* l, const std::string& text, bool red) {
    l->setText(QString::fromStdString(text));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    l->setPalette(p);
}

}  // namespace

void ucGeneral::buildCfdiControls() {
    QWidget* frame = control(QStringLiteral("fraCFDI"));
    // The object name is the key, so a widget must be named before it is added here.
    auto add = [this](QWidget* w) { widgets_.insert(w->objectName(), w); };
    add(checkList(frame, "lstFormOfPayment", 120, 300, 4200, 2700));
    add(checkList(frame, "lstBankAccount", 4440, 300, 4200, 2700));
    label(frame, "", QStringLiteral("Método de pago:"), 8800, 300, 1600);
    add(label(frame, "lblFormOfPayment", QString(), 8800, 540, 4400));
    label(frame, "", QStringLiteral("Cuentas bancarias:"), 8800, 900, 1600);
    add(label(frame, "lblBankAccounts", QString(), 8800, 1140, 4400));
    // label() gives 225 twips of height; the wrapped texts get 900, four times as much.
    for (const char* name : {"lblFormOfPayment", "lblBankAccounts"}) {
        auto* l = static_cast<QLabel*>(control(QString::fromUtf8(name)));
        l->setWordWrap(true);
        l->resize(l->width(), ui::twipsToPixels(900));
    }

    auto* lstForms = static_cast<QListWidget*>(control(QStringLiteral("lstFormOfPayment")));
    auto* lstAccounts = static_cast<QListWidget*>(control(QStringLiteral("lstBankAccount")));
    // itemChanged reports the item only, so its row is worked out here to serve as the index into
    // cfd_.FormsOfPayment.
    connect(lstForms, &QListWidget::itemChanged, this, [this, lstForms](QListWidgetItem* item) {
        lstFormOfPayment_ItemCheck(lstForms->row(item));
    });
    // The row passed by the signal is ignored; LoadBankAccounts reads the current row itself, so
    // it can also be called directly.
    connect(lstForms, &QListWidget::currentRowChanged, this, [this](int) { LoadBankAccounts(); });
    connect(lstAccounts, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { lstBankAccount_ItemCheck(); });

    // The XML total warning's buttons sit at its right end.
    QWidget* warning = control(QStringLiteral("picWarningTotalXML"));
    // Both buttons are children of the warning and therefore appear and vanish with it.
    auto* show = new QPushButton(QStringLiteral("Ver XML"), warning);
    show->setObjectName(QStringLiteral("cmdShowXML"));
    auto* close = new QPushButton(QStringLiteral("X"), warning);
    close->setObjectName(QStringLiteral("cmdCloseWarningTotalXML"));
    // Places are computed once from the warning's present size, so it must have its final size by
    // now. With a width of 600, "Ver XML" spans 496 to 572 and the X spans 574 to 596.
    show->setGeometry(warning->width() - 104, warning->height() - 28, 76, 24);
    close->setGeometry(warning->width() - 26, 4, 22, 22);
    // The styling applies only if the warning is a label; the filled background and raise() keep
    // the widgets beneath from showing through.
    if (auto* text = qobject_cast<QLabel*>(warning)) {
        text->setWordWrap(true);
        text->setFrameShape(QFrame::Box);
        text->setAutoFillBackground(true);
        text->raise();
    }
    add(show);
    add(close);
    connect(show, &QPushButton::clicked, this, [this] { runHandler("cmdShowXML", [this] { cmdShowXML_Click(); }); });
    connect(close, &QPushButton::clicked, this, [this] { cmdCloseWarningTotalXML_Click(); });

    // The typed texts of the three receiver fields are matched with their entries.
    for (const char* name : {"cboPaymentCondition", "cboFormaDePago", "cboUsoCFDIReceptor"})
        cfdiCombo(name)->setStyle(ui::ItemDataCombo::Editable);
    // An index of -1, as when the combo is emptied, is skipped so the status is not worked out
    // from a blank choice.
    connect(cfdiCombo("cboFormaDePago"), &QComboBox::currentIndexChanged, this, [this](int) {
        if (cfdiCombo("cboFormaDePago")->ListIndex() >= 0)
            runHandler("cboFormaDePago", [this] { ShowPaymentComplementStatus(); });
    });
    // Typed text is matched when the focus leaves, not at each keystroke, so a half-typed code
    // does not select an entry.
    connect(cfdiCombo("cboFormaDePago"), &ui::ItemDataCombo::LostFocus, this,
            [this] { runHandler("cboFormaDePago", [this] { SyncFormaDePagoFromText(); }); });
}

// The cast is unchecked: name must belong to an ItemDataCombo that already exists.
ui::ItemDataCombo* ucGeneral::cfdiCombo(const char* name) const {
    return static_cast<ui::ItemDataCombo*>(control(QString::fromUtf8(name)));
}

// Qt does not support exceptions that leave a slot, so handlers that may fail run through here;
// the failure is shown under the given title and the editor goes on.
void ucGeneral::runHandler(const char* title, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), title);
    }
}

// ---- CFDi 3.3 receiver fields -----------------------------------------------------------------

void ucGeneral::SetControlsAnexo20v33() {
    if (!Frm) return;
    try {
        auto* tabs = static_cast<QTabWidget*>(control(QStringLiteral("SSTab1")));
        tabs->setTabVisible(1, false);
        controls_.at("lblPaymentCondition").Caption = "Método Pago";
        // at() throws on an unknown name, which would end the set-up in the catch below.
        for (const char* name : {"lblLegend", "txtLegend", "chkPartialities"}) controls_.at(name).Visible = false;
        cfdiPaymentFields_ = editor::cfdiPaymentFields(cfdiWindowNumber(Frm, "DocumentTypeID"));
        editor::SetControlsAnexo20v33(controls_, cfdiPaymentFields_);
        // The push comes before the early return, so captions and visibility reach the widgets
        // even for document types without payment fields.
        push();
        if (!cfdiPaymentFields_) return;
        engine::Engine& eng = *engineInUse();
        const std::int32_t id = cfdiWindowNumber(Frm, "ID");
        const rt::Variant document(id);
        std::string metodo;
        // A new document keeps these defaults: an empty method, which selects the first entry, and
        // form 99. A stored document reads its own row, and only an empty form falls back to 99.
        std::string forma = "99";
        if (id > 0) {
            metodo = engine::textOf(eng.db().DLookup("MetodoPago", "docDocumentCFD", "DocumentID=?", {document}));
            forma = engine::textOf(eng.db().DLookup("FormaPago", "docDocumentCFD", "DocumentID=?", {document}));
            if (forma.empty()) forma = "99";
        }
        fillMetodoDePago(metodo);
        fillFormaDePago(forma);
        FillUsoCFDICombo();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "SetControlAnexo20v33");
    }
}

// Without a code the first entry by cboOrder is chosen, or none (-1) if the view gave no rows.
// With a code, its Clave is turned into the ID the entries are keyed by.
void ucGeneral::fillMetodoDePago(const std::string& code) {
    engine::Engine& eng = *engineInUse();
    ui::ItemDataCombo* combo = cfdiCombo("cboPaymentCondition");
    // The SAT method chosen here is no user's pick: the payment-condition legend stays as it is.
    const QScopedValueRollback<bool> filling(cfdListsFilling_, true);
    ui::FillComboFromTable(eng.db(), combo, kMetodoPagoView, "Value", "ID", "cboOrder");
    if (code.empty())
        combo->setListIndex(combo->ListCount() > 0 ? 0 : -1);
    else
        ui::SetCboListIndexBasedOnItemData(combo, claveID(kMetodoPagoView, code));
}

void ucGeneral::fillFormaDePago(const std::string& code) {
    engine::Engine& eng = *engineInUse();
    ui::ItemDataCombo* combo = cfdiCombo("cboFormaDePago");
    ui::FillComboFromTable(eng.db(), combo, kFormaPagoView, "Value", "ID", "cboOrder");
    // Entries are keyed by the number of the code; a code that is not a number reads 99.
    double number = 0;
    // "03" gives key 3 and needs no lookup, unlike the method and the use, which go through
    // claveID. Zero and negative numbers also end up as 99.
    const std::int32_t key =
        engine::readNumber(std::string_view(code), number) && number > 0 ? static_cast<std::int32_t>(number) : 99;
    ui::SetCboListIndexBasedOnItemData(combo, key);
}

// Finds the ID of the row whose Clave equals the code. Combo entries carry that ID as their item
// data, so a code must pass through here before it can be selected.
std::int32_t ucGeneral::claveID(const char* view, const std::string& code) const {
    return static_cast<std::int32_t>(
        engine::toNumber(engineInUse()->Dlookupvalue("ID", view, "Clave=?", {rt::Variant(code)})));
}

// The list depends on the type of the window's party, so that type is read before the fill, and a
// change of party calls for a new fill.
void ucGeneral::FillUsoCFDICombo() {
    engine::Engine& eng = *engineInUse();
    const std::int32_t party = cfdiWindowNumber(Frm, "BusinessEntityID");
    const auto type = static_cast<std::int32_t>(engine::toNumber(
        eng.Dlookupvalue("BusinessEntityTypeID", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(party)})));
    ui::ItemDataCombo* combo = cfdiCombo("cboUsoCFDIReceptor");
    ui::FillComboFromTable(eng.db(), combo, kUsoCFDIView, "Value", "ID", "Value", usoCFDICriteria(type));
    const std::int32_t id = cfdiWindowNumber(Frm, "ID");
    std::string code;
    // A new document takes the use set for the customer, and CustomerID is updated on the way; a
    // stored one takes the use saved with it.
    if (id <= 0) {
        CustomerID = customerOfParty(party);
        code = engine::textOf(eng.db().DLookup("ReceptorUsoCFDI", "orgCustomer", "CustomerID=?", {rt::Variant(CustomerID)}));
    } else {
        code = engine::textOf(eng.db().DLookup("ReceptorUsoCFDI", "docDocumentCFD", "DocumentID=?", {rt::Variant(id)}));
    }
    if (code.empty()) return;
    // The code may be missing from the list narrowed by party type; the index is then negative and
    // the choice stays as the fill left it.
    const int index = combo->findItemData(claveID(kUsoCFDIView, code));
    if (index >= 0) combo->setListIndex(index);
}

// Matches the party within the engine's own business entity and passes over deleted customers, so
// the same party can have another customer row under another owned entity.
std::int32_t ucGeneral::customerOfParty(std::int32_t party) const {
    engine::Engine& eng = *engineInUse();
    return static_cast<std::int32_t>(engine::toNumber(
        eng.Dlookupvalue("CustomerID", "orgCustomer", "DeletedOn is Null AND BusinessEntityID=? AND OwnedBusinessEntityID=?",
                         {rt::Variant(party), rt::Variant(eng.OwnedBusinessEntityID())})));
}

// Acts only on version 3.3 documents. It reads the customer's row even for a stored document, so
// the values saved with that document are replaced in the fields.
void ucGeneral::AssignCustomerDefaultValue() {
    if (!Frm || rt::CStr(windowMember(Frm, "CFDIAnexo20")) != "3.3") return;
    engine::Engine& eng = *engineInUse();
    // CustomerID and its copy in PartyRoles are set together; code reading either must see the
    // same customer.
    CustomerID = customerOfParty(cfdiWindowNumber(Frm, "BusinessEntityID"));
    PartyRoles.CustomerID = CustomerID;
    const rt::Variant customer(CustomerID);
    auto customerCode = [&](const char* column) {
        return engine::textOf(eng.db().DLookup(column, "orgCustomer", "CustomerID=?", {customer}));
    };
    fillMetodoDePago(customerCode("MetodoPago"));
    const std::string forma = customerCode("FormaPago");
    fillFormaDePago(forma.empty() ? "99" : forma);
    FillUsoCFDICombo();
    // Must follow the fill: for a stored document FillUsoCFDICombo selects the document's own use,
    // and this line puts the customer's in its place.
    ui::SetCboListIndexBasedOnItemData(cfdiCombo("cboUsoCFDIReceptor"), claveID(kUsoCFDIView, customerCode("ReceptorUsoCFDI")));
    // An unreadable or zero rate becomes 1; a rate already entered, such as 19.5, stays.
    double rate = 0;
    if (!engine::readNumber(std::string_view(widgetText("txtCurrencyRate").toStdString()), rate) || rate == 0)
        setWidgetText("txtCurrencyRate", QStringLiteral("1"));
}

void ucGeneral::ShowPaymentComplementStatus() {
    if (!Frm) return;
    const std::string shown = cfdiCombo("cboFormaDePago")->Text().toStdString();
    // The code is the first two characters of the shown text, so a text starting with "03" gives
    // "03". An empty text gives an empty code without throwing.
    const std::string code = shown.substr(0, 2);
    const std::int32_t id = cfdiWindowNumber(Frm, "ID");
    // The stamped amount is passed as a function, so the database is asked only if the status
    // rules call for it.
    const PaymentComplementStatus status = paymentComplementStatus(
        id > 0, rt::CStr(windowMember(Frm, "CFDIAnexo20")) == "3.3", code, Total, [&] {
            return engine::toNumber(engineInUse()->Dlookupvalue("MontoTimbrado", "vwQTVDocumentStatusComplementoPago",
                                                                "DocumentID=?", {rt::Variant(id)}));
        });
    auto* l = static_cast<QLabel*>(control(QStringLiteral("lblAdvertenciaComplementoDePago")));
    QFont font = l->font();
    font.setPointSize(11);
    font.setBold(true);
    l->setFont(font);
    // The caption is kept in controls_ and pushed from there, so a later push of all controls does
    // not bring back an older text.
    controls_.at("lblAdvertenciaComplementoDePago").Caption = status.Caption;
    pushControl("lblAdvertenciaComplementoDePago");
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(status.Red, status.Green, status.Blue));
    l->setPalette(p);
}

// formaDePagoCode turns the typed text into the key of an entry. If that moves the index, the
// connection made in buildCfdiControls refreshes the complement status.
void ucGeneral::SyncFormaDePagoFromText() {
    ui::ItemDataCombo* combo = cfdiCombo("cboFormaDePago");
    ui::SetCboListIndexBasedOnItemData(combo, formaDePagoCode(combo->Text().toStdString()));
}

namespace {
// Entries are collected in list order, so the index found is also the combo's index. Without a
// match the combo is left alone, and an entry already chosen is not set again.
void syncByText(ui::ItemDataCombo* combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo->ListCount(); ++i) entries.push_back(combo->List(i).toStdString());
    const int index = entryForText(entries, combo->Text().toStdString());
    if (index >= 0 && combo->ListIndex() != index) combo->setListIndex(index);
}
}  // namespace

void ucGeneral::SyncPaymentConditionFromText() { syncByText(cfdiCombo("cboPaymentCondition")); }
void ucGeneral::SyncUsoCFDIFromText() { syncByText(cfdiCombo("cboUsoCFDIReceptor")); }

// ---- Forms of payment and bank accounts (tab "CFDI") -----------------------------------------

void ucGeneral::SetDataCFDI() {
    try {
        // The fallback texts go in before cfd_ loads, and the codes and accounts of the document
        // shown before are cleared so they cannot mix with the new one's.
        cfd_.NoFormOfPaymentText = DefaultMetodoDePagoNoIdentificadoMP;
        cfd_.NoBankAccountText = DefaultMetodoDePagoNoIdentificado;
        cfd_.FormOfPaymentCodes.clear();
        cfd_.BankAccountByFormOfPayment.clear();
        // Without a window the ID is 0, the same as for a document not yet saved.
        cfd_.SetDataCFDI(engineInUse()->db(), Frm ? cfdiWindowNumber(Frm, "ID") : 0);
        showFormsOfPayment(true);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "SetDataCFDI");
    }
}

void ucGeneral::applyPartyFormsOfPayment() {
    // The party's default account left its codes and accounts in the role-row state.
    cfd_.ResetMetodoDePago();
    cfd_.FormOfPaymentCodes = PartyRoles.FormOfPaymentCodes;
    // The position in the vector is the code of the form of payment: accounts at position 3 go
    // under key 3. Empty positions are skipped so the map holds only codes with accounts.
    for (std::size_t code = 0; code < PartyRoles.BankAccountByFormOfPayment.size(); ++code)
        if (!PartyRoles.BankAccountByFormOfPayment[code].empty())
            cfd_.BankAccountByFormOfPayment[static_cast<std::int32_t>(code)] = PartyRoles.BankAccountByFormOfPayment[code];
    engine::DataLayer& db = engineInUse()->db();
    // The text is built from the codes and accounts, so it must be taken before they are cleared.
    // It is then applied like any form-of-payment text, which sets ticks and captions through one
    // path.
    const std::string text = cfd_.BuildCFDFormOfPaymentIDs(db);
    cfd_.FormOfPaymentCodes.clear();
    cfd_.BankAccountByFormOfPayment.clear();
    cfd_.ApplyCFDFormOfPaymentIDs(db, text);
    showFormsOfPayment(true);
    // Called explicitly because the row change made by showFormsOfPayment happened under
    // cfdListsFilling_ and its handler returned at once.
    LoadBankAccounts();
}

// With lists true both lists are rebuilt and the selected row restored; with false only the ticks
// of the forms change. The tick handler passes false, since a rebuild would delete the very item
// whose change is being handled.
void ucGeneral::showFormsOfPayment(bool lists) {
    auto* lstForms = static_cast<QListWidget*>(control(QStringLiteral("lstFormOfPayment")));
    auto* lstAccounts = static_cast<QListWidget*>(control(QStringLiteral("lstBankAccount")));
    {
        const QScopedValueRollback<bool> filling(cfdListsFilling_, true);
        if (lists) {
            fillCheckList(lstForms, cfd_.FormsOfPayment);
            lstForms->setCurrentRow(cfd_.SelectedFormOfPayment);
        } else {
            // Both bounds are tested, so a list and a vector of different lengths are never read
            // past their end.
            for (int i = 0; i < lstForms->count() && i < static_cast<int>(cfd_.FormsOfPayment.size()); ++i)
                lstForms->item(i)->setCheckState(
                    cfd_.FormsOfPayment[static_cast<std::size_t>(i)].Ticked ? Qt::Checked : Qt::Unchecked);
        }
        // A different number of accounts shows that the set has changed and calls for a rebuild
        // even when only ticks were asked for.
        if (static_cast<int>(cfd_.BankAccounts.size()) != lstAccounts->count() || lists)
            fillCheckList(lstAccounts, cfd_.BankAccounts);
    }
    setCaptionColour(static_cast<QLabel*>(control(QStringLiteral("lblFormOfPayment"))), cfd_.FormOfPaymentText,
                     cfd_.formOfPaymentTextTooLong());
    setCaptionColour(static_cast<QLabel*>(control(QStringLiteral("lblBankAccounts"))), cfd_.BankAccountsText,
                     cfd_.bankAccountsTextTooLong());
}

// Returns while the editor loads or a list is being filled, because clearing and filling the forms
// list also moves its current row.
void ucGeneral::LoadBankAccounts() {
    if (Loading_ || cfdListsFilling_) return;
    auto* lstForms = static_cast<QListWidget*>(control(QStringLiteral("lstFormOfPayment")));
    runHandler("LoadBankAccounts", [&] {
        cfd_.LoadBankAccounts(engineInUse()->db(), Frm ? cfdiWindowNumber(Frm, "BusinessEntityID") : 0,
                              lstForms->currentRow());
        auto* lstAccounts = static_cast<QListWidget*>(control(QStringLiteral("lstBankAccount")));
        // Raised for the fill only; the rollback restores the earlier value even if the fill
        // throws, so the lists cannot stay deaf to the user.
        const QScopedValueRollback<bool> filling(cfdListsFilling_, true);
        fillCheckList(lstAccounts, cfd_.BankAccounts);
    });
}

// cfd_ may change other ticks and the captions in response, so the whole state is shown again
// rather than just this row.
void ucGeneral::lstFormOfPayment_ItemCheck(int index) {
    if (Loading_ || cfdListsFilling_) return;
    auto* lstForms = static_cast<QListWidget*>(control(QStringLiteral("lstFormOfPayment")));
    const bool ticked = lstForms->item(index)->checkState() == Qt::Checked;
    runHandler("RefreshCFDFormOfPayment", [&] {
        cfd_.FormOfPaymentTicked(engineInUse()->db(), index, ticked);
        showFormsOfPayment(false);
    });
}

void ucGeneral::lstBankAccount_ItemCheck() {
    if (Loading_ || cfdListsFilling_) return;
    auto* lstAccounts = static_cast<QListWidget*>(control(QStringLiteral("lstBankAccount")));
    // All ticks are copied, not just the changed one, so cfd_ matches the list before it works out
    // the codes and captions.
    for (int i = 0; i < lstAccounts->count() && i < static_cast<int>(cfd_.BankAccounts.size()); ++i)
        cfd_.BankAccounts[static_cast<std::size_t>(i)].Ticked = lstAccounts->item(i)->checkState() == Qt::Checked;
    runHandler("RefreshCFDFormOfPayment", [&] {
        cfd_.BankAccountTicked(engineInUse()->db());
        showFormsOfPayment(false);
    });
}

void ucGeneral::SaveCFDData() {
    if (!Frm) return;
    // The window's and editor's values are gathered first, so cfd_ can save without knowing the
    // window.
    CfdSaveContext c;
    c.CFDIEnabled = document::moduleState().CFDIEnabled;
    c.DocRecipient = cfdiWindowNumber(Frm, "DocRecipient");
    c.DocumentTypeID = cfdiWindowNumber(Frm, "DocumentTypeID");
    c.CFDDocumentType = document::IsCFDDocumentType(c.DocumentTypeID);
    c.DocumentID = cfdiWindowNumber(Frm, "ID");
    c.Total = Total;
    c.Paid = Paid;
    // The payments panel writes its pending payments first; its failures end the save.
    c.savePayments = [this] {
        // The cast gives null if Frm is not a frmMain. In that case, or if the panel is absent or
        // has no SaveData, the payments step does nothing and the save goes on.
        auto* window = dynamic_cast<document::frmMain*>(Frm.get());
        const rt::ObjectRef payments = window ? window->panelNamed("ucPayment") : nullptr;
        if (payments && document::offersMember(payments, "SaveData")) rt::callMethod(rt::Variant(payments), "SaveData");
    };
    // No failure is caught here: an exception reaches the caller, and the lists are not refreshed.
    cfd_.SaveCFDData(engineInUse()->db(), c);
    showFormsOfPayment(false);
}

void ucGeneral::ResetMetodoDePago() {
    cfd_.ResetMetodoDePago();
    showFormsOfPayment(false);
    auto* lstAccounts = static_cast<QListWidget*>(control(QStringLiteral("lstBankAccount")));
    // showFormsOfPayment has already put the flag back, so it is raised again while the account
    // rows are removed.
    const QScopedValueRollback<bool> filling(cfdListsFilling_, true);
    lstAccounts->clear();
}

// ---- XML total warning --------------------------------------------------------------------------

void ucGeneral::cmdShowXML_Click() {
    const std::int32_t id = Frm ? cfdiWindowNumber(Frm, "ID") : 0;
    auto docSATID = static_cast<std::int32_t>(engine::toNumber(
        engineInUse()->Dlookupvalue("DocSATID", "docDocumentCFDiSAT", "DocumentID=?", {rt::Variant(id)})));
    // The print service is optional; without it the user is told so and nothing is printed.
    cfdi::PrintedRepresentationService* print = document::services().get<cfdi::PrintedRepresentationService>();
    if (!print) {
        document::tellNotAvailable();
        return;
    }
    print->RepresentacionGraficaXML(docSATID, std::string());
}

void ucGeneral::cmdCloseWarningTotalXML_Click() {
    // Hidden in controls_ as well as on screen, so a later push of all controls does not show the
    // warning again.
    controls_.at("picWarningTotalXML").Visible = false;
    pushControl("picWarningTotalXML");
}

}  // namespace editor
