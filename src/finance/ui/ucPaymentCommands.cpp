// The payments tab's commands: recording, editing and deleting a payment through the new
// transaction dialog. Nothing reaches the database before the window's save.
#include <QLineEdit>
#include <exception>
#include <memory>

#include "finance/PaymentTabRules.h"
#include "finance/clsBankTransfer.h"
#include "finance/clsBankTransfers.h"
#include "finance/clsCheck.h"
#include "finance/clsChecks.h"
#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmPaymentNew.h"
#include "finance/ui/ucPayment.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace finance {

namespace {

constexpr std::int32_t kCommandsNationalCurrency = 3;
constexpr const char* kNoAffectation = "Los parámetros de este documento no permiten afectación financiera.";
constexpr const char* kNoRecipient = "Este módulo no tiene recipiente asignado";

// A command's work; a failure is shown under the command's title instead of reaching the host.
template <class F>
void runCommand(const char* title, F&& work) {
    try {
        work();
    } catch (const std::exception& e) {
        model::showFailure(title, e);
    }
}

std::string textOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

// The type passed in is the one operationDocumentType chose for the payment, so the operation gets
// the module of its own type, not the document's.
std::int32_t moduleOfType(std::int16_t type) {
    return engine::toId(engine::getValue(model::currentEngine().DLookup("ModuleID", "vwQTVDocumentMainParameters",
                                                                        "DocumentTypeID=?", {rt::Variant(type)})));
}

// The rate applied to turn a row's amounts into the document's currency.
double appliedRate(std::int16_t rateCoef, double rate) { return rateCoef < 0 ? 1 / rate : rate; }

// The transfer and cheque data the dialog's controls hold.
void takeTransfer(const frmPaymentNew& dlg, clsFinancialOperation& op) {
    // With no bank chosen (ListIndex below 0) the operation's transfer keeps what it held before,
    // tracking and authorization numbers included, whatever those two boxes contain.
    if (dlg.cboTransferSupplierFinancialEntity->ListIndex() < 0) return;
    const auto transfer = op.BankTransfer();
    transfer->FinancialEntityID =
        dlg.cboTransferSupplierFinancialEntity->ItemData(dlg.cboTransferSupplierFinancialEntity->ListIndex());
    transfer->TrackingNumber = dlg.txtTransferenciaClaveRastreo->text().toStdString();
    transfer->AuthorizationNumber = dlg.txtTransferenciaNoAutorizacion->text().toStdString();
}

// The currency fix-up after the dialog: the rate of a row in another currency than the document's.
void fixCurrencies(clsPaymentTransaction& row, clsFinancialOperation& op, std::int32_t documentCurrency,
                   double dialogRate, double applied) {
    // When the currencies differ, a document in the national currency takes rate 1, and a national
    // payment on a foreign document takes the dialog's rate while the operation itself goes to
    // rate 1, so its AmountRate equals its Amount. Two different foreign currencies change nothing
    // here.
    if (op.CurrencyID != documentCurrency) {
        if (documentCurrency == kCommandsNationalCurrency) {
            row.DocPayRate = 1;
        } else if (op.CurrencyID == kCommandsNationalCurrency) {
            row.DocPayRate = dialogRate;
            op.Rate = 1;
            op.AmountRate = op.Amount;
        }
    } else if (op.CurrencyID != model::currentEngine().CurrencyID()) {
        // Both sides share a currency that is not the engine's own: the row takes the applied rate
        // and AmountRate is converted by the operation's rate, so 200 at 18.5 gives 3700.
        row.DocPayRate = applied;
        op.AmountRate = op.Rate * op.Amount;
    }
}

}  // namespace

// Repeats newPaymentOnce while it returns true, which happens only when the dialog was accepted
// with ReopenForm set. A refusal or Cancel ends the series, and so does a failure, because
// runCommand surrounds the whole loop; payments accepted in earlier passes stay in the list.
void ucPayment::NewPayment() {
    runCommand("Añadir Pago", [this] {
        while (newPaymentOnce()) {
        }
    });
}

void ucPayment::EditPayment() {
    runCommand("Editar Pago", [this] { editPaymentOnce(); });
}

void ucPayment::DeletePayment() {
    runCommand("Suprimir Pago", [this] { deletePaymentOnce(); });
}

