/*
 * Fills and reads back the CFDi header: three receiver combos, two check lists with their summary
 * labels, and the XML total warning. buildControls has to run first, since the list methods look
 * their widgets up by name in the panel. A user's tick is handed to cfd_, and showFormsOfPayment
 * then paints the state of cfd_ back into the lists and labels. listsFilling_ is raised during
 * that painting so that the signals it causes are not taken for user ticks. The customer and the
 * totals are shared with the rest of the editor through EditorState.
 */
#include "editor/ui/CfdiHeaderController.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>

#include <QLineEdit>
#include "editor/CfdReceiverFields.h"
#include "editor/CfdiDefaults.h"
#include "editor/EditorResize.h"
#include "editor/ui/EditorCalls.h"
#include "editor/ui/EditorPanel.h"
#include "editor/ui/EditorState.h"
#include "editor/ui/WindowMembers.h"
#include "host/ExecuteFunction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/frmMain.h"
#include "model/Services.h"
#include "model/services/CancellationReasonService.h"
#include "model/services/CaptchaService.h"
#include "model/services/PrintedRepresentationService.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace editor {

namespace {

constexpr const char* kMetodoPagoView = "vwcboAnexo20v33_MetodoDePago";
constexpr const char* kFormaPagoView = "vwcboAnexo20v33_FormaPago";
constexpr const char* kUsoCFDIView = "vwcboAnexo20v33_UsoCFDI";

// Position and size come in twips and are converted to pixels here. The Qt parent owns the list
// and deletes it.
QListWidget* checkList(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromUtf8(name));
    list->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width),
                      ui::twipsToPixels(height));
    return list;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, int left, int top, int width) {
    auto* l = new QLabel(caption, parent);
    // An empty name is for fixed captions that are not registered with the panel; a label whose
    // text changes later needs a name to be found by.
    if (*name) l->setObjectName(QString::fromUtf8(name));
    l->setGeometry(ui::twipsToPixels(left), ui::twipsToPixels(top), ui::twipsToPixels(width), ui::twipsToPixels(225));
    return l;
}

