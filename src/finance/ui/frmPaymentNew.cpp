/*
 * Lets the user enter or edit one financial transaction and, on acceptance, writes it into the
 * FinancialOperation object shared with the opener. onLoad fills the lists and fields from that
 * operation, or with defaults when its FinancialOperationID is 0. From then on typing or picking
 * an account changes the figures in amounts_, and RecalculateAmounts writes them back to the
 * fields, while ArrangePaymentPanels shows the rows that the method and movement type call for.
 * These paths share EventsEnabled: while it is off, text written by the program is not taken for
 * typing. On acceptance validateOk runs ValidatePaymentForm first, because FillFinancialOperation
 * relies on the selections it has checked.
 */
#include "finance/ui/frmPaymentNew.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "finance/FinancialOperationFill.h"
#include "finance/PaymentFormRules.h"
#include "finance/SpeiReceipt.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmSupplierBankAccount.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/Text.h"

namespace finance {

namespace {

// Names the window and the failure messages; kPaymentCheckTitle below heads the messages of the
// validation.
constexpr const char* kPaymentTitle = "Nueva transacción";
constexpr const char* kPaymentCheckTitle = "Documento";

QString paymentQs(const std::string& s) { return QString::fromStdString(s); }
std::string lineText(const QLineEdit* e) { return e->text().toStdString(); }
// Null and empty values become an empty string here, so a lookup that finds no value leaves a
// blank field.
std::string paymentTextOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

// Runs a handler of the dialog; a failure is shown under the dialog's name.
bool guardedPayment(const std::function<void()>& handler) {
    // The dialog's handlers run in here because Qt does not support exceptions that leave a slot
    // or an event handler. What the handler had already changed is not undone; false tells the
    // caller that it stopped early.
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        model::showFailure(kPaymentTitle, e);
        return false;
    }
}

// Keeps EventsEnabled off while the dialog writes its own fields.
struct QuietFields {
    // Held by reference, so the struct must not outlive the dialog whose flag it switches.
    bool& flag;
    bool was;
    explicit QuietFields(bool& f) : flag(f), was(f) { flag = false; }
    // Puts back the earlier value, not plain true, so that guards can nest. As a destructor it
    // also runs when an exception leaves the block.
    ~QuietFields() { flag = was; }
};

// Builds one captioned line of fields as a single widget, so that a whole line can be shown or
// hidden at once. The cells move from their first parent to the new row, and a null caption adds
// the widget without a label.
QWidget* row(QWidget* parent, const char* name, std::initializer_list<std::pair<const char*, QWidget*>> cells) {
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (const auto& [caption, widget] : cells) {
        if (caption) l->addWidget(new QLabel(QString::fromUtf8(caption), w));
        widget->setParent(w);
        l->addWidget(widget, 1);
    }
    return w;
}

// The date used for looking up exchange rates: a blank field counts as the current moment, so a
// rate can be asked for before the user has set a date.
double dateOf(const ui::NullableDateTimeEdit* d) {
    const rt::Variant v = d->Value();
    if (v.isNull() || v.isEmpty()) return rt::Now();
    return rt::CDate(v);
}

}  // namespace