// One pass of NewPayment; true when the user asked for another (save and new).
bool ucPayment::newPaymentOnce() {
    // The refusals come first. Then a provisional row, its cheque and its transfer are created,
    // the dialog edits the operation, and after OK the row's amounts are derived from that
    // operation.
    engine::Engine& eng = model::currentEngine();
    const std::int16_t recipient = static_cast<std::int16_t>(windowNumber("DocRecipient"));
    // Recipients 6 and 7 need a ContactID on the window, all other recipients a BusinessEntityID;
    // only the matching one is tested.
    const bool contact = recipient == 6 || recipient == 7;
    if (!contact && windowNumber("BusinessEntityID") == 0) {
        ui::showInfo("Tiene que escoger una empresa antes de añadir cualquier pago", "Documento");
        return false;
    }
    if (contact && windowNumber("ContactID") == 0) {
        ui::showInfo("Tiene que escoger un contacto antes de añadir cualquier pago", "Documento");
        return false;
    }
    if (FinancialAffectation == 0) {
        ui::showInfo(kNoAffectation, "Añadir Pago");
        return false;
    }
    // The payment's own document type follows from the document's type and its recipient; 0 means
    // there is none for that pair.
    const std::int16_t type =
        PaymentTabRules::operationDocumentType(static_cast<std::int16_t>(windowNumber("DocumentTypeID")), recipient);
    if (type == 0) {
        ui::showInfo(kNoRecipient, "Parámetros");
        return false;
    }
    const auto& rows = PaymentTransactions();
    if (!checks_) checks_ = std::make_shared<clsChecks>();
    if (!transfers_) transfers_ = std::make_shared<clsBankTransfers>();

    frmPaymentNew dlg(QWidget::window());
    dlg.CFDIAnexo20 = eng.GetDefaultValue("CFDIAnexo20");
    dlg.PaymentTransactions = rows;
    dlg.AllCheckNumbers = PaymentTransactionsDeleted()->AllCheckNumbers();

    std::string key = "IDNew";
    const auto row = rows->Add(key);
    // Until the dialog's OK the row is not the user's: any failure takes it out again.
    bool kept = false;
    // Holds references, so it sees the key as it stands after Add and the final value of kept. It
    // runs on Cancel, on an exception and on OK, where it does nothing. Declared after dlg, it is
    // destroyed first, so the row leaves the list while the dialog object still exists.
    struct Drop {
        clsPaymentTransactions& rows;
        const std::string& key;
        bool& kept;
        ~Drop() {
            if (!kept) rows.Remove(rt::Variant(key));
        }
    } drop{*rows, key, kept};
    std::string checkKey = "IDNew", transferKey = "IDNew";
    const auto op = row->FinancialOperation();
    // Cheque and transfer are attached whatever the payment method will be, because the method is
    // not known before the dialog; the code after OK writes into them.
    op->setCheck(checks_->Add(checkKey));
    op->setBankTransfer(transfers_->Add(transferKey));

    dlg.FinancialOperation = op;
    dlg.Rate = engine::toNumber(engine::getValue(editor("DocumentRate")));
    dlg.DocCoef = FinancialAffectation;
    dlg.DocumentCurrencyID = windowNumber("CurrencyID");
    dlg.DocTitle = textOf(editor("Title"));
    op->DebitCreditCoef = Coef;
    op->BusinessEntityID = windowNumber("BusinessEntityID");
    op->ContactID = windowNumber("ContactID");
    op->OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    op->ModuleID = moduleOfType(type);
    op->DocumentTypeID = type;
    dlg.DocumentAmount = Balance;
    dlg.DocumentTypeID = type;
    dlg.DocRecipient = rows->DocRecipient;
    dlg.BusinessEntityName = textOf(frmValue("BusinessEntityName"));
    dlg.CoefRefund = refund() ? -1 : 1;
    dlg.init();
    engine::DataLayer& db = model::dataLayer();
    // The contact wins when both ids are filled; the business entity is looked up only without
    // one, and with neither the RFC box is left alone.
    if (const std::int32_t contactID = windowNumber("ContactID"); contactID > 0)
        dlg.txtRFC->setText(QString::fromStdString(
            textOf(db.DLookup("OfficialNumber", "orgContactMainInfo", "ContactID=?", {rt::Variant(contactID)}))));
    else if (const std::int32_t party = windowNumber("BusinessEntityID"); party > 0)
        dlg.txtRFC->setText(QString::fromStdString(textOf(
            db.DLookup("OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?", {rt::Variant(party)}))));
    dlg.exec();
    if (dlg.Cancelled) return false;

    const std::int32_t documentCurrency = windowNumber("CurrencyID");
    row->DocumentTypeID = finance::paymentRow::kOperation;
    // deletePaymentOnce relies on this 0 to tell a row that was just added from one it must note
    // in the deleted list.
    row->DocTransDocID = 0;
    if (!op->DateOperation.isNull() && !op->DateOperation.isEmpty()) row->DocTransDate = rt::CDate(op->DateOperation);
    row->CoefRefund = refund() ? -1 : 1;
    row->DebitCreditCoef = op->DebitCreditCoef;
    row->FinancialAffectation = FinancialAffectation;
    row->DocTransName = dlg.DocTransName;
    row->DocTransCurrencyID = op->CurrencyID;
    // A rate of 0 counts as 1, which also keeps the 1 / rate in appliedRate from dividing by zero.
    row->DocPayRate = dlg.Rate == 0 ? 1 : dlg.Rate;
    row->RateCoef = static_cast<std::int16_t>(eng.GetRateCurrencies(rows->CurrencyID, op->CurrencyID));
    // With DocPayRate 20 and a negative RateCoef this is 1 / 20 = 0.05, so 1000 in the operation's
    // currency count as 50 in the document's; with a RateCoef of 0 or 1 the factor is 20 itself.
    const double applied = appliedRate(row->RateCoef, row->DocPayRate);
    row->DocTransTotal = op->Amount;
    row->DocTransPaid = op->Amount;
    row->DocTransBalance = row->DocTransTotal - row->DocTransPaid;
    row->DocTransTotalFormated = format(row->DocTransTotal, op->CurrencyID);
    row->DocTransPaidFormated = format(row->DocTransPaid, op->CurrencyID);
    row->DocTransBalanceFormated = format(row->DocTransBalance, op->CurrencyID);
    // Computed before fixCurrencies, which may replace DocPayRate: for a document in the national
    // currency the stored rate becomes 1 while this amount keeps the real conversion. A payment of
    // 100 at an applied rate of 18 gives 1800 here, next to a DocPayRate of 1.
    row->DocPayAmount = documentCurrency != row->DocTransCurrencyID ? applied * row->DocTransPaid : row->DocTransPaid;
    row->DocPayAmountTransCurrency = rt::roundHalfAway(row->DocTransPaid, 2);
    row->AmountBaseCurrency = 0;
    fixCurrencies(*row, *op, documentCurrency, dlg.Rate, applied);
    takeTransfer(dlg, *op);
    // The method lists name the cheque "Cheque nominativo": it is known by its id as well.
    const int method = dlg.cboPaymentMethod->ListIndex();
    // ListIndex is negative with nothing selected, so it is tested before ItemData is asked. For
    // other methods the number box is ignored.
    if ((method >= 0 && dlg.cboPaymentMethod->ItemData(method) == 2) ||
        dlg.cboPaymentMethod->Text() == QStringLiteral("Cheque"))
        op->Check()->CheckNumber = dlg.txtChequeNumero->text().toStdString();
    // Set before refreshRows, so a failure while redrawing does not take an accepted payment out
    // again.
    kept = true;
    refreshRows(true);
    return dlg.ReopenForm;
}