// Replaces all rows with one per entry, in the same order. The handlers pair row i with entry i,
// so that order must hold. Clearing rows and setting check states emit signals, which is why
// callers raise listsFilling_ first.
void fillCheckList(QListWidget* list, const std::vector<CheckEntry>& entries) {
    list->clear();
    for (const CheckEntry& e : entries) {
        auto* item = new QListWidgetItem(QString::fromStdString(e.Text), list);
        item->setData(Qt::UserRole, e.Key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void setCaptionColour(QLabel* l, const std::string& text, bool red) {
    l->setText(QString::fromStdString(text));
    // The label's own palette is copied and only the text colour replaced, so its other colours
    // survive.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    l->setPalette(p);
}

}  // namespace

CfdiHeaderController::CfdiHeaderController(EditorPanel& panel, EditorState& state, EditorCalls& calls)
    : p_(panel), s_(state), c_(calls) {}

void CfdiHeaderController::loadMetodoDePagoDefaults(engine::Engine& eng) {
    DefaultMetodoDePagoNoIdentificado = eng.GetDefaultValue("MetodoDePagoNoIdentificado");
    DefaultMetodoDePagoNoIdentificadoMP = eng.GetDefaultValue("MetodoDePagoNoIdentificadoMP");
    if (DefaultMetodoDePagoNoIdentificado.empty()) DefaultMetodoDePagoNoIdentificado = "No Identificado";
    if (DefaultMetodoDePagoNoIdentificadoMP.empty()) DefaultMetodoDePagoNoIdentificadoMP = "No Identificado";
}

void CfdiHeaderController::buildControls() {
    QWidget* frame = p_.control(QStringLiteral("fraCFDI"));
    // Registers a widget under its object name, so the name has to be set before this is called.
    auto add = [this](QWidget* w) { p_.addControl(w->objectName(), w); };
    add(checkList(frame, "lstFormOfPayment", 120, 300, 4200, 2700));
    add(checkList(frame, "lstBankAccount", 4440, 300, 4200, 2700));
    label(frame, "", QStringLiteral("Método de pago:"), 8800, 300, 1600);
    add(label(frame, "lblFormOfPayment", QString(), 8800, 540, 4400));
    label(frame, "", QStringLiteral("Cuentas bancarias:"), 8800, 900, 1600);
    add(label(frame, "lblBankAccounts", QString(), 8800, 1140, 4400));
    for (const char* name : {"lblFormOfPayment", "lblBankAccounts"}) {
        auto* l = &p_.ctl<QLabel>(name);
        l->setWordWrap(true);
        // label() gives a height of 225 twips; these two wrap longer texts and get four times
        // that, with the width unchanged.
        l->resize(l->width(), ui::twipsToPixels(900));
    }

    auto* lstForms = &p_.ctl<QListWidget>("lstFormOfPayment");
    auto* lstAccounts = &p_.ctl<QListWidget>("lstBankAccount");
    // itemChanged reports any change of an item, not just a tick, and passes no old state; the
    // handler therefore gets the row and reads the check state itself.
    connect(lstForms, &QListWidget::itemChanged, this,
            [this, lstForms](QListWidgetItem* item) { lstFormOfPayment_ItemCheck(lstForms->row(item)); });
    // The accounts follow the current row, not the tick: moving to a form of payment is enough to
    // load them.
    connect(lstForms, &QListWidget::currentRowChanged, this, [this](int) { LoadBankAccounts(); });
    connect(lstAccounts, &QListWidget::itemChanged, this, [this](QListWidgetItem*) { lstBankAccount_ItemCheck(); });

    // The XML total warning's buttons sit at its right end.
    QWidget* warning = p_.control(QStringLiteral("picWarningTotalXML"));
    auto* show = new QPushButton(QStringLiteral("Ver XML"), warning);
    show->setObjectName(QStringLiteral("cmdShowXML"));
    auto* close = new QPushButton(QStringLiteral("X"), warning);
    close->setObjectName(QStringLiteral("cmdCloseWarningTotalXML"));
    // Both positions are computed once from the size the warning has now. In a warning of 400 by
    // 80 pixels, the first button lands at x 296, y 52 and the second at x 374, y 4.
    show->setGeometry(warning->width() - 104, warning->height() - 28, 76, 24);
    close->setGeometry(warning->width() - 26, 4, 22, 22);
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
    connect(cfdiCombo("cboFormaDePago"), &QComboBox::currentIndexChanged, this, [this](int) {
        // The index is negative when no entry is selected, for instance while the combo is being
        // refilled; the status is then left alone.
        if (cfdiCombo("cboFormaDePago")->ListIndex() >= 0)
            runHandler("cboFormaDePago", [this] { ShowPaymentComplementStatus(); });
    });
    connect(cfdiCombo("cboFormaDePago"), &ui::ItemDataCombo::LostFocus, this,
            // A text naming no entry stays as typed: the save refuses it, naming the field.
            [this] { runHandler("cboFormaDePago", [this] { SyncFormaDePagoFromText(); }); });
}

ui::ItemDataCombo* CfdiHeaderController::cfdiCombo(const char* name) const { return &p_.ctl<ui::ItemDataCombo>(name); }

// Slots run inside Qt's event loop, which exceptions must not cross, so a std::exception ends here
// as a message under the given title. Whatever the handler changed before it threw stays changed.
void CfdiHeaderController::runHandler(const char* title, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), title);
    }
}

// ---- CFDi 3.3 receiver fields -----------------------------------------------------------------

