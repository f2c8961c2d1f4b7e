/*
 * Copies the dialog's values into the operation in an order that matters: the account currency is
 * set before the amount is chosen, and the amount and account before the values taken from them.
 * The payment method then decides whether a cheque or a bank transfer is filled as well; other
 * methods touch neither. The description depends on sign, recipient and document type, and its
 * transaction name goes back in the result together with the normalised rate.
 */
#include "finance/FinancialOperationFill.h"

#include "finance/PaymentFormRules.h"
#include "finance/clsFinancialOperation.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

// Null and empty are caught before CStr, so a lookup without a value gives "" as text.
std::string fillTextOf(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v); }

// An employee is named through the operation's ContactID, anyone else through its
// BusinessEntityID, so the one that applies must be set on the operation before apply runs.
std::string partyName(const clsFinancialOperation& op, std::int16_t docRecipient) {
    engine::Engine& eng = model::currentEngine();
    if (docRecipient == model::Recipient::Employee)
        return fillTextOf(eng.DLookup("ContactName", "vwQTVContactList", "ContactID=?", {rt::Variant(op.ContactID)}));
    return fillTextOf(
        eng.DLookup("OfficialName", "orgBusinessEntity", "BusinessEntityID=?", {rt::Variant(op.BusinessEntityID)}));
}

}  // namespace