// Works on the list's own row, not on a copy: after the refusals the dialog edits the operation,
// and the row's figures are recomputed from it after OK. Cancel leaves the row's own fields
// untouched.
void ucPayment::editPaymentOnce() {
    engine::Engine& eng = model::currentEngine();
    const auto& rows = PaymentTransactions();
    // The grid's row number serves as the index into the list, so the grid has to show the rows in
    // the list's order. Below 1 no payment is selected.
    if (jgdItems->Row() < 1) return;
    const auto row = rows->Item(rt::Variant(jgdItems->Row()));
    if (!row) return;
    if (FinancialAffectation == 0) {
        ui::showInfo(kNoAffectation, "Editar Pago");
        return;
    }
    if (row->DocumentTypeID == finance::paymentRow::kDocument) {
        ui::showInfo("No se puede editar el documento", "Documento");
        return;
    }
    const auto op = row->FinancialOperation();
    if (IsCheckStatusLocked(op->FinancialOperationID, 0)) return;
    // What a stamped payment CFDi covers stays as stamped: only its cancellation changes it.
    if (stampedRow(*row)) {
        ui::showInfo("Este movimiento está timbrado y no puede ser modificado", "Validación");
        return;
    }
    const std::int16_t type =
        PaymentTabRules::operationDocumentType(static_cast<std::int16_t>(windowNumber("DocumentTypeID")),
                                               static_cast<std::int16_t>(windowNumber("DocRecipient")));
    if (type == 0) {
        ui::showInfo(kNoRecipient, "Parámetros");
        return;
    }

    frmPaymentNew dlg(QWidget::window());
    dlg.CFDIAnexo20 = eng.GetDefaultValue("CFDIAnexo20");
    dlg.PaymentTransactions = rows;
    dlg.AllCheckNumbers = PaymentTransactionsDeleted()->AllCheckNumbers();
    dlg.FinancialOperation = op;
    // The dialog's highest cheque number leaves this operation out while it is open; the list
    // goes back to serving the document afterwards.
    const std::int32_t listOperation = rows->FinancialOperationID;
    // A destructor puts the id back, so OK, Cancel and an exception from the dialog are all
    // covered.
    struct Restore {
        clsPaymentTransactions& rows;
        std::int32_t id;
        ~Restore() { rows.FinancialOperationID = id; }
    } restore{*rows, listOperation};
    rows->FinancialOperationID = op->FinancialOperationID;
    if (op->FinancialOperationID == 0) op->FinancialOperationID = -1;
    dlg.DocCoef = FinancialAffectation;
    dlg.DocumentCurrencyID = windowNumber("CurrencyID");
    op->BusinessEntityID = windowNumber("BusinessEntityID");
    op->OwnedBusinessEntityID = eng.OwnedBusinessEntityID();
    op->ModuleID = moduleOfType(type);
    // fixCurrencies stores 1 as DocPayRate for a document in the national currency, and the rate
    // to show is then the operation's: DocPayRate 1 with op->Rate 18.5 opens the dialog at 18.5.
    // Any other DocPayRate is shown as it is.
    dlg.Rate = row->DocPayRate == 1 ? op->Rate : row->DocPayRate;
    dlg.DocRecipient = rows->DocRecipient;
    dlg.CoefRefund = refund() ? -1 : 1;
    dlg.init();
    dlg.setWindowTitle(QString::fromUtf8("Editando transacción"));
    if (!rt::CBool(frmValue("AllowEdit")))
        if (const auto& lock = ui::panelBindings().lockAll) lock(&dlg);
    for (int i = 0; i < dlg.cboPaymentMethod->ListCount(); ++i)
        if (dlg.cboPaymentMethod->ItemData(i) == op->PaymentMethodID) dlg.cboPaymentMethod->setListIndex(i);
    if (clsFinancialOperation::hasBankTransfer(op->PaymentMethodID)) {
        dlg.txtTransferenciaClaveRastreo->setText(QString::fromStdString(op->BankTransfer()->TrackingNumber));
        dlg.txtTransferenciaNoAutorizacion->setText(QString::fromStdString(op->BankTransfer()->AuthorizationNumber));
    }
    dlg.txtBeneficiario->setText(QString::fromStdString(op->RecipientName));
    dlg.txtRFC->setText(QString::fromStdString(op->RFC));
    dlg.txtReferencia->setText(QString::fromStdString(op->Reference));
    dlg.txtChequeNumero->setText(QString::fromStdString(op->Check()->CheckNumber));
    dlg.exec();
    if (dlg.Cancelled) return;

    const std::int32_t documentCurrency = windowNumber("CurrencyID");
    row->DocumentTypeID = finance::paymentRow::kOperation;
    op->DocumentTypeID = type;
    if (!op->DateOperation.isNull() && !op->DateOperation.isEmpty()) row->DocTransDate = rt::CDate(op->DateOperation);
    row->DocTransName = dlg.DocTransName;
    row->DocTransCurrencyID = op->CurrencyID;
    const double rate = dlg.Rate == 0 ? 1 : dlg.Rate;
    const std::int32_t direction = eng.GetRateCurrencies(op->CurrencyID, documentCurrency);
    // A direction of 0 is stored as 1. appliedRate treats both alike, since only a negative value
    // inverts the rate, so this affects just the stored RateCoef.
    row->RateCoef = static_cast<std::int16_t>(direction == 0 ? 1 : direction);
    const double applied = appliedRate(row->RateCoef, rate);
    row->DebitCreditCoef = op->DebitCreditCoef;
    row->DocTransTotal = dlg.CoefRefund * op->Amount;
    row->DocTransTotalFormated = format(op->Amount, op->CurrencyID);
    row->CoefRefund = refund() ? -1 : 1;
    // Taken before fixCurrencies, which can overwrite AmountRate with Amount or with Rate *
    // Amount; moving it below that call would change the amount booked on the document.
    row->DocPayAmount = op->AmountRate;
    row->DocTransPaid = op->CurrencyID == documentCurrency ? row->DocPayAmount : op->Amount;
    row->DocTransBalance = row->DocTransTotal - row->DocTransPaid;
    row->DocTransPaidFormated = format(row->DocTransPaid, op->CurrencyID);
    row->DocTransBalanceFormated = format(row->DocTransBalance, op->CurrencyID);
    row->DocPayAmountTransCurrency = op->Amount;
    row->AmountBaseCurrency = row->DocTransBalance / applied;
    fixCurrencies(*row, *op, documentCurrency, rate, applied);
    takeTransfer(dlg, *op);
    op->Check()->CheckNumber = dlg.txtChequeNumero->text().toStdString();
    refreshRows(true);
}