void CfdiHeaderController::SetControlsAnexo20v33() {
    if (!p_.form()) return;
    try {
        auto* tabs = &p_.ctl<QTabWidget>("SSTab1");
        // This tab and the legend controls are hidden whatever the document type; the receiver
        // fields are what depends on paymentFields_.
        tabs->setTabVisible(1, false);
        p_.controls().at("lblPaymentCondition").Caption = "Método Pago";
        for (const char* name : {"lblLegend", "txtLegend", "chkPartialities"}) p_.controls().at(name).Visible = false;
        paymentFields_ = editor::cfdiPaymentFields(windowId(p_.form(), "DocumentTypeID"));
        editor::SetControlsAnexo20v33(p_.controls(), paymentFields_);
        // Comes before the early return, so the captions and visibility set above are pushed even
        // for a document type without payment fields.
        p_.push();
        if (!paymentFields_) return;
        engine::Engine& eng = *p_.engineInUse();
        const std::int32_t id = windowId(p_.form(), "ID");
        const rt::Variant document(id);
        // A new document has no method code, which makes fillMetodoDePago take the first entry,
        // and form of payment 99. A stored document takes both codes from its CFD row, and an
        // empty form of payment there becomes 99 again.
        std::string metodo;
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

void CfdiHeaderController::fillMetodoDePago(const std::string& code) {
    engine::Engine& eng = *p_.engineInUse();
    ui::ItemDataCombo* combo = cfdiCombo("cboPaymentCondition");
    // The SAT method chosen here is no user's pick: the payment-condition legend stays as it is.
    const QScopedValueRollback<bool> filling(listsFilling_, true);
    ui::FillComboFromTable(eng.db(), combo, kMetodoPagoView, "Value", "ID", "cboOrder");
    // Without a code the first entry is selected, or none (-1) when the view gave no rows. With a
    // code, the entry is found by its row ID, because that is what the items carry.
    if (code.empty())
        combo->setListIndex(combo->ListCount() > 0 ? 0 : -1);
    else
        ui::SetCboListIndexBasedOnItemData(combo, claveID(kMetodoPagoView, code));
}

void CfdiHeaderController::fillFormaDePago(const std::string& code) {
    engine::Engine& eng = *p_.engineInUse();
    ui::ItemDataCombo* combo = cfdiCombo("cboFormaDePago");
    ui::FillComboFromTable(eng.db(), combo, kFormaPagoView, "Value", "ID", "cboOrder");
    // Entries are keyed by the number of the code; a code that is not a number reads 99.
    double number = 0;
    // For example, 03 gives key 3, while an empty code or 0 gives 99.
    const std::int32_t key =
        engine::readNumber(std::string_view(code), number) && number > 0 ? static_cast<std::int32_t>(number) : 99;
    ui::SetCboListIndexBasedOnItemData(combo, key);
}

// Translates a code (Clave) into the row ID that the entries for payment method and CFDi use carry
// as item data. fillFormaDePago does without it, as its keys are the codes' own numbers.
std::int32_t CfdiHeaderController::claveID(const char* view, const std::string& code) const {
    return static_cast<std::int32_t>(
        engine::toNumber(p_.engineInUse()->Dlookupvalue("ID", view, "Clave=?", {rt::Variant(code)})));
}

// The entries offered depend on the party's type, so the combo has to be refilled when the party
// changes. A new document preselects the use kept for the customer and, as a side effect, sets
// s_.CustomerID; a stored document takes the use from its own CFD row. An empty code, or one whose
// entry the type's criteria left out, selects nothing here.
void CfdiHeaderController::FillUsoCFDICombo() {
    engine::Engine& eng = *p_.engineInUse();
    const std::int32_t party = windowId(p_.form(), "BusinessEntityID");
    const auto type = static_cast<std::int32_t>(engine::toNumber(
        eng.Dlookupvalue("BusinessEntityTypeID", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(party)})));
    ui::ItemDataCombo* combo = cfdiCombo("cboUsoCFDIReceptor");
    ui::FillComboFromTable(eng.db(), combo, kUsoCFDIView, "Value", "ID", "Value", usoCFDICriteria(type));
    const std::int32_t id = windowId(p_.form(), "ID");
    std::string code;
    if (id <= 0) {
        s_.CustomerID = customerOfParty(party);
        code = engine::textOf(
            eng.db().DLookup("ReceptorUsoCFDI", "orgCustomer", "CustomerID=?", {rt::Variant(s_.CustomerID)}));
    } else {
        code = engine::textOf(eng.db().DLookup("ReceptorUsoCFDI", "docDocumentCFD", "DocumentID=?", {rt::Variant(id)}));
    }
    if (code.empty()) return;
    const int index = combo->findItemData(claveID(kUsoCFDIView, code));
    if (index >= 0) combo->setListIndex(index);
}

// A customer row counts only when it is not marked deleted and belongs to the engine's owned
// business entity; matching the party alone is not enough.
std::int32_t CfdiHeaderController::customerOfParty(std::int32_t party) const {
    engine::Engine& eng = *p_.engineInUse();
    return static_cast<std::int32_t>(engine::toNumber(eng.Dlookupvalue(
        "CustomerID", "orgCustomer", "DeletedOn is Null AND BusinessEntityID=? AND OwnedBusinessEntityID=?",
        {rt::Variant(party), rt::Variant(eng.OwnedBusinessEntityID())})));
}

void CfdiHeaderController::AssignCustomerDefaultValue() {
    if (!p_.form() || rt::CStr(windowMember(p_.form(), "CFDIAnexo20")) != "3.3") return;
    engine::Engine& eng = *p_.engineInUse();
    // The customer is settled first, in the state and in the party roles, because the defaults
    // below are computed from s_.CustomerID.
    s_.CustomerID = customerOfParty(windowId(p_.form(), "BusinessEntityID"));
    s_.PartyRoles.CustomerID = s_.CustomerID;
    const std::int32_t id = windowId(p_.form(), "ID");
    // Only a stored document can have a relation on record; 0 stands for none.
    const std::int32_t related =
        id > 0 ? static_cast<std::int32_t>(engine::toNumber(engine::getValue(eng.db().DLookup(
                     "SourceDocumentID", "docDocumentCFDIRelacionados", "DocumentID=?", {rt::Variant(id)}))))
               : 0;
    const CfdiDefaults defaults =
        CfdiDefaultsFor(eng.db(), windowId(p_.form(), "DocumentTypeID"), s_.CustomerID, related);
    fillMetodoDePago(defaults.MetodoPago);
    fillFormaDePago(defaults.FormaPago);
    // The refill may itself select the use stored for the customer or the document, so the default
    // has to be applied after it. In the opposite order the refill would replace the default.
    FillUsoCFDICombo();
    ui::SetCboListIndexBasedOnItemData(cfdiCombo("cboUsoCFDIReceptor"), claveID(kUsoCFDIView, defaults.UsoCFDI));
    double rate = 0;
    // An exchange rate that is empty, unreadable or 0 becomes 1; a rate such as 18.5 stays as
    // typed.
    if (!engine::readNumber(std::string_view(p_.widgetText("txtCurrencyRate").toStdString()), rate) || rate == 0)
        p_.setWidgetText("txtCurrencyRate", QStringLiteral("1"));
}

void CfdiHeaderController::AssignRelatedFormaDePago(std::int32_t DocumentID) {
    if (!p_.form() || rt::CStr(windowMember(p_.form(), "CFDIAnexo20")) != "3.3") return;
    engine::Engine& eng = *p_.engineInUse();
    if (!IsEgreso(eng.db(), windowId(p_.form(), "DocumentTypeID"))) return;
    // The related document comes from the caller, not from docDocumentCFDIRelacionados as in
    // AssignCustomerDefaultValue, so a relation that is not stored yet counts too. The customer is
    // the one last put in the state, which must be current by now. The CFDi use is not touched.
    const CfdiDefaults defaults =
        CfdiDefaultsFor(eng.db(), windowId(p_.form(), "DocumentTypeID"), s_.CustomerID, DocumentID);
    fillMetodoDePago(defaults.MetodoPago);
    fillFormaDePago(defaults.FormaPago);
}

void CfdiHeaderController::ShowPaymentComplementStatus() {
    if (!p_.form()) return;
    const std::string shown = cfdiCombo("cboFormaDePago")->Text().toStdString();
    // The first two characters are taken as the code, so a text starting with 03 gives 03. A
    // shorter text is passed on whole, and an empty one stays empty.
    const std::string code = shown.substr(0, 2);
    const std::int32_t id = windowId(p_.form(), "ID");
    // The stamped amount is passed as a function, so the rule can query the view only in the cases
    // that need it.
    const PaymentComplementStatus status =
        paymentComplementStatus(id > 0, rt::CStr(windowMember(p_.form(), "CFDIAnexo20")) == "3.3", code, s_.Total, [&] {
            return engine::toNumber(p_.engineInUse()->Dlookupvalue(
                "MontoTimbrado", "vwQTVDocumentStatusComplementoPago", "DocumentID=?", {rt::Variant(id)}));
        });
    auto* l = &p_.ctl<QLabel>("lblAdvertenciaComplementoDePago");
    QFont font = l->font();
    font.setPointSize(11);
    font.setBold(true);
    l->setFont(font);
    p_.controls().at("lblAdvertenciaComplementoDePago").Caption = status.Caption;
    p_.pushControl("lblAdvertenciaComplementoDePago");
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(status.Red, status.Green, status.Blue));
    l->setPalette(p);
}

