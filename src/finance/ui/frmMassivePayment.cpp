/*
 * Gathers the details of one collection or payment: date, account, amount, rate, payment method
 * and the data that method needs. The party, currency, total and payment type have to be set
 * before loading, because onLoad fills the lists from them and then runs both pick handlers to
 * bring the panels and the rate row into line. As the user types, the amount, rate and base amount
 * are recomputed through MassivePaymentRules. The window can be kept as one shared instance, and
 * UnloadForm with Cancelled tells the caller how it was left.
 */
#include "finance/ui/frmMassivePayment.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <exception>
#include <functional>
#include <memory>

#include "finance/ui/frmSupplierBankAccount.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

using Rules = MassivePaymentRules;

QString massiveQs(const std::string& s) { return QString::fromStdString(s); }
std::string massiveText(const QLineEdit* e) { return e->text().toStdString(); }

// The one place that holds the shared window. The pointer is null until shared() first needs it
// and again after unloadShared(). As a local static it is constructed on first use, not at program
// start.
std::unique_ptr<frmMassivePayment>& massiveInstance() {
    static std::unique_ptr<frmMassivePayment> instance;
    return instance;
}

// The symbol of a currency; empty when 0 or unknown.
QString massiveSymbol(engine::DataLayer& db, std::int32_t currency) {
    if (currency <= 0) return {};
    return massiveQs(engine::textOf(db.DLookup("Symbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(currency)})));
}

// Reads one value from the row whose key column equals id. The expression, table and key become
// part of the query, so callers here pass literals, and only the id is bound as a parameter.
QString massiveLookup(engine::DataLayer& db, const char* expression, const char* table, const char* key,
                      std::int32_t id) {
    return massiveQs(engine::textOf(db.DLookup(expression, table, std::string(key) + "=?", {rt::Variant(id)})));
}

// The query has to return the id in column 0 and the text in column 1. Rows are added after
// whatever the list already holds, and the recordset is disposed of once they are read.
void massiveFill(ui::ItemDataCombo* list, engine::DataLayer& db, const char* sql, const engine::Params& params) {
    auto rs = db.GetRecordset(sql, params);
    for (; !rs->eof(); rs->MoveNext())
        list->AddItem(massiveQs(engine::textOf(rs->value(1))), engine::toId(rs->value(0)), -1);
    db.Dispose(rs);
}

}  // namespace

// Builds the window on the first call, without an owner, and returns the same one until
// unloadShared(). The reference must not be kept beyond that point.
frmMassivePayment& frmMassivePayment::shared() {
    auto& instance = massiveInstance();
    if (!instance) instance = std::make_unique<frmMassivePayment>();
    return *instance;
}

// Destroys the window with all its input; the next shared() starts with a fresh one whose fields
// have to be set again.
void frmMassivePayment::unloadShared() { massiveInstance().reset(); }

frmMassivePayment::frmMassivePayment(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmMassivePayment"));
    setWindowTitle(QStringLiteral("Cobro/Pago"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);
    setFixedSizeTwips(6360, 4980);

    // Returns the widget it was given with its own type, so a control can be created, named and
    // stored in a single expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto label = [&](QWidget* parent, const char* name, const char* caption) {
        return named(new QLabel(QString::fromUtf8(caption), parent), name);
    };
    auto edit = [&](QWidget* parent, const char* name) { return named(new QLineEdit(parent), name); };
    auto list = [&](QWidget* parent, const char* name) {
        return named(new ui::ItemDataCombo(parent, ui::ItemDataCombo::DropDownList), name);
    };

    placeTwips(label(this, "lblDateOperation", "Fecha Operación"), 210, 270, 1300, 255);
    dtpDateOperation = named(new ui::NullableDateTimeEdit(this), "dtpDateOperation");
    placeTwips(dtpDateOperation, 1560, 240, 1500, 315);
    placeTwips(label(this, "lblPartiality", "Parcialidad"), 3300, 270, 950, 255);
    txtPartiality = edit(this, "txtPartiality");
    placeTwips(txtPartiality, 4320, 240, 1830, 315);

    placeTwips(label(this, "lblFinancialEntity", "Cuenta"), 210, 650, 1300, 255);
    cboFinancialEntity = list(this, "cboFinancialEntity");
    placeTwips(cboFinancialEntity, 1560, 620, 4590, 315);

    placeTwips(label(this, "lblAmount", "Monto"), 210, 1030, 1300, 255);
    txtAmount = edit(this, "txtAmount");
    placeTwips(txtAmount, 1560, 1000, 1290, 315);
    lblCurrencySymbol = label(this, "lblCurrencySymbol", "");
    placeTwips(lblCurrencySymbol, 2880, 1030, 420, 255);
    lblTC = label(this, "lblTC", "T. C.");
    placeTwips(lblTC, 3300, 1030, 420, 255);
    txtRate = edit(this, "txtRate");
    placeTwips(txtRate, 3720, 1000, 700, 315);
    cmdCurrencyRate = named(new QPushButton(QStringLiteral("..."), this), "cmdCurrencyRate");
    placeTwips(cmdCurrencyRate, 4440, 1000, 315, 315);
    txtAmountBaseCurrency = edit(this, "txtAmountBaseCurrency");
    placeTwips(txtAmountBaseCurrency, 4780, 1000, 1000, 315);
    lblBaseCurrencySymbol = label(this, "lblBaseCurrencySymbol", "");
    placeTwips(lblBaseCurrencySymbol, 5800, 1030, 420, 255);

    placeTwips(label(this, "lblPaymentMethod", "Método de pago"), 210, 1330, 1300, 255);
    cboPaymentMethod = list(this, "cboPaymentMethod");
    placeTwips(cboPaymentMethod, 1560, 1300, 2700, 315);

    // This panel and picTransferencia share the same left and top position, so at most one of them
    // may be visible; methodPicked sees to that.
    picCheque = named(new QWidget(this), "picCheque");
    placeTwips(picCheque, Rules::kPanelLeft, Rules::kPanelTop, 5940, 330);
    placeTwips(label(picCheque, "lblChequeNumero", "Cheque No."), 0, 30, 1300, 255);
    txtChequeNumero = edit(picCheque, "txtChequeNumero");
    placeTwips(txtChequeNumero, 1350, 0, 1800, 315);

    picTransferencia = named(new QWidget(this), "picTransferencia");
    placeTwips(picTransferencia, Rules::kPanelLeft, Rules::kPanelTop, 5940, 720);
    placeTwips(label(picTransferencia, "lblTransferCuenta", "Cuenta"), 0, 30, 1300, 255);
    cboTransferSupplierFinancialEntity = list(picTransferencia, "cboTransferSupplierFinancialEntity");
    placeTwips(cboTransferSupplierFinancialEntity, 1350, 0, 4200, 315);
    cmdOpenFinancialEntity = named(new QPushButton(QStringLiteral("..."), picTransferencia), "cmdOpenFinancialEntity");
    cmdOpenFinancialEntity->setToolTip(QStringLiteral("Buscar Libreria"));
    placeTwips(cmdOpenFinancialEntity, 5600, 0, 315, 315);
    placeTwips(label(picTransferencia, "lblClaveRastreo", "Clave Rastreo"), 0, 410, 1300, 255);
    txtTransferenciaClaveRastreo = edit(picTransferencia, "txtTransferenciaClaveRastreo");
    placeTwips(txtTransferenciaClaveRastreo, 1350, 380, 1800, 315);
    placeTwips(label(picTransferencia, "lblNoAutorizacion", "No. Autorización"), 3250, 410, 1200, 255);
    txtTransferenciaNoAutorizacion = edit(picTransferencia, "txtTransferenciaNoAutorizacion");
    placeTwips(txtTransferenciaNoAutorizacion, 4450, 380, 1470, 315);

    // The controls from here to the comments box get no position yet, because theirs depends on
    // the chosen method and is set by methodPicked.
    lblBeneficiario = label(this, "lblBeneficiario", "Beneficiario");
    txtBeneficiario = edit(this, "txtBeneficiario");
    lblRFC = label(this, "lblRFC", "RFC");
    txtRFC = edit(this, "txtRFC");
    lblReferencia = label(this, "lblReferencia", "Referencia");
    txtReferencia = edit(this, "txtReferencia");
    lblComments = label(this, "lblComments", "Comentarios");
    txtComments = named(new QPlainTextEdit(this), "txtComments");

    cmdSaveAndNew = named(new QPushButton(QStringLiteral("Guardar y &Nuevo"), this), "cmdSaveAndNew");
    placeTwips(cmdSaveAndNew, 2040, 4440, 1300, 375);
    cmdOk = named(new QPushButton(QStringLiteral("&Aceptar"), this), "cmdOk");
    placeTwips(cmdOk, 3480, 4440, 1260, 375);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cmdCancel");
    placeTwips(cmdCancel, 4890, 4440, 1260, 375);

    // Hidden as designed; the load and the picks show them.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblTC, txtRate, cmdCurrencyRate, txtAmountBaseCurrency, lblBaseCurrencySymbol,
                                         picCheque, picTransferencia, cmdSaveAndNew})
        w->hide();

    // Handlers that query the database run through this, since an exception must not escape into
    // Qt's event loop. The title is read when the failure happens, so it is the caption onLoad has
    // set. The connections capture this helper by value because it is local to the constructor.
    auto guarded = [this](const std::function<void()>& handler) {
        try {
            handler();
        } catch (const std::exception& e) {
            model::showFailure(windowTitle().toStdString(), e);
        }
    };
    connect(cboFinancialEntity, &ui::ItemDataCombo::Click, this,
            [this, guarded] { guarded([this] { accountPicked(); }); });
    connect(cboPaymentMethod, &ui::ItemDataCombo::Click, this,
            [this, guarded] { guarded([this] { methodPicked(); }); });
    connect(txtAmount, &QLineEdit::textEdited, this, [this] { amountTyped(); });
    connect(txtRate, &QLineEdit::textEdited, this, [this] { rateTyped(); });
    connect(txtAmountBaseCurrency, &QLineEdit::textEdited, this, [this] { baseTyped(); });
    // One event filter serves the three number fields: it selects their text on entry and
    // reformats the two amounts on exit.
    for (QLineEdit* field : {txtAmount, txtRate, txtAmountBaseCurrency}) field->installEventFilter(this);
    connect(cmdCurrencyRate, &QPushButton::clicked, this, [this, guarded] { guarded([this] { RefreshRate(); }); });
    connect(cmdOpenFinancialEntity, &QPushButton::clicked, this,
            [this, guarded] { guarded([this] { openBankAccount(); }); });
    // Both buttons follow the same path and differ only in whether the window is to be unloaded
    // after acceptance.
    connect(cmdOk, &QPushButton::clicked, this, [this] { press(true); });
    connect(cmdSaveAndNew, &QPushButton::clicked, this, [this] { press(false); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmMassivePayment::reject);
}

void frmMassivePayment::onLoad() {
    // The default for every way out of the dialog; only an accepted save-and-new turns it off.
    UnloadForm = true;
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    // The payment type settles the caption and whether the save-and-new button is offered.
    const Rules::Mode m = Rules::mode(PaymentTypeID);
    setWindowTitle(QString::fromUtf8(m.caption));
    cmdSaveAndNew->setVisible(m.saveAndNew);
    lblCurrencySymbol->setText(massiveSymbol(db, CurrencyID));

    // A business entity takes precedence over a contact when both ids are set. With neither, the
    // beneficiary fields and the list of transfer accounts are not filled.
    if (BusinessEntityID >= 1) {
        txtRFC->setText(
            massiveLookup(db, "OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID", BusinessEntityID));
        txtBeneficiario->setText(
            massiveLookup(db, "OfficialName", "orgBusinessEntity", "BusinessEntityID", BusinessEntityID));
        massiveFill(cboTransferSupplierFinancialEntity, db, Rules::bankAccountsQuery(false),
                    {rt::Variant(BusinessEntityID)});
    } else if (ContactID >= 1) {
        txtRFC->setText(massiveLookup(db, "OfficialNumber", "vwQTVContactList", "ContactID", ContactID));
        txtBeneficiario->setText(massiveLookup(db, "ContactName", "vwQTVContactList", "ContactID", ContactID));
        // The flag selects the query by contact, so the id bound to it has to be the contact's;
        // the branch above pairs false with the business entity.
        massiveFill(cboTransferSupplierFinancialEntity, db, Rules::bankAccountsQuery(true), {rt::Variant(ContactID)});
    }

    massiveFill(cboPaymentMethod, db, Rules::paymentMethodsQuery(), {});
    massiveFill(cboFinancialEntity, db, Rules::accountsQuery(), {rt::Variant(eng.OwnedBusinessEntityID())});

    // The date and amount have to be in place before accountPicked runs below, because RefreshRate
    // looks up the rate for this date and derives the base amount from this text.
    dtpDateOperation->setVariantValue(rt::Variant::date(rt::Today()));
    txtAmount->setText(massiveQs(Rules::standard(Total)));

    // The picks run as a user's would: panels, layout, rate row.
    if (cboPaymentMethod->ListCount() > 0) cboPaymentMethod->setListIndex(0);
    // Called directly so that the form is laid out even when the method list is empty and nothing
    // could be selected.
    methodPicked();
    if (cboFinancialEntity->ListCount() > 0) cboFinancialEntity->setListIndex(0);
    // With no account in the list the currency counts as 0, and this call still settles whether
    // the rate row shows.
    accountPicked();
    centerOnOwner();
    Cancelled = true;
}

void frmMassivePayment::SetFocusAmount() {
    try {
        txtAmount->setFocus();
    } catch (...) {  // nothing to do: the window is not shown yet
    }
}

double frmMassivePayment::operationDate() const {
    const rt::Variant v = dtpDateOperation->Value();
    // A date left empty counts as today, so the rate lookup gets a usable date in any case.
    return v.isNull() || v.isEmpty() ? rt::Today() : rt::CDate(v);
}

// Gives the id stored with the selected account, or 0 when none is selected.
std::int32_t frmMassivePayment::selectedAccount() const {
    const int i = cboFinancialEntity->ListIndex();
    return i < 0 ? 0 : cboFinancialEntity->ItemData(i);
}

std::int32_t frmMassivePayment::selectedPaymentMethod() const {
    const int i = cboPaymentMethod->ListIndex();
    return i < 0 ? 0 : cboPaymentMethod->ItemData(i);
}

std::int32_t frmMassivePayment::accountCurrency() const {
    const std::int32_t account = selectedAccount();
    // Without a selection the lookup is skipped and 0 stands for no currency, which massiveSymbol
    // turns into an empty symbol.
    if (cboFinancialEntity->ListIndex() < 0) return 0;
    return engine::toId(engine::getValue(model::currentEngine().DLookup(
        "CurrencyID", "orgFinancialEntity", "FinancialEntityID = ?", {rt::Variant(account)})));
}

// Compares the document's currency with the account's to decide whether the rate row is needed.
// The whole row is shown or hidden together, and a rate is fetched only when the user can see it.
void frmMassivePayment::accountPicked() {
    const std::int32_t currency = accountCurrency();
    lblBaseCurrencySymbol->setText(massiveSymbol(model::currentEngine().db(), currency));
    const bool visible = Rules::rateRowVisible(CurrencyID, currency);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblTC, txtRate, txtAmountBaseCurrency, lblBaseCurrencySymbol, cmdCurrencyRate})
        w->setVisible(visible);
    if (visible) RefreshRate();
}