// Creates the widgets, lays them out and connects the signals. The lists stay empty and no query
// runs until onLoad.
frmPaymentNew::frmPaymentNew(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmPaymentNew"));
    setWindowTitle(QString::fromUtf8(kPaymentTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);

    // Names the widget and hands it back with its own type, so that creation, naming and
    // assignment fit in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    auto edit = [&](const char* name) { return named(new QLineEdit(this), name); };
    auto list = [&](const char* name) {
        return named(new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList), name);
    };

    fraTransaction = named(new QGroupBox(QString::fromUtf8("Transacción Financiera"), this), "fraTransaction");
    // The names of the two date fields run opposite to those of the operation: dtDateAfectation
    // loads and saves DateOperation, and dtpDateAutorizedTransaction loads and saves
    // DateAffectation. The captions given further down follow the operation's meaning.
    dtDateAfectation = named(new ui::NullableDateTimeEdit(this), "dtDateAfectation");
    dtpDateAutorizedTransaction = named(new ui::NullableDateTimeEdit(this, ui::NullableDateTimeEdit::ShortDate, true),
                                        "dtpDateAutorizedTransaction");
    cboDebitCreditCoef = list("cboDebitCreditCoef");
    cboFinancialEntity = list("cboFinancialEntity");
    txtAmount = edit("txtAmount");
    lblCurrencyFinancialEntitySymbol = named(new QLabel(this), "lblCurrencyFinancialEntitySymbol");
    lblTC = named(new QLabel(QStringLiteral("T. C."), this), "lblTC");
    txtRate = edit("txtRate");
    cmdCurrencyRate = named(new QPushButton(QStringLiteral("..."), this), "cmdCurrencyRate");
    txtAmountBaseCurrency = edit("txtAmountBaseCurrency");
    lblBaseCurrencySymbol = named(new QLabel(this), "lblBaseCurrencySymbol");
    lblPaymentMethod = named(new QLabel(QString::fromUtf8("Método de pago"), this), "lblPaymentMethod");
    cboPaymentMethod = list("cboPaymentMethod");
    txtChequeNumero = edit("txtChequeNumero");
    lblTransferenciaBanco = named(new QLabel(QStringLiteral("Cuenta"), this), "lblTransferenciaBanco");
    cboTransferSupplierFinancialEntity = list("cboTransferSupplierFinancialEntity");
    cmdOpenFinancialEntity = named(new QPushButton(QStringLiteral("..."), this), "cmdOpenFinancialEntity");
    cmdOpenFinancialEntity->setToolTip(QStringLiteral("Cuenta bancaria"));
    txtTransferenciaClaveRastreo = edit("txtTransferenciaClaveRastreo");
    txtTransferenciaNoAutorizacion = edit("txtTransferenciaNoAutorizacion");
    cboTipoPago = list("cboTipoPago");
    cmdXMLCEP = named(new QPushButton(QStringLiteral("XML CEP"), this), "cmdXMLCEP");
    cmdXMLCEP->setToolTip(QStringLiteral("Buscar Libreria"));
    txtXMLCEPSello = edit("txtXMLCEPSello");
    txtXMLCEPNoCertificado = edit("txtXMLCEPNoCertificado");
    txtXMLCEPCadenaCDA = edit("txtXMLCEPCadenaCDA");
    txtBeneficiario = edit("txtBeneficiario");
    txtRFC = edit("txtRFC");
    txtReferencia = edit("txtReferencia");
    txtComments = named(new QPlainTextEdit(this), "txtComments");
    txtPartialityNumber = edit("txtPartialityNumber");
    txtPartialityTotal = edit("txtPartialityTotal");
    // These two fields are in no layout and stay hidden; they only hold text that
    // FillFinancialOperation reads.
    txtPartialityNumber->hide();
    txtPartialityTotal->hide();
    cmdOK = named(new QPushButton(QStringLiteral("&Aceptar"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cmdCancel");
    cmdSaveAndNew = named(new QPushButton(QStringLiteral("Guardar y &Nuevo"), this), "cmdSaveAndNew");
    cmdOK->setDefault(true);

    // Rows of the frame; hidden rows take no room, so the reference and comments follow the last
    // visible one.
    auto* grid = new QGridLayout;
    int r = 0;
    // Puts a caption in column 0 and its widget in column 1, then moves to the next row. The
    // panels added without this helper span both columns and have to advance r themselves.
    auto add = [&](const char* caption, QWidget* w, int span = 1) {
        if (caption) grid->addWidget(new QLabel(QString::fromUtf8(caption), fraTransaction), r, 0);
        grid->addWidget(w, r, 1, 1, span);
        ++r;
    };
    add("Fecha operación", dtDateAfectation);
    add("Fecha de afectación", dtpDateAutorizedTransaction);
    add("Tipo Movimiento", cboDebitCreditCoef);
    add("Cuenta/Tarjeta", cboFinancialEntity);
    auto* amountRow = new QWidget(fraTransaction);
    auto* amountLayout = new QHBoxLayout(amountRow);
    amountLayout->setContentsMargins(0, 0, 0, 0);
    // The amount, the rate and the amount in the account's currency share one line. They are
    // separate widgets in it, so ShowRateFields can hide the rate part and leave the amount in
    // place.
    for (QWidget* w : std::initializer_list<QWidget*>{txtAmount, lblCurrencyFinancialEntitySymbol, lblTC, txtRate,
                                                      cmdCurrencyRate, txtAmountBaseCurrency, lblBaseCurrencySymbol}) {
        w->setParent(amountRow);
        amountLayout->addWidget(w);
    }
    add("Monto Total", amountRow);
    grid->addWidget(lblPaymentMethod, r, 0);
    grid->addWidget(cboPaymentMethod, r++, 1);
    picCheque = row(fraTransaction, "picCheque", {{"Cheque No.", txtChequeNumero}});
    grid->addWidget(picCheque, r++, 0, 1, 2);

    // The transfer panel nests its own rows. Hiding picTransferencia hides them all, while
    // picTracking, picTipoPago and picXMLCEP can also be switched one by one inside it.
    picTransferencia = new QWidget(fraTransaction);
    picTransferencia->setObjectName(QStringLiteral("picTransferencia"));
    auto* transfer = new QVBoxLayout(picTransferencia);
    transfer->setContentsMargins(0, 0, 0, 0);
    auto* counterpart = new QWidget(picTransferencia);
    auto* counterpartLayout = new QHBoxLayout(counterpart);
    counterpartLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTransferenciaBanco, cboTransferSupplierFinancialEntity,
                                                      cmdOpenFinancialEntity}) {
        w->setParent(counterpart);
        // Only the list of accounts stretches; the label and the button keep their natural width.
        counterpartLayout->addWidget(w, w == cboTransferSupplierFinancialEntity ? 1 : 0);
    }
    transfer->addWidget(counterpart);
    picTracking =
        row(picTransferencia, "picTracking",
            {{"Clave Rastreo", txtTransferenciaClaveRastreo}, {"No. Autorización", txtTransferenciaNoAutorizacion}});
    transfer->addWidget(picTracking);
    picTipoPago = row(picTransferencia, "picTipoPago", {{"Tipo de pago", cboTipoPago}, {nullptr, cmdXMLCEP}});
    transfer->addWidget(picTipoPago);
    picXMLCEP = row(
        picTransferencia, "picXMLCEP",
        {{"Sello", txtXMLCEPSello}, {"No. Certificado", txtXMLCEPNoCertificado}, {"Cadena CDA", txtXMLCEPCadenaCDA}});
    transfer->addWidget(picXMLCEP);
    grid->addWidget(picTransferencia, r++, 0, 1, 2);
    picBeneficiario = row(fraTransaction, "picBeneficiario", {{"Beneficiario", txtBeneficiario}, {"RFC", txtRFC}});
    grid->addWidget(picBeneficiario, r++, 0, 1, 2);
    add("Referencia", txtReferencia);
    add("Comentarios", txtComments);
    fraTransaction->setLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSaveAndNew);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraTransaction);
    layout->addLayout(buttons);
    // Only the width is fixed, so the adjustSize call in ArrangePaymentPanels can still change the
    // height as rows come and go.
    setFixedWidth(620);

    // The method list is refilled only while EventsEnabled is off, as it is when InitPaymentForm
    // selects the movement type. FillPaymentMethods leaves no method chosen, and InitPaymentForm
    // goes on to choose one.
    connect(cboDebitCreditCoef, &ui::ItemDataCombo::Click, this, [this] {
        guardedPayment([this] {
            ArrangePaymentPanels();
            if (!EventsEnabled) FillPaymentMethods();
        });
    });
    connect(cboPaymentMethod, &ui::ItemDataCombo::Click, this,
            [this] { guardedPayment([this] { ArrangePaymentPanels(); }); });
    connect(cboTipoPago, &ui::ItemDataCombo::Click, this, [this] { guardedPayment([this] { paymentTypeChanged(); }); });
    connect(cboFinancialEntity, &ui::ItemDataCombo::Click, this,
            [this] { guardedPayment([this] { accountChanged(); }); });
    // Each of the three fields is watched in two ways: the event filter sees the focus come and
    // go, and textChanged reports each change of text. textChanged also fires for setText, which
    // is why fieldChanged has to test EventsEnabled.
    for (QLineEdit* field : {txtAmount, txtAmountBaseCurrency, txtRate}) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this, field] { fieldChanged(field); });
    }
    connect(cmdOK, &QPushButton::clicked, this, &frmPaymentNew::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPaymentNew::cancel);
    connect(cmdSaveAndNew, &QPushButton::clicked, this, [this] {
        ReopenForm = true;
        confirm();
    });
    connect(cmdOpenFinancialEntity, &QPushButton::clicked, this,
            [this] { guardedPayment([this] { openBankAccount(); }); });
    connect(cmdCurrencyRate, &QPushButton::clicked, this, [this] { guardedPayment([this] { FetchCurrencyRate(); }); });
    connect(cmdXMLCEP, &QPushButton::clicked, this, [this] { guardedPayment([this] { ReadSpeiReceiptXml(); }); });
}