namespace {
// Selects the entry that the typed text names. The result is false only when the text names no
// entry, and the combo is then left as typed. When the entry is already selected, just its full
// text is put back, so a bare code typed over it becomes the whole entry again.
bool syncByText(ui::ItemDataCombo* combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo->ListCount(); ++i) entries.push_back(combo->List(i).toStdString());
    const int index = entryForText(entries, combo->Text().toStdString());
    // kNoEntry is tested ahead of the general negative case because the two give opposite results:
    // any other negative index means there is nothing to select, which is accepted.
    if (index == kNoEntry) return false;
    if (index < 0) return true;
    if (combo->ListIndex() != index)
        combo->setListIndex(index);
    else if (combo->Text() != combo->List(index))
        combo->setText(combo->List(index));  // the code typed over its own entry
    return true;
}
}  // namespace

bool CfdiHeaderController::SyncFormaDePagoFromText() { return syncByText(cfdiCombo("cboFormaDePago")); }
bool CfdiHeaderController::SyncPaymentConditionFromText() { return syncByText(cfdiCombo("cboPaymentCondition")); }
bool CfdiHeaderController::SyncUsoCFDIFromText() { return syncByText(cfdiCombo("cboUsoCFDIReceptor")); }

// ---- Forms of payment and bank accounts (tab "CFDI") -----------------------------------------