FinancialOperationFill::Result FinancialOperationFill::apply(clsFinancialOperation& op) const {
    engine::Engine& eng = model::currentEngine();
    Result result;
    op.DocumentTypeID = DocumentTypeID;
    op.DocRecipientID = DocRecipient;
    op.CurrencyID = AccountCurrencyID;
    op.AmountRate = AmountDocumentCurrency;
    // Amount is in the account's currency. When the document uses the same currency the document
    // amount is taken directly and AmountAccountCurrency is ignored.
    op.Amount = DocumentCurrencyID == op.CurrencyID ? AmountDocumentCurrency : AmountAccountCurrency;
    op.Rate = PaymentFormRules::normalRate(OperationRate);
    result.Rate = op.Rate;
    op.Reference = Reference;
    op.Comments = Comments;
    // Only an operation without an id gets creation data; an existing one keeps its author and
    // date.
    if (op.FinancialOperationID == 0) {
        op.CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
        op.CreatedBy = eng.UserID();
    }
    op.DateAffectation = DateAffectation;
    op.DateOperation = DateOperation;
    op.DebitCreditCoef = DebitCreditCoef;

    // The refund coefficient flips the sign used to choose the description: -1 with a refund of -1
    // gives 1. The account amount below uses DebitCreditCoef alone.
    const int sign = DebitCreditCoef * CoefRefund;
    if (const auto d = PaymentFormRules::description(sign, DocRecipient, DocumentTypeID, CoefRefund)) {
        op.Description = std::string(d->prefix) + partyName(op, DocRecipient);
        result.DocTransName = d->transName;
        result.transNameSet = true;
    } else {
        // With no description rule the party's name stands alone, and transNameSet stays false so
        // the caller can tell.
        op.Description = partyName(op, DocRecipient);
    }
    if (!DocTitle.empty()) op.Description += " - " + DocTitle;

    op.FinancialEntityID = FinancialEntityID;
    op.PartialityNumber = PartialityNumber;
    op.PartialityTotal = PartialityTotal;
    op.PaymentMethodID = PaymentMethodID;
    op.CurrencyID = AccountCurrencyID;
    // Amount is stored as given and the direction goes here: 250 with a coefficient of -1 becomes
    // -250.
    op.FinancialEntityAmount = DebitCreditCoef * op.Amount;

    // A type of 0 means no module applies, and ModuleID keeps its value.
    if (const std::int32_t type = PaymentFormRules::moduleDocumentType(DocRecipient, DocumentTypeID))
        op.ModuleID = engine::toId(
            eng.Dlookupvalue("ModuleID", "vwQTVDocumentMainParameters", "DocumentTypeID=?", {rt::Variant(type)}));
    op.RFC = RFC;
    op.RecipientName = Beneficiary;

    if (PaymentMethodID == 2) {
        const auto check = op.Check();
        check->CheckNumber = CheckNumber;
        check->CheckRecipient = Beneficiary;
        // Other recipients match neither branch, so the cheque keeps the type and last status it
        // had.
        if (DocRecipient == model::Recipient::Customer) {
            check->CheckTypeID = 2;
            check->LastStatusID = engine::checkStatus::kReceived;
        } else if (DocRecipient == model::Recipient::Supplier) {
            check->CheckTypeID = 1;
            check->LastStatusID = engine::checkStatus::kIssued;
        }
        check->BankCode = 0;
        check->AccountNumber.clear();
        // A missing date leaves the cheque's authorisation date as it was.
        if (!DateAffectation.isNull() && !DateAffectation.isEmpty()) check->DateAutorizedTransaction = DateAffectation;
        check->FinancialEntityID = op.FinancialEntityID;
        // StatusID is set only on a cheque without an id, so filling an existing one again does
        // not reset it. It follows the type chosen above.
        if (check->CheckID < 1) {
            check->CreatedBy = eng.UserID();
            check->CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
            check->StatusID = check->CheckTypeID == 1 ? engine::checkStatus::kIssued : engine::checkStatus::kReceived;
        }
    } else if (PaymentMethodID == 3 || (cfdi33 && PaymentFormRules::isCard(PaymentMethodID))) {
        // Cards share the transfer record with method 3, but only when cfdi33 is set.
        const auto transfer = op.BankTransfer();
        if (DocRecipient == model::Recipient::Customer || DocRecipient == model::Recipient::Supplier ||
            DocRecipient == model::Recipient::Employee) {
            engine::DataLayer& db = model::dataLayer();
            auto rs = db.GetRecordset("SELECT * FROM orgFinancialEntity WHERE FinancialEntityID=?",
                                      {rt::Variant(op.FinancialEntityID)});
            if (!rs->eof()) {
                const std::int32_t code = engine::toId(rs->value("BankCode"));
                const std::string name = fillTextOf(rs->value("BankName"));
                const std::string number = fillTextOf(rs->value("FinancialEntityNumber"));
                // The operation's account is the destination for a customer and the origin for a
                // supplier or employee. Blank bank details do not overwrite what the transfer
                // already holds.
                const bool customer = DocRecipient == model::Recipient::Customer;
                if (code > 0) (customer ? transfer->BankCodeDest : transfer->BankCodeOrigin) = code;
                if (!name.empty()) (customer ? transfer->BankNameDest : transfer->BankNameOrigin) = name;
                if (!number.empty()) (customer ? transfer->AccountNumberDest : transfer->AccountNumberOrigin) = number;
            }
            db.Dispose(rs);
            // With no counterpart selected the transfer keeps its own account.
            if (CounterpartAccountID > 0) transfer->FinancialEntityID = CounterpartAccountID;
            transfer->TrackingNumber = TrackingNumber;
            transfer->AuthorizationNumber = AuthorizationNumber;
        }
        if (transfer->TransferID < 1) {
            transfer->CreatedBy = eng.UserID();
            transfer->CreatedOn = rt::Variant(rt::isoDateTime(rt::Now()));
        }
    }

    // "01 - SPEI" gives "01", which is not zero, so the seal, chain and certificate are kept; a
    // code of "00" clears all three. A text under two characters leaves these fields unchanged.
    if (PaymentTypeText.size() >= 2) {
        op.TipoCadenaPago = PaymentTypeText.substr(0, 2);
        if (engine::toNumber(rt::Variant(op.TipoCadenaPago)) == 0) {
            op.XMLCEPSello.clear();
            op.XMLCEPCadenaCDA.clear();
            op.XMLCEPNoCertificado.clear();
        } else {
            op.XMLCEPSello = Sello;
            op.XMLCEPCadenaCDA = CadenaCDA;
            op.XMLCEPNoCertificado = NoCertificado;
        }
    }
    return result;
}

}  // namespace finance