frmPaymentNew::~frmPaymentNew() = default;

// The direction of the movement as the rules see it, from the chosen type and DocRecipient. With
// no type chosen, a coefficient of 0 is passed on.
int frmPaymentNew::sign() const {
    const int i = cboDebitCreditCoef->ListIndex();
    const std::int16_t coef = i < 0 ? 0 : static_cast<std::int16_t>(cboDebitCreditCoef->ItemData(i));
    return PaymentFormRules::movementSign(coef, DocRecipient);
}

// The cheque case, by id or by the method's text, as the panels recognise it.
bool frmPaymentNew::chequeSelected() const {
    // With no method selected the answer is no. The text comparison ignores case, so a method
    // listed as "CHEQUE" under an id other than 2 counts as well.
    const int i = cboPaymentMethod->ListIndex();
    if (i < 0) return false;
    return cboPaymentMethod->ItemData(i) == 2 || cboPaymentMethod->List(i).toLower() == QStringLiteral("cheque");
}

// Returns 0 when no account is selected; the callers take 0 as "no account" and skip their
// lookups.
std::int32_t frmPaymentNew::selectedAccount() const {
    const int i = cboFinancialEntity->ListIndex();
    return i < 0 ? 0 : cboFinancialEntity->ItemData(i);
}

// Prepares the dialog each time it loads. An opener that supplied no operation gets a new one, so
// the rest of the class can use FinancialOperation without a null test.
void frmPaymentNew::onLoad() {
    if (!FinancialOperation) FinancialOperation = std::make_shared<clsFinancialOperation>();
    guardedPayment([this] {
        InitPaymentForm();
        // Written after InitPaymentForm, so the opener's BusinessEntityName replaces the
        // beneficiary that the load put in the field.
        txtBeneficiario->setText(paymentQs(BusinessEntityName));
        // Only a new operation takes the rate of the day. A saved one keeps the amounts and rate
        // that startExisting took over.
        if (FinancialOperation->FinancialOperationID == 0) FetchCurrencyRate();
    });
    // Set outside the guarded part, so the dialog starts out as cancelled even when the load has
    // failed.
    Cancelled = true;
    ReopenForm = false;
}