void CfdiHeaderController::SetDataCFDI() {
    try {
        // Mind the pairing: the default with the MP suffix goes to the forms of payment, the one
        // without it to the bank accounts.
        cfd_.NoFormOfPaymentText = DefaultMetodoDePagoNoIdentificadoMP;
        cfd_.NoBankAccountText = DefaultMetodoDePagoNoIdentificado;
        // Codes and accounts left from an earlier document are dropped before the load, so they
        // cannot mix with those of this one. Without a form the load runs for document 0.
        cfd_.FormOfPaymentCodes.clear();
        cfd_.BankAccountByFormOfPayment.clear();
        cfd_.SetDataCFDI(p_.engineInUse()->db(), p_.form() ? windowId(p_.form(), "ID") : 0);
        showFormsOfPayment(true);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "SetDataCFDI");
    }
}

void CfdiHeaderController::applyPartyFormsOfPayment() {
    // The party's default account left its codes and accounts in the role-row state.
    cfd_.ResetMetodoDePago();
    cfd_.FormOfPaymentCodes = s_.PartyRoles.FormOfPaymentCodes;
    // The role state keeps accounts in a vector whose position is the form-of-payment code, while
    // cfd_ maps code to accounts. With accounts only at position 3, the map gets the single key 3.
    for (std::size_t code = 0; code < s_.PartyRoles.BankAccountByFormOfPayment.size(); ++code)
        if (!s_.PartyRoles.BankAccountByFormOfPayment[code].empty())
            cfd_.BankAccountByFormOfPayment[static_cast<std::int32_t>(code)] =
                s_.PartyRoles.BankAccountByFormOfPayment[code];
    engine::DataLayer& db = p_.engineInUse()->db();
    // The copied codes and accounts are turned into one text, cleared, and then applied again from
    // that text. The text has to be built before the clearing, or the copies would be lost.
    const std::string text = cfd_.BuildCFDFormOfPaymentIDs(db);
    cfd_.FormOfPaymentCodes.clear();
    cfd_.BankAccountByFormOfPayment.clear();
    cfd_.ApplyCFDFormOfPaymentIDs(db, text);
    showFormsOfPayment(true);
    // Selecting the row during the refill was ignored because listsFilling_ was up, so the
    // accounts have to be loaded explicitly. The call does nothing while s_.Loading is set.
    LoadBankAccounts();
}