// Fetches the rate for the operation date as it stands at the call. No handler here follows
// changes of the date, so a new date takes effect at the next account pick or press of the rate
// button. Without an account there is no target currency, and nothing is changed.
void frmMassivePayment::RefreshRate() {
    if (cboFinancialEntity->ListIndex() < 0) return;
    const auto currency = static_cast<std::int16_t>(accountCurrency());
    const double rate = model::currentEngine().getcurrencyRate(CurrencyID, operationDate(), currency);
    txtRate->setText(massiveQs(rt::CStr(rt::Variant(engine::getValue(rt::Variant(rate), 4)))));
    if (rate == 1) return;
    // The base amount is worked out from the fetched number, not from the text just put in the
    // rate field.
    txtAmountBaseCurrency->setText(massiveQs(Rules::baseForRate(massiveText(txtAmount), rate)));
}

// Shows the panel that fits the method and moves the fields beneath it.
void frmMassivePayment::methodPicked() {
    const int i = cboPaymentMethod->ListIndex();
    const std::string method = i < 0 ? std::string() : cboPaymentMethod->List(i).toStdString();
    // The panel is chosen by the method's displayed name, not its id, so the wording of the
    // methods in the database matters here. An empty name stands for no selection.
    panel_ = Rules::panelFor(method, PaymentTypeID);
    picCheque->setVisible(panel_ == Rules::Panel::Cheque);
    picTransferencia->setVisible(panel_ == Rules::Panel::Transfer);
    // Whether the beneficiary and RFC fields show depends on the payment type alone, not on the
    // method.
    const bool beneficiary = Rules::mode(PaymentTypeID).beneficiary;
    for (QWidget* w : std::initializer_list<QWidget*>{lblBeneficiario, txtBeneficiario, lblRFC, txtRFC})
        w->setVisible(beneficiary);
    // The lower fields are placed anew on each pick, because the space above them varies: the
    // cheque panel is 330 high, the transfer panel 720. The comments box also gets its height from
    // the layout.
    const Rules::Layout l = Rules::layout(panel_, PaymentTypeID);
    placeTwips(lblBeneficiario, 210, l.beneficiaryLabelTop, 1300, 255);
    placeTwips(txtBeneficiario, 1560, l.beneficiaryTop, 2340, 315);
    placeTwips(lblRFC, 4020, l.beneficiaryLabelTop, 400, 255);
    placeTwips(txtRFC, 4440, l.beneficiaryTop, 1710, 315);
    placeTwips(lblReferencia, 210, l.referenceLabelTop, 1300, 255);
    placeTwips(txtReferencia, 1560, l.referenceTop, 4590, 315);
    placeTwips(lblComments, 210, l.commentsLabelTop, 1300, 255);
    placeTwips(txtComments, 210, l.commentsTop, 5940, l.commentsHeight);
}