// Fills the dialog in a fixed order: currencies, movement types, counterpart accounts, then the
// operation's values or the defaults, and last the payment method and payment type. The method
// list depends on the movement type, so the type has to be selected first.
void frmPaymentNew::InitPaymentForm() {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    clsFinancialOperation& op = *FinancialOperation;
    // Filling the lists and fields sets off the same signals as the user does. With the flag off,
    // accountChanged and fieldChanged return at once, while the movement type handler loads the
    // payment methods.
    EventsEnabled = false;
    txtAmount->clear();
    // Both currency ids are set before loadCurrencies, and the symbols shown further down are
    // asked for after it.
    amounts_.BaseCurrencyID = eng.CurrencyID();
    amounts_.DocumentCurrencyID = DocumentCurrencyID;
    amounts_.loadCurrencies();

    if (cfdi33()) lblPaymentMethod->setText(QStringLiteral("Forma de Pago"));
    const auto types = PaymentFormRules::movementTypes(DocRecipient, DocCoef);
    cboDebitCreditCoef->AddItem(QString::fromUtf8(types.first.text), types.first.coef, -1);
    cboDebitCreditCoef->AddItem(QString::fromUtf8(types.second.text), types.second.coef, -1);
    // Some document kinds bring no label of their own; the caption given by the constructor then
    // stays.
    if (types.bankLabel) lblTransferenciaBanco->setText(QString::fromUtf8(types.bankLabel));

    lblBaseCurrencySymbol->setText(paymentQs(amounts_.baseSymbol()));
    // The query text is kept because both branches below hand it to fillComboFromTag.
    accountsTag_ = PaymentFormRules::accountsQuery(eng.OwnedBusinessEntityID());
    if (op.Rate == 0) op.Rate = 1;
    txtRate->setText(paymentQs(rt::Format(rt::Variant(engine::getValue(rt::Variant(Rate), 8)), "0.00000000")));

    // The counterpart's bank accounts.
    std::string counterpartSql;
    engine::Params counterpartParams;
    // A business entity takes precedence over a contact. With neither id set the query text stays
    // empty, no query runs and the list of counterpart accounts stays blank.
    if (op.BusinessEntityID >= 1) {
        counterpartSql =
            "SELECT FinancialEntityID, FinancialEntityName, FinancialEntityNumber FROM orgFinancialEntity "
            "WHERE DeletedOn is Null AND FinancialEntityTypeID=1 AND BusinessEntityID=? ORDER BY FinancialEntityName";
        counterpartParams.push_back(rt::Variant(op.BusinessEntityID));
    } else if (op.ContactID >= 1) {
        counterpartSql =
            "SELECT FinancialEntityID, FinancialEntityName, FinancialEntityNumber FROM orgFinancialEntity "
            "WHERE DeletedOn is Null AND FinancialEntityTypeID=1 AND ContactID=? ORDER BY FinancialEntityName";
        counterpartParams.push_back(rt::Variant(op.ContactID));
    }
    if (!counterpartSql.empty()) {
        auto rs = db.GetRecordset(counterpartSql, counterpartParams);
        for (; !rs->eof(); rs->MoveNext())
            cboTransferSupplierFinancialEntity->AddItem(paymentQs(paymentTextOf(rs->value(1))), rt::CLng(rs->value(0)),
                                                        -1);
        db.Dispose(rs);
        if (op.BusinessEntityID >= 1)
            cboTransferSupplierFinancialEntity->setListIndex(
                cboTransferSupplierFinancialEntity->findItemData(op.BankTransfer()->FinancialEntityID));
    }

    // Stays -1 for a new operation, which leaves the first method of the list selected below.
    std::int32_t methodToSelect = -1;
    if (op.FinancialOperationID != 0) {
        fillComboFromTag(cboFinancialEntity, accountsTag_, op.FinancialEntityID);
        // Selecting the type here is what loads the payment methods, through the Click handler,
        // before the method is looked for further down.
        ui::SetCboListIndexBasedOnItemData(cboDebitCreditCoef, op.DebitCreditCoef);
        const rt::Variant date = op.DateOperation;
        // A date that is null, empty or zero is shown as the current moment rather than as day
        // zero of the calendar.
        dtDateAfectation->setVariantValue(
            date.isNull() || date.isEmpty() || (rt::CDate(date) == 0) ? rt::Variant::date(rt::Now()) : date);
        // The state needs the dialog's Rate before it starts; the branch for a new operation keeps
        // the same order.
        amounts_.Rate = Rate;
        amounts_.startExisting(op);
        txtChequeNumero->setText(paymentQs(op.Check()->CheckNumber));
        dtpDateAutorizedTransaction->setVariantValue(op.DateAffectation);
        txtComments->setPlainText(paymentQs(op.Comments));
        txtRFC->setText(paymentQs(op.RFC));
        txtBeneficiario->setText(paymentQs(op.RecipientName));
        methodToSelect = op.PaymentMethodID;
        if (op.BankTransfer()->FinancialEntityID > 0)
            ui::SetCboListIndexBasedOnItemData(cboTransferSupplierFinancialEntity,
                                               op.BankTransfer()->FinancialEntityID);
    } else {
        // No account has the id -1, so a new operation gets a preselected account only when there
        // is exactly one to choose from.
        fillComboFromTag(cboFinancialEntity, accountsTag_, -1);
        cboDebitCreditCoef->setListIndex(0);
        dtDateAfectation->setVariantValue(rt::Variant::date(rt::Now()));
        // A new operation starts without an authorisation date, and ValidatePaymentForm skips its
        // date check while this is blank.
        dtpDateAutorizedTransaction->setVariantValue(rt::Variant::null());
        amounts_.Rate = Rate;
        amounts_.startNew(DocumentAmount);
        const engine::Params byEntity{rt::Variant(op.BusinessEntityID)};
        txtRFC->setText(paymentQs(
            paymentTextOf(db.DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?", byEntity))));
        txtBeneficiario->setText(
            paymentQs(paymentTextOf(db.DLookup("OfficialName", "orgBusinessEntity", "BusinessEntityID=?", byEntity))));
    }

    if (cboPaymentMethod->ListCount() > 0) {
        // The first method is the fallback. It is replaced only if the operation's own method is
        // found, so a method no longer offered for this movement leaves the first one selected.
        cboPaymentMethod->setListIndex(0);
        const int wanted = cboPaymentMethod->findItemData(methodToSelect);
        if (wanted >= 0) cboPaymentMethod->setListIndex(wanted);
    }

    if (cfdi33()) {
        auto rs = db.GetRecordset("SELECT ID, Value, Clave FROM vwcboAnexo20v33_TipoCadenaPago ORDER BY Clave");
        for (; !rs->eof(); rs->MoveNext()) {
            cboTipoPago->AddItem(paymentQs(paymentTextOf(rs->value(1))), rt::CLng(rs->value(0)), -1);
            // The entry whose Clave is zero becomes the default. NewIndex refers to the item just
            // added, so this has to follow AddItem directly.
            if (engine::toNumber(rs->value(2)) == 0) cboTipoPago->setListIndex(cboTipoPago->NewIndex());
        }
        db.Dispose(rs);
        // Runs after the list is complete, so that the type stored in a saved operation replaces
        // the default chosen in the loop.
        if (op.FinancialOperationID > 0) {
            ui::SetCboListIndexBasedOnItemData(
                cboTipoPago, static_cast<std::int32_t>(engine::toNumber(rt::Variant(op.TipoCadenaPago))));
            txtXMLCEPSello->setText(paymentQs(op.XMLCEPSello));
            txtXMLCEPCadenaCDA->setText(paymentQs(op.XMLCEPCadenaCDA));
            txtXMLCEPNoCertificado->setText(paymentQs(op.XMLCEPNoCertificado));
        }
        // Covers a list with no zero Clave, or a saved type that left nothing selected.
        if (cboTipoPago->ListIndex() < 0 && cboTipoPago->ListCount() > 0) cboTipoPago->setListIndex(0);
    }
    // Called directly because the type list is empty when cfdi33() is false, and the XML button
    // and its fields must still be hidden then.
    paymentTypeChanged();

    // Events come back on only now that the lists and fields are filled. The recalculation below
    // writes the amounts under a guard of its own.
    EventsEnabled = true;
    amounts_.AccountCurrencyID = engine::toId(
        eng.DLookup("CurrencyID", "orgFinancialEntity", "FinancialEntityID = ?", {rt::Variant(op.FinancialEntityID)}));
    RecalculateAmounts();
}

// Appends the rows of a query to a list, skipping those without a name, and then selects the entry
// with the given id. If the id is not there, a list with a single entry selects it; with two or
// more no choice is made here, and the user has to pick.
void frmPaymentNew::fillComboFromTag(ui::ItemDataCombo* list, const std::string& sql, std::int32_t id) {
    list->setCurrentText({});
    try {
        engine::DataLayer& db = model::dataLayer();
        auto rs = db.GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) {
            const std::string name = paymentTextOf(rs->value(1));
            if (!name.empty()) list->AddItem(paymentQs(name), rt::CLng(rs->value(0)), -1);
        }
        db.Dispose(rs);
    } catch (const std::exception&) {
        // The list keeps what it could read.
    }
    const int found = list->findItemData(id);
    if (found >= 0)
        list->setListIndex(found);
    else if (list->ListCount() == 1)
        list->setListIndex(0);
}

// Replaces the whole method list with the methods valid for the current direction. The earlier
// selection is lost, so the caller has to choose a method afterwards.
void frmPaymentNew::FillPaymentMethods() {
    cboPaymentMethod->Clear();
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset(PaymentFormRules::paymentMethodsQuery(cfdi33(), sign()));
    for (; !rs->eof(); rs->MoveNext())
        cboPaymentMethod->AddItem(paymentQs(paymentTextOf(rs->value(1))), rt::CLng(rs->value(0)), -1);
    db.Dispose(rs);
}

// Shows the rows that fit the selected method and direction, and hides the others. It needs both a
// movement type and a method; until both are selected, the panels stay as they are.
void frmPaymentNew::ArrangePaymentPanels() {
    const int method = cboPaymentMethod->ListIndex();
    if (cboDebitCreditCoef->ListIndex() < 0 || method < 0) return;
    const auto p = PaymentFormRules::arrangePanels(cboPaymentMethod->ItemData(method),
                                                   cboPaymentMethod->List(method).toStdString(), sign(), cfdi33());
    picCheque->setVisible(p.cheque);
    picTransferencia->setVisible(p.transfer);
    picTracking->setVisible(p.tracking);
    picTipoPago->setVisible(p.paymentType);
    const int type = cboTipoPago->ListIndex();
    // The payment type is recognised by the first two characters of its text, so the wording of
    // the list entries matters: only a text that starts with "01" brings up the receipt fields.
    const bool spei = type >= 0 && cboTipoPago->List(type).left(2) == QStringLiteral("01");
    picXMLCEP->setVisible(p.paymentType && spei);
    // The beneficiary rule is optional: when the arrangement gives no value, the panel keeps its
    // present state.
    if (p.beneficiary) picBeneficiario->setVisible(*p.beneficiary);
    // A saved operation that was already paid by cheque keeps its number. In the other cases each
    // pass through here with a cheque selected may write a new proposal into the field.
    if (p.cheque && !(FinancialOperation->FinancialOperationID != 0 && FinancialOperation->PaymentMethodID == 2))
        ProposeNextCheckNumber();
    // Hidden rows free their space, and the window shrinks or grows to the rows that are left.
    adjustSize();
}

// Shows or hides what belongs to the electronic receipt, then arranges the panels again. The XML
// row is set here too, because ArrangePaymentPanels returns early when no method is selected.
void frmPaymentNew::paymentTypeChanged() {
    const int type = cboTipoPago->ListIndex();
    const bool spei = type >= 0 && cboTipoPago->List(type).left(2) == QStringLiteral("01");
    cmdXMLCEP->setVisible(spei);
    // isVisibleTo asks whether the row would show once the dialog does. isVisible would answer no
    // during the load, before the window is on screen.
    picXMLCEP->setVisible(spei && picTipoPago->isVisibleTo(this));
    ArrangePaymentPanels();
}

// The new account's rate is looked up before the recalculation that uses it. With no account the
// rate in use stays. Only OperationRate changes here, whereas FetchCurrencyRate replaces Rate as
// well.
void frmPaymentNew::accountChanged() {
    if (!EventsEnabled) return;
    const std::int32_t account = selectedAccount();
    if (account != 0) amounts_.OperationRate = amounts_.lookupRate(account, dateOf(dtDateAfectation));
    RecalculateAmounts();
    // Cheque numbers run per account, so another account calls for another proposal.
    if (chequeSelected()) ProposeNextCheckNumber();
}

// Writes the next cheque number of the selected account, if that account is marked as using
// consecutive numbers. Without an account or without PaymentTransactions the field is left alone.
void frmPaymentNew::ProposeNextCheckNumber() {
    const std::int32_t account = selectedAccount();
    if (account == 0 || !PaymentTransactions) return;
    const rt::Variant consecutive = model::dataLayer().DLookup("UsingConsecutiveChekNumber", "orgFinancialEntity",
                                                               "FinancialEntityID=?", {rt::Variant(account)});
    if (engine::toNumber(consecutive) == 0) return;
    // The highest number so far plus one, padded to five digits: after 41 the field shows 00042,
    // and after 123456 it shows 123457.
    const double next = PaymentTransactions->GetMaxCheckNumber(account, AllCheckNumbers) + 1;
    txtChequeNumero->setText(paymentQs(rt::Format(rt::Variant(next), "00000")));
    // The proposal is left selected, so that typing another number replaces it.
    txtChequeNumero->selectAll();
}

// Takes the account's rate for the operation date and puts it in all three places that hold one,
// so the dialog's Rate and the two rates in amounts_ agree before the recalculation. With no
// account selected it does nothing.
void frmPaymentNew::FetchCurrencyRate() {
    const std::int32_t account = selectedAccount();
    if (account == 0) return;
    const double rate = amounts_.lookupRate(account, dateOf(dtDateAfectation));
    Rate = rate;
    amounts_.Rate = rate;
    amounts_.OperationRate = rate;
    RecalculateAmounts();
}

// The one path from the state to the screen: the figures are computed first, then shown, then the
// rate fields are shown or hidden to match. Code that changes amounts_ calls this afterwards.
void frmPaymentNew::RecalculateAmounts() {
    amounts_.recalculate(selectedAccount());
    ShowAmounts();
    ShowRateFields();
}

// Writes the amounts and the rate into their fields, except the one that has the focus, so text is
// not rewritten under the user's cursor. Typing in txtAmount, for example, updates the other two
// fields only.
void frmPaymentNew::ShowAmounts() {
    {
        // Without the guard each setText would come back through fieldChanged as if typed and
        // start another recalculation.
        QuietFields quiet(EventsEnabled);
        QWidget* focused = focusWidget();
        // A field whose text is no amount keeps what was typed: the validation refuses it, rather
        // than the amount shown before taking its place unseen.
        double typed = 0;
        const auto noAmount = [&](const QLineEdit* field, const std::string& symbol) {
            return PaymentFormRules::readTypedAmount(lineText(field), symbol, typed) ==
                   PaymentFormRules::TypedAmount::NotANumber;
        };
        if (focused != txtAmount && !noAmount(txtAmount, amounts_.documentSymbol()))
            txtAmount->setText(paymentQs(TransactionAmounts::amountText(amounts_.AmountDocumentCurrency)));
        if (focused != txtAmountBaseCurrency && !noAmount(txtAmountBaseCurrency, amounts_.accountSymbol()))
            txtAmountBaseCurrency->setText(paymentQs(TransactionAmounts::amountText(amounts_.AmountAccountCurrency)));
        // A rate of zero means that none is known yet; the field then keeps its present text.
        if (focused != txtRate && amounts_.OperationRate != 0) txtRate->setText(paymentQs(amounts_.rateText()));
    }
    // Leaves events on whatever they were before, unlike the guard above. InitPaymentForm
    // therefore calls RecalculateAmounts only at its very end.
    EventsEnabled = true;
    // A currency without a symbol leaves the label as it was, here and for the account's currency
    // below.
    const std::string documentSymbol = amounts_.symbolOf(amounts_.DocumentCurrencySymbol);
    if (!documentSymbol.empty()) lblCurrencyFinancialEntitySymbol->setText(paymentQs(documentSymbol));
    const std::string accountSymbol = amounts_.symbolOf(amounts_.AccountCurrencySymbol);
    if (!accountSymbol.empty()) lblBaseCurrencySymbol->setText(paymentQs(accountSymbol));
}

// The amount in the account's currency needs both flags, so it cannot appear without the rate
// beside it.
void frmPaymentNew::ShowRateFields() {
    lblTC->setVisible(amounts_.ShowRate);
    txtRate->setVisible(amounts_.ShowRate);
    cmdCurrencyRate->setVisible(amounts_.ShowRate);
    txtAmountBaseCurrency->setVisible(amounts_.ShowRate && amounts_.ShowBaseAmount);
    lblBaseCurrencySymbol->setVisible(amounts_.ShowRate && amounts_.ShowBaseAmount);
}

// Swaps the text of the three number fields as the focus moves: the bare value on entry, the
// formatted one again on leaving. The events are passed on to the base class, because the line
// edits need them too.
bool frmPaymentNew::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && (field == txtAmount || field == txtAmountBaseCurrency || field == txtRate)) {
        if (event->type() == QEvent::FocusIn) guardedPayment([&] { fieldFocused(field); });
        if (event->type() == QEvent::FocusOut) guardedPayment([&] { RecalculateAmounts(); });
    }
    return ui::DialogBase::eventFilter(watched, event);
}