// With lists true both lists are rebuilt and the current row is taken from cfd_. With false the
// rows of the form-of-payment list stay and just their ticks are repainted, so the user's current
// row is kept. The labels are refreshed either way.
void CfdiHeaderController::showFormsOfPayment(bool lists) {
    auto* lstForms = &p_.ctl<QListWidget>("lstFormOfPayment");
    auto* lstAccounts = &p_.ctl<QListWidget>("lstBankAccount");
    {
        const QScopedValueRollback<bool> filling(listsFilling_, true);
        if (lists) {
            fillCheckList(lstForms, cfd_.FormsOfPayment);
            lstForms->setCurrentRow(cfd_.SelectedFormOfPayment);
        } else {
            for (int i = 0; i < lstForms->count() && i < static_cast<int>(cfd_.FormsOfPayment.size()); ++i)
                lstForms->item(i)->setCheckState(
                    cfd_.FormsOfPayment[static_cast<std::size_t>(i)].Ticked ? Qt::Checked : Qt::Unchecked);
        }
        // The accounts can change in number without a full rebuild, and then their list is filled
        // again; with equal counts and lists false its rows are left alone.
        if (static_cast<int>(cfd_.BankAccounts.size()) != lstAccounts->count() || lists)
            fillCheckList(lstAccounts, cfd_.BankAccounts);
    }
    // Red marks a text that cfd_ reports as too long.
    setCaptionColour(&p_.ctl<QLabel>("lblFormOfPayment"), cfd_.FormOfPaymentText, cfd_.formOfPaymentTextTooLong());
    setCaptionColour(&p_.ctl<QLabel>("lblBankAccounts"), cfd_.BankAccountsText, cfd_.bankAccountsTextTooLong());
}

void CfdiHeaderController::LoadBankAccounts() {
    // currentRowChanged also fires when code refills the list or sets its row. Without this test
    // each such step would run the account query and replace the list being shown.
    if (s_.Loading || listsFilling_) return;
    auto* lstForms = &p_.ctl<QListWidget>("lstFormOfPayment");
    runHandler("LoadBankAccounts", [&] {
        // With no row selected, currentRow is -1 and is passed on as it is; without a form the
        // party is 0.
        cfd_.LoadBankAccounts(p_.engineInUse()->db(), p_.form() ? windowId(p_.form(), "BusinessEntityID") : 0,
                              lstForms->currentRow());
        auto* lstAccounts = &p_.ctl<QListWidget>("lstBankAccount");
        const QScopedValueRollback<bool> filling(listsFilling_, true);
        fillCheckList(lstAccounts, cfd_.BankAccounts);
    });
}

void CfdiHeaderController::lstFormOfPayment_ItemCheck(int index) {
    if (s_.Loading || listsFilling_) return;
    auto* lstForms = &p_.ctl<QListWidget>("lstFormOfPayment");
    // Read before cfd_ is told, because the repaint afterwards sets the check states again from
    // cfd_.
    const bool ticked = lstForms->item(index)->checkState() == Qt::Checked;
    runHandler("RefreshCFDFormOfPayment", [&] {
        cfd_.FormOfPaymentTicked(p_.engineInUse()->db(), index, ticked);
        // False matters here: a rebuild would delete the very item whose itemChanged signal is
        // still being handled.
        showFormsOfPayment(false);
    });
}

void CfdiHeaderController::lstBankAccount_ItemCheck() {
    if (s_.Loading || listsFilling_) return;
    auto* lstAccounts = &p_.ctl<QListWidget>("lstBankAccount");
    // All ticks are copied, not just the changed one, so cfd_ agrees with the list before it
    // recalculates. The loop stops at the shorter of the two.
    for (int i = 0; i < lstAccounts->count() && i < static_cast<int>(cfd_.BankAccounts.size()); ++i)
        cfd_.BankAccounts[static_cast<std::size_t>(i)].Ticked = lstAccounts->item(i)->checkState() == Qt::Checked;
    runHandler("RefreshCFDFormOfPayment", [&] {
        cfd_.BankAccountTicked(p_.engineInUse()->db());
        showFormsOfPayment(false);
    });
}