// After its refusals (document row, locked cheque, stamped CFDi) and the user's consent it changes
// lists only; the database is just read here.
void ucPayment::deletePaymentOnce() {
    const auto& rows = PaymentTransactions();
    if (jgdItems->Row() < 1) return;
    const auto row = rows->Item(rt::Variant(jgdItems->Row()));
    if (!row) return;
    if (row->DocumentTypeID == finance::paymentRow::kDocument) {
        ui::showInfo("No puede suprimir pagos por documento de la lista", "Documento");
        return;
    }
    const auto op = row->FinancialOperation();
    if (IsCheckStatusLocked(op->FinancialOperationID, 1)) return;
    if (engine::toNumber(engine::getValue(model::currentEngine().Dlookupvalue(
            "FinancialOperationID", "docDocumentCFD",
            "CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped) + " AND FinancialOperationID=?",
            {rt::Variant(op->FinancialOperationID)}))) > 0) {
        ui::showInfo("Este movimiento está timbrado y no puede ser suprimido", "Validación");
        return;
    }
    if (!ui::askYesNo("¿Está seguro de querer suprimir este pago?", {})) return;
    const std::string key = row->Key;
    // Rows added through NewPayment carry DocTransDocID 0 and simply leave the list. One with an
    // id above 0 is also entered in the deleted list with its operation, which keeps both ids
    // after the row itself is gone.
    if (row->DocTransDocID > 0) {
        std::string removedKey = key;
        const auto removed = PaymentTransactionsDeleted()->Add(removedKey);
        removed->Key = removedKey;
        removed->DocTransDocID = row->DocTransDocID;
        removed->setFinancialOperation(op);
    }
    // What was typed into the row goes with it: an open editor would otherwise be written into
    // the row that moves up into its place.
    jgdItems->CancelEdit();
    rows->Remove(rt::Variant(key));
    refreshRows(false);
}