// A field about to be edited shows its bare value, all selected.
void frmPaymentNew::fieldFocused(QLineEdit* field) {
    // The value comes from the state and not from the text, so currency symbols or other
    // formatting do not have to be read back.
    const double value = field == txtAmount               ? amounts_.AmountDocumentCurrency
                         : field == txtAmountBaseCurrency ? amounts_.AmountAccountCurrency
                                                          : amounts_.OperationRate;
    // Text typed that is no amount stays for the user to mend.
    double typed = 0;
    const std::string symbol = field == txtAmount ? amounts_.documentSymbol() : amounts_.accountSymbol();
    // The rate is left out of this test; its field always gets the value from the state.
    if (field != txtRate && PaymentFormRules::readTypedAmount(lineText(field), symbol, typed) ==
                                PaymentFormRules::TypedAmount::NotANumber) {
        field->selectAll();
        return;
    }
    {
        QuietFields quiet(EventsEnabled);
        field->setText(paymentQs(rt::CStr(rt::Variant(value))));
    }
    // As in ShowAmounts, events end up on, so that the next keystroke counts as typing.
    EventsEnabled = true;
    field->selectAll();
}

// Typing: a number changes the state and the other fields; other text changes nothing.
void frmPaymentNew::fieldChanged(QLineEdit* field) {
    // Drops the changes that the dialog makes itself; without this test, formatted text would be
    // read back as input.
    if (!EventsEnabled) return;
    const std::string typed = lineText(field);
    bool read = false;
    if (field == txtAmount)
        read = amounts_.amountTyped(typed);
    else if (field == txtAmountBaseCurrency)
        read = amounts_.baseAmountTyped(typed);
    else
        read = amounts_.rateTyped(typed);
    // Text that does not read as a number leaves the last good figures in the state. The
    // recalculation then does not run, and the other fields keep their values.
    if (read) guardedPayment([this] { RecalculateAmounts(); });
}