void CfdiHeaderController::SaveCFDData() {
    if (!p_.form()) return;
    // The window's ids and the state's totals are gathered here, so the save itself does not have
    // to know the window.
    CfdSaveContext c;
    c.CFDIEnabled = document::moduleState().CFDIEnabled;
    c.DocRecipient = windowId(p_.form(), "DocRecipient");
    c.DocumentTypeID = windowId(p_.form(), "DocumentTypeID");
    c.CFDDocumentType = document::IsCFDDocumentType(c.DocumentTypeID);
    c.DocumentID = windowId(p_.form(), "ID");
    c.Total = s_.Total;
    c.Paid = s_.Paid;
    // The payments panel writes its pending payments first; its failures end the save.
    c.savePayments = [this] {
        // Runs when cfd_ calls it, not here. It does nothing when the window is not a frmMain, has
        // no panel of that name, or the panel offers no SaveData.
        auto* window = dynamic_cast<document::frmMain*>(p_.form().get());
        const rt::ObjectRef payments = window ? window->panelNamed("ucPayment") : nullptr;
        if (payments && document::offersMember(payments, "SaveData")) rt::callMethod(rt::Variant(payments), "SaveData");
    };
    // Nothing is caught here, unlike in SetDataCFDI: an exception reaches the caller, and the
    // lists are then not repainted.
    cfd_.SaveCFDData(p_.engineInUse()->db(), c);
    showFormsOfPayment(false);
}

void CfdiHeaderController::ResetMetodoDePago() {
    cfd_.ResetMetodoDePago();
    showFormsOfPayment(false);
    // The account list is emptied outright, whatever the repaint left in it, with the flag up so
    // that no handler reacts.
    auto* lstAccounts = &p_.ctl<QListWidget>("lstBankAccount");
    const QScopedValueRollback<bool> filling(listsFilling_, true);
    lstAccounts->clear();
}

// ---- XML total warning --------------------------------------------------------------------------

void CfdiHeaderController::cmdShowXML_Click() {
    const std::int32_t id = p_.form() ? windowId(p_.form(), "ID") : 0;
    // The service is called with the DocSATID, not the document's ID, so the one is looked up from
    // the other first. Without a form the lookup runs for document 0.
    auto docSATID = static_cast<std::int32_t>(engine::toNumber(
        p_.engineInUse()->Dlookupvalue("DocSATID", "docDocumentCFDiSAT", "DocumentID=?", {rt::Variant(id)})));
    cfdi::PrintedRepresentationService* print = document::services().get<cfdi::PrintedRepresentationService>();
    if (!print) {
        document::tellNotAvailable();
        return;
    }
    print->RepresentacionGraficaXML(docSATID, std::string());
}

void CfdiHeaderController::cmdCloseWarningTotalXML_Click() {
    // This hides the warning and nothing more; no stored value changes.
    p_.controls().at("picWarningTotalXML").Visible = false;
    p_.pushControl("picWarningTotalXML");
}

void CfdiHeaderController::ShowCaptcha() {
    cfdi::CaptchaService* step = document::services().get<cfdi::CaptchaService>();
    if (!step) return;  // no stamping in this library: nothing waits for a key
    step->ShowCaptcha(static_cast<std::int32_t>(engine::toNumber(rt::getProperty(rt::Variant(p_.form()), "ID"))));
}

void CfdiHeaderController::ShowDocumentCancellationReason() {
    cfdi::CancellationReasonService* dialog = document::services().get<cfdi::CancellationReasonService>();
    if (!dialog) {
        document::tellNotAvailable();
        return;
    }
    const rt::Variant window(p_.form());
    // The reason goes in as the window's current one and comes back as the chosen one, while name
    // and date are filled by the dialog. They are written to the window only after it returns
    // true, so a cancelled dialog leaves everything as it was.
    auto reason = static_cast<std::int32_t>(engine::toNumber(rt::getProperty(window, "CancellationReasonID")));
    std::string name;
    double date = 0;
    if (!dialog->ShowCancellationReason(reason, name, date)) return;
    rt::letProperty(window, "CancellationReasonID", rt::Variant(reason));
    auto& legend = p_.ctl<QLineEdit>(QStringLiteral("txtLegend"));
    legend.setText(QString::fromStdString(name));
    rt::letProperty(window, "CancelledOn", rt::Variant::date(date));
}

}  // namespace editor