// Opens the bank account dialog for the same party, with the account selected now or 0 when there
// is none. The list is updated only if that dialog was not cancelled, so backing out leaves the
// selection alone.
void frmMassivePayment::openBankAccount() {
    frmSupplierBankAccount account(this);
    account.BusinessEntityID = BusinessEntityID;
    account.ContactID = ContactID;
    const int i = cboTransferSupplierFinancialEntity->ListIndex();
    account.FinancialEntityID = i < 0 ? 0 : cboTransferSupplierFinancialEntity->ItemData(i);
    account.init();
    account.exec();
    if (!account.Cancelled) account.applyTo(cboTransferSupplierFinancialEntity);
}

// The three typing handlers act only on what the user types (textEdited), never on the dialog's
// own writes.
void frmMassivePayment::amountTyped() {
    // Typing an amount leaves the rate alone and recomputes the base amount.
    txtAmountBaseCurrency->setText(massiveQs(Rules::baseFromAmount(massiveText(txtAmount), massiveText(txtRate))));
}

void frmMassivePayment::rateTyped() {
    txtAmountBaseCurrency->setText(massiveQs(Rules::baseFromRate(massiveText(txtRate), massiveText(txtAmount))));
}

void frmMassivePayment::baseTyped() {
    // Here the rate gives way: the typed base amount and the existing amount are kept, and the
    // rate is derived from the two.
    txtRate->setText(massiveQs(Rules::rateFromBase(massiveText(txtAmountBaseCurrency), massiveText(txtAmount))));
}