// Checks the fields in order and stops at the first one refused, so the user sees one message at a
// time. The cheque rules apply only to that method, while the RFC is asked for last with any
// method. FillFinancialOperation depends on the account, method and movement type being selected.
bool frmPaymentNew::ValidatePaymentForm() {
    if (!ui::CheckValidationObject(cboFinancialEntity, "Tiene que seleccionar una cuenta", kPaymentCheckTitle))
        return false;
    if (!ui::CheckValidationObject(cboPaymentMethod, "Tiene que seleccionar una forma de pago", kPaymentCheckTitle))
        return false;
    if (!ui::CheckValidationObject(cboDebitCreditCoef, "Tiene que seleccionar un tipo de movimiento",
                                   kPaymentCheckTitle))
        return false;
    // The amount is positive money as typed: text that is no number or a negative amount is
    // refused and kept for the user to mend; an empty or zero amount asks for one.
    if (!validAmountField(txtAmount, amounts_.documentSymbol())) return false;
    // The second amount counts only while it is offered; a hidden field cannot stop the user with
    // a message about something not on screen.
    if (txtAmountBaseCurrency->isVisibleTo(this) && !validAmountField(txtAmountBaseCurrency, amounts_.accountSymbol()))
        return false;
    if (chequeSelected()) {
        if (!ui::CheckValidationObject(txtChequeNumero, "Asigne un número de cheque", kPaymentCheckTitle)) return false;
        if (!ui::CheckValidationObject(txtBeneficiario, "Asigne un beneficiario", kPaymentCheckTitle)) return false;
        const rt::Variant authorised = dtpDateAutorizedTransaction->Value();
        if (!authorised.isNull() && !authorised.isEmpty() &&
            rt::Format(authorised, "yyyymmdd") < rt::Format(dtDateAfectation->Value(), "yyyymmdd")) {
            ui::showInfo("La fecha de autorización de la transacción no puede ser menor a la fecha de operación",
                         kPaymentCheckTitle);
            dtpDateAutorizedTransaction->setFocus();
            return false;
        }
        const int type = cboDebitCreditCoef->ListIndex();
        // The number is checked only for a movement with coefficient 1 and with the cheque row
        // showing. Other cheque movements need just a non-empty number field.
        if (cboDebitCreditCoef->ItemData(type) == 1 && picCheque->isVisibleTo(this)) {
            double number = 0;
            if (!PaymentFormRules::readChequeNumber(lineText(txtChequeNumero), number) || number == 0) {
                ui::showInfo("El cheque no tiene número asignado", kPaymentCheckTitle);
                txtChequeNumero->setFocus();
                return false;
            }
            const auto check = FinancialOperation->Check();
            std::int32_t used = 0;
            // A cheque not saved yet has CheckID 0 and is looked up without an id, while a saved
            // one passes its own. Without PaymentTransactions the result stays 0 and the duplicate
            // test is passed over.
            if (check->CheckID == 0)
                used = PaymentTransactions ? PaymentTransactions->ValidateCheckNumber(
                                                 selectedAccount(), AllCheckNumbers, number, 0, 0, check.get())
                                           : 0;
            else if (number > 0 && PaymentTransactions)
                used = PaymentTransactions->ValidateCheckNumber(selectedAccount(), AllCheckNumbers, number,
                                                                check->CheckID, check->CheckID, check.get());
            // Only -1 reports a number already in use for this account; any other result lets the
            // cheque through.
            if (used == -1) {
                ui::showInfo("El cheque " + rt::CStr(rt::Variant(number)) + " ya existe para la cuenta seleccionada.",
                             kPaymentCheckTitle);
                txtChequeNumero->selectAll();
                txtChequeNumero->setFocus();
                return false;
            }
        }
    }
    return ui::CheckValidationObject(txtRFC, "Tiene que asignar el RFC", kPaymentCheckTitle);
}