// True when the operation's cheque is cashed, cancelled or deposited, and the user has then
// already been told, so callers just return. Action only chooses the wording: 0 for editing,
// anything else for deleting.
bool ucPayment::IsCheckStatusLocked(std::int32_t FinancialOperationID, int Action) {
    engine::Engine& eng = model::currentEngine();
    const std::int32_t check = engine::toId(engine::getValue(
        eng.DLookup("CheckID", "docCheck", "FinancialOperationID=?", {rt::Variant(FinancialOperationID)})));
    if (check <= 0) return false;
    // Returns the cheque's own id only if its status is one of these three; the lookups after it
    // merely supply the number and the status name for the message.
    const std::int32_t locked = engine::toId(
        engine::getValue(eng.DLookup("CheckID", "docCheck",
                                     "CheckID=? AND StatusID IN (" + engine::idText(engine::checkStatus::kCashed) +
                                         ", " + engine::idText(engine::checkStatus::kCancelled) + ", " +
                                         engine::idText(engine::checkStatus::kDeposited) + ")",
                                     {rt::Variant(check)})));
    if (locked <= 0) return false;
    const std::int32_t status =
        engine::toId(engine::getValue(eng.DLookup("StatusID", "docCheck", "CheckID=?", {rt::Variant(check)})));
    const std::string name = textOf(eng.DLookup("Value", "vwcboCheckStatus", "ID=?", {rt::Variant(status)}));
    const std::string number = textOf(eng.DLookup("CheckNumber", "docCheck", "CheckID=?", {rt::Variant(check)}));
    ui::showInfo(PaymentTabRules::lockedChequeMessage(Action == 0, number, name), "Documento");
    return true;
}

}  // namespace finance