bool frmMassivePayment::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && event->type() == QEvent::FocusIn) {
        field->selectAll();
    } else if (field && event->type() == QEvent::FocusOut && field != txtRate) {
        double v = 0;
        // Text that cannot be read as a number stays as it is, so the user can correct it.
        if (Rules::numberOf(massiveText(field), v)) field->setText(massiveQs(Rules::standard(v)));
    }
    // The event is passed on so the field still does its own focus handling.
    return ui::DialogBase::eventFilter(watched, event);
}

bool frmMassivePayment::ValidateMassivePaymentForm() {
    // A null result means the form may be accepted; otherwise it is the message to show. The
    // amount is handed over as raw text, so judging it is left to the rules.
    const char* problem = Rules::validate(cboPaymentMethod->ListIndex() >= 0, massiveText(txtAmount));
    if (!problem) return true;
    ui::showInfo(problem, Rules::kValidationTitle);
    cboPaymentMethod->setFocus();
    return false;
}

// The flag has to be stored before confirm(), because validateOk reads it to set UnloadForm.
void frmMassivePayment::press(bool unload) {
    unloadOnAccept_ = unload;
    confirm();
}

// Runs the form's checks and, once they pass, settles whether the window is kept. After a failed
// check UnloadForm is untouched and the dialog stays open.
bool frmMassivePayment::validateOk() {
    if (!ValidateMassivePaymentForm()) return false;
    UnloadForm = unloadOnAccept_;
    if (!UnloadForm) txtAmount->setFocus();  // the next showing starts there
    // Back to the default, so a save-and-new does not carry over to a later acceptance that sets
    // no flag of its own.
    unloadOnAccept_ = true;
    return true;
}

void frmMassivePayment::reject() {
    // Cancelling unloads the window even if an earlier save-and-new had kept it. This is set
    // before the base class ends the dialog, so the caller finds it in place.
    UnloadForm = true;
    ui::DialogBase::reject();
}

}  // namespace finance