// Accepts only an amount that reads as positive. For the other kinds it shows the refusal made for
// that kind, or the general request for an amount when there is none, and returns the focus with
// the text unchanged.
bool frmPaymentNew::validAmountField(QLineEdit* field, const std::string& symbol) {
    double typed = 0;
    const std::string text = lineText(field);
    const PaymentFormRules::TypedAmount kind = PaymentFormRules::readTypedAmount(text, symbol, typed);
    if (kind == PaymentFormRules::TypedAmount::Positive) return true;
    const std::string refusal = PaymentFormRules::typedAmountRefusal(kind, rt::Trim(text));
    ui::showInfo(refusal.empty() ? "Tiene que asignar un monto para esta operación" : refusal, kPaymentCheckTitle);
    field->setFocus();
    return false;
}

// Joins checking and filling. The result turns true only after both have finished, so a refused
// field and a failing lookup both return false.
bool frmPaymentNew::validateOk() {
    bool ok = false;
    guardedPayment([this, &ok] {
        if (!ValidatePaymentForm()) return;
        FillFinancialOperation();
        ok = true;
    });
    return ok;
}

// Collects the dialog's fields into a FinancialOperationFill and applies it to the operation. It
// must follow a successful ValidatePaymentForm, since the movement type and method are read at
// their list index without a test for "none selected".
void frmPaymentNew::FillFinancialOperation() {
    FinancialOperationFill f;
    f.DocumentTypeID = DocumentTypeID;
    f.DocRecipient = DocRecipient;
    f.DocumentCurrencyID = DocumentCurrencyID;
    f.CoefRefund = CoefRefund;
    f.DocTitle = DocTitle;
    f.cfdi33 = cfdi33();
    f.AccountCurrencyID = amounts_.AccountCurrencyID;
    // The amounts come from the state and not from the formatted text of the fields.
    f.AmountDocumentCurrency = amounts_.AmountDocumentCurrency;
    f.AmountAccountCurrency = amounts_.AmountAccountCurrency;
    f.OperationRate = amounts_.OperationRate;
    f.Reference = lineText(txtReferencia);
    f.Comments = txtComments->toPlainText().toStdString();
    f.DateAffectation = dtpDateAutorizedTransaction->Value();
    f.DateOperation = dtDateAfectation->Value();
    const int type = cboDebitCreditCoef->ListIndex();
    f.DebitCreditCoef = static_cast<std::int16_t>(cboDebitCreditCoef->ItemData(type));
    f.FinancialEntityID = selectedAccount();
    f.PartialityNumber = static_cast<std::int16_t>(engine::toNumber(rt::Variant(lineText(txtPartialityNumber))));
    f.PartialityTotal = static_cast<std::int16_t>(engine::toNumber(rt::Variant(lineText(txtPartialityTotal))));
    f.PaymentMethodID = cboPaymentMethod->ItemData(cboPaymentMethod->ListIndex());
    f.RFC = lineText(txtRFC);
    f.Beneficiary = lineText(txtBeneficiario);
    f.CheckNumber = lineText(txtChequeNumero);
    const int counterpart = cboTransferSupplierFinancialEntity->ListIndex();
    // No counterpart account is passed on as -1, not as 0.
    f.CounterpartAccountID = counterpart < 0 ? -1 : cboTransferSupplierFinancialEntity->ItemData(counterpart);
    f.TrackingNumber = lineText(txtTransferenciaClaveRastreo);
    f.AuthorizationNumber = lineText(txtTransferenciaNoAutorizacion);
    // The payment type travels as the text shown, not as its id.
    f.PaymentTypeText = cboTipoPago->currentText().toStdString();
    f.Sello = lineText(txtXMLCEPSello);
    f.NoCertificado = lineText(txtXMLCEPNoCertificado);
    f.CadenaCDA = lineText(txtXMLCEPCadenaCDA);

    // Filled on copies, so that a failing lookup leaves the opener's operation as it was.
    clsFinancialOperation& op = *FinancialOperation;
    clsFinancialOperation copy = op;
    // The cheque and the transfer are held through shared pointers, so copying the operation alone
    // would still let apply write into the opener's objects. They need copies of their own.
    auto check = std::make_shared<clsCheck>(*op.Check());
    auto transfer = std::make_shared<clsBankTransfer>(*op.BankTransfer());
    copy.setCheck(check);
    copy.setBankTransfer(transfer);
    // The last step that can fail on a lookup. Up to here the opener's operation, its cheque and
    // its transfer are untouched.
    const FinancialOperationFill::Result result = f.apply(copy);
    // The results are copied into the original cheque and transfer objects, so that others who
    // hold pointers to them see the new values.
    const auto ownCheck = op.Check();
    const auto ownTransfer = op.BankTransfer();
    *ownCheck = *check;
    *ownTransfer = *transfer;
    op = copy;
    // The assignment above brought in the pointers to the temporary copies; these two calls put
    // the original objects back in place.
    op.setCheck(ownCheck);
    op.setBankTransfer(ownTransfer);
    // Rate and DocTransName change only after the fill has succeeded, and DocTransName only if the
    // fill produced a name.
    Rate = result.Rate;
    if (result.transNameSet) DocTransName = result.DocTransName;
}

// Fills the receipt fields from an XML file that the user picks. An empty path means that no file
// was chosen, and the fields stay as they are.
void frmPaymentNew::ReadSpeiReceiptXml() {
    const std::string path = ui::CmdlgShowOpen("Archivo XML", "", "Archivos XML (*.xml)|*.xml");
    if (path.empty()) return;
    const SpeiReceipt receipt = SpeiReceipt::read(path);
    // A message means that the receipt could not be used; it is shown, and none of its values is
    // taken.
    if (!receipt.message.empty()) {
        ui::showInfo(receipt.message, "Error");
        return;
    }
    // Each value is optional. One that the file does not contain leaves the text already in its
    // field.
    if (receipt.sello) txtXMLCEPSello->setText(paymentQs(*receipt.sello));
    if (receipt.numeroCertificado) txtXMLCEPNoCertificado->setText(paymentQs(*receipt.numeroCertificado));
    if (receipt.cadenaCDA) txtXMLCEPCadenaCDA->setText(paymentQs(*receipt.cadenaCDA));
}

// Opens the bank account dialog for the counterpart of this operation, on the account selected in
// the list, or with id 0 when none is. The list is updated only if that dialog was not cancelled.
void frmPaymentNew::openBankAccount() {
    frmSupplierBankAccount dlg(this);
    dlg.BusinessEntityID = FinancialOperation->BusinessEntityID;
    dlg.ContactID = FinancialOperation->ContactID;
    const int i = cboTransferSupplierFinancialEntity->ListIndex();
    dlg.FinancialEntityID = i < 0 ? 0 : cboTransferSupplierFinancialEntity->ItemData(i);
    dlg.exec();
    if (!dlg.Cancelled) dlg.applyTo(cboTransferSupplierFinancialEntity);
}

}  // namespace finance
