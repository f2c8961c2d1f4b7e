// What a confirmed new transaction writes into its operation: the description and movement name
// by sign, recipient, document type and refund, the module, the cheque or the bank transfer, the
// payment-chain fields; and the operation saved afterwards.
#include <gtest/gtest.h>

#include <string>

#include "FinanceFixture.h"
#include "finance/FinancialOperationFill.h"
#include "finance/clsFinancialOperation.h"

using finance::clsFinancialOperation;
using finance::FinancialOperationFill;

namespace {

// Runs FinancialOperationFill against seeded names, module parameters and one bank account, and
// checks what apply writes into an operation and what it returns. SetUp leaves op and f filled for
// a same-currency movement of 500, so a test sets just the fields it is about and calls f.apply on
// a copy of op or on a new operation. f is not reset between the cases of a loop: what a case does
// not set carries over from the one before. The last test goes on to Save, which must follow
// apply, and reads the rows back.
class Fill : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Ferretería O''Hara')");
        exec("INSERT INTO orgContact (ContactID, FirstName, LastNameFather) VALUES (60, 'Ana', 'Ruiz')");
        // Rows are removed by Value, whatever module they belong to, so that after the inserts
        // each of these seven types belongs to one module. Each module number is its type plus
        // 100, so 131 in a result means that type 31 was looked up.
        exec(
            "DELETE FROM engModuleParameter WHERE ParameterKey = 'DocumentTypeID' AND Value IN "
            "('31', '32', '42', '51', '52', '26', '33')");
        for (auto [module, type] :
             {std::pair{131, 31}, {132, 32}, {142, 42}, {151, 51}, {152, 52}, {126, 26}, {133, 33}})
            exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'DocumentTypeID', ?)",
                 {rt::Variant(module), rt::Variant(std::to_string(type))});
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, FinancialEntityNumber, CurrencyID, BankCode, BankName) "
            "VALUES (10, 'Banco propio', 1, 0, '0011223344', 3, 12, 'BBVA')");
        op.BusinessEntityID = 50;
        op.ContactID = 60;
        // No DocumentTypeID row is seeded here for 999, so finding it afterwards shows that apply
        // left the module alone.
        op.ModuleID = 999;
        f.DocumentCurrencyID = 3;
        f.AccountCurrencyID = 3;
        f.AmountDocumentCurrency = 500;
        f.AmountAccountCurrency = 500;
        f.FinancialEntityID = 10;
        f.DateOperation = rt::Variant("2024-03-01 10:00:00");
        f.DateAffectation = rt::Variant::null();
        f.DocTitle = "Factura 12";
    }
    clsFinancialOperation op;
    FinancialOperationFill f;
};

TEST_F(Fill, DescriptionAndMovementNameBySignRecipientTypeAndRefund) {
    struct Case {
        std::int16_t coef, refund, recipient, type;
        const char* description;
        const char* transName;  // "" unchanged
        std::int32_t module;
    };
    // For recipient 1 a single negative, in the sign or in the refund, turns the Cobro into a
    // Devolución. Recipient 9 with type 26 goes by the sign alone, while recipient 10 with type 33
    // has a different text for each of the four combinations. Description and movement name are
    // separate columns because they can differ: recipient 10 with type 5 and sign -1 reads Pago
    // but is named Devolución. Recipient 6 gets no verb, no name and no module.
    const Case cases[] = {
        {1, 1, 1, 1, "Cobro de Ferretería O'Hara - Factura 12", "Cobro", 131},
        {1, -1, 1, 1, "Devolución a Ferretería O'Hara - Factura 12", "Devolución", 131},
        {-1, 1, 1, 1, "Devolución a Ferretería O'Hara - Factura 12", "Devolución", 131},
        {-1, 1, 2, 2, "Pago a Ferretería O'Hara - Factura 12", "Pago", 132},
        {1, 1, 2, 2, "Devolución de Ferretería O'Hara - Factura 12", "Devolución", 132},
        {-1, 1, 7, 40, "Pago a Ana Ruiz - Factura 12", "Pago", 142},
        {1, 1, 7, 40, "Devolución de Ana Ruiz - Factura 12", "Devolución", 142},
        {-1, 1, 9, 26, "Reembolso de préstamo a Ferretería O'Hara - Factura 12", "Reembolso de préstamo", 126},
        {1, -1, 9, 26, "Préstamo recibido de Ferretería O'Hara - Factura 12", "Préstamo recibido", 126},
        {1, 1, 9, 26, "Préstamo recibido de Ferretería O'Hara - Factura 12", "Préstamo recibido", 126},
        {-1, -1, 9, 26, "Reembolso de préstamo a Ferretería O'Hara - Factura 12", "Reembolso de préstamo", 126},
        {-1, 1, 9, 5, "Pago a Ferretería O'Hara - Factura 12", "Pago", 151},
        {1, 1, 9, 5, "Devolución de Ferretería O'Hara - Factura 12", "Devolución", 151},
        {-1, 1, 10, 33, "Préstamo otorgado a Ferretería O'Hara - Factura 12", "Préstamo otorgado", 133},
        {1, -1, 10, 33, "Reembolso de préstamo otorgado de Ferretería O'Hara - Factura 12", "Reembolso de préstamo",
         133},
        {1, 1, 10, 33, "Reembolso de préstamo a Ferretería O'Hara - Factura 12", "Reembolso de préstamo", 133},
        {-1, -1, 10, 33, "Préstamo recibido de Ferretería O'Hara - Factura 12", "Préstamo recibido", 133},
        {-1, 1, 10, 5, "Pago a Ferretería O'Hara - Factura 12", "Devolución", 152},
        {1, 1, 10, 5, "Devolución de Ferretería O'Hara - Factura 12", "Cobro", 152},
        {1, 1, 6, 5, "Ferretería O'Hara - Factura 12", "", 999},
        {-1, 1, 6, 5, "Ferretería O'Hara - Factura 12", "", 999},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps module 999 as the starting point; applying to op itself
        // would let an earlier case's module show up in the cases of recipient 6.
        clsFinancialOperation o = op;
        f.DebitCreditCoef = c.coef;
        f.CoefRefund = c.refund;
        f.DocRecipient = c.recipient;
        f.DocumentTypeID = c.type;
        const auto r = f.apply(o);
        const std::string label = std::to_string(c.coef) + "/" + std::to_string(c.refund) + "/" +
                                  std::to_string(c.recipient) + "/" + std::to_string(c.type);
        EXPECT_EQ(o.Description, c.description) << label;
        // transNameSet tells whether apply chose a name; when it is false, DocTransName is not
        // looked at and the empty text stands for unchanged.
        EXPECT_EQ(r.transNameSet ? r.DocTransName : std::string(), c.transName) << label;
        EXPECT_EQ(o.ModuleID, c.module) << label;
        // The amount on the account takes its sign from the coefficient alone: 1/-1 gives +500
        // although recipient 1 has it described as a Devolución.
        EXPECT_EQ(o.FinancialEntityAmount, c.coef * 500.0) << label;
    }
    // Without a title the separator goes too, so nothing follows the name. CoefRefund is still 1
    // from the last case, which the Cobro needs.
    f.DocTitle.clear();
    f.DocRecipient = 1;
    f.DebitCreditCoef = 1;
    f.apply(op);
    EXPECT_EQ(op.Description, "Cobro de Ferretería O'Hara");
}

TEST_F(Fill, TransferBankFieldsBySide) {
    f.PaymentMethodID = 3;
    f.CounterpartAccountID = 77;
    f.TrackingNumber = "RASTREO1";
    f.AuthorizationNumber = "AUT9";
    struct Case {
        std::int16_t recipient;
        const char* dest;    // code/name/number on the receiving side
        const char* origin;  // on the paying side
        std::int32_t counterpart;
        const char* tracking;
    };
    // Recipient 1 puts the own account on the receiving side and recipient 2 on the paying side;
    // the other side stays 0//, a zero code and two empty texts. Recipient 9 gets neither side,
    // nor the counterpart or the tracking number.
    const Case cases[] = {
        {1, "12/BBVA/0011223344", "0//", 77, "RASTREO1"},
        {2, "0//", "12/BBVA/0011223344", 77, "RASTREO1"},
        {9, "0//", "0//", 0, ""},
    };
    for (const Case& c : cases) {
        clsFinancialOperation o;
        f.DocRecipient = c.recipient;
        f.apply(o);
        const auto t = o.BankTransfer();
        EXPECT_EQ(std::to_string(t->BankCodeDest) + "/" + t->BankNameDest + "/" + t->AccountNumberDest, c.dest)
            << c.recipient;
        EXPECT_EQ(std::to_string(t->BankCodeOrigin) + "/" + t->BankNameOrigin + "/" + t->AccountNumberOrigin, c.origin)
            << c.recipient;
        EXPECT_EQ(t->FinancialEntityID, c.counterpart) << c.recipient;
        EXPECT_EQ(t->TrackingNumber, c.tracking) << c.recipient;
        EXPECT_EQ(t->CreatedBy, 7) << c.recipient;
    }
}

TEST_F(Fill, CardsAreTransfersOnlyWithCfdi33) {
    f.DocRecipient = 2;
    f.PaymentMethodID = 4;
    for (bool v33 : {false, true}) {
        clsFinancialOperation o;
        f.cfdi33 = v33;
        f.apply(o);
        // CreatedBy serves as the mark that apply filled the transfer: 0 means it was left as
        // created, 7 that payment method 4 was handled like a transfer.
        EXPECT_EQ(o.BankTransfer()->CreatedBy, v33 ? 7 : 0) << v33;
        EXPECT_EQ(o.BankTransfer()->BankNameOrigin, v33 ? "BBVA" : "") << v33;
    }
}

TEST_F(Fill, PaymentTypeCodeClearsOrCopiesTheReceiptFields) {
    f.DocRecipient = 1;
    f.Sello = "SELLO";
    f.NoCertificado = "0001";
    f.CadenaCDA = "||CDA||";
    struct Case {
        const char* typeText;
        const char* expected;  // TipoCadenaPago/sello/cert/cadena
    };
    const Case cases[] = {
        {"00 - Ninguno", "00///"},
        {"01 - SPEI", "01/SELLO/0001/||CDA||"},
        {"", "99/old/old/old"},  // no payment type: unchanged
    };
    for (const Case& c : cases) {
        clsFinancialOperation o;
        o.TipoCadenaPago = "99";
        // The old text tells clearing from leaving alone: code 00 empties the three fields
        // although f holds values for them, and a missing payment type leaves old in place.
        o.XMLCEPSello = o.XMLCEPNoCertificado = o.XMLCEPCadenaCDA = "old";
        f.PaymentTypeText = c.typeText;
        f.apply(o);
        EXPECT_EQ(o.TipoCadenaPago + "/" + o.XMLCEPSello + "/" + o.XMLCEPNoCertificado + "/" + o.XMLCEPCadenaCDA,
                  c.expected)
            << c.typeText;
    }
}

TEST_F(Fill, RateAndAmountsByCurrency) {
    struct Case {
        std::int32_t account;
        double operationRate;
        double amount, rate;
    };
    // Document in dollars (currency 1) for 100, 1,750 pesos on the account.
    const Case cases[] = {{3, 17.5, 1750, 17.5}, {3, 0, 1750, 1}, {3, 0.05, 1750, 20}, {1, 17.5, 100, 17.5}};
    for (const Case& c : cases) {
        clsFinancialOperation o;
        f.DocumentCurrencyID = 1;
        f.AccountCurrencyID = c.account;
        f.AmountDocumentCurrency = 100;
        f.AmountAccountCurrency = 1750;
        // 17.5 is kept as it is, 0 becomes 1 rather than being worked out from 1750 / 100, and
        // 0.05 is turned round to 1 / 0.05 = 20.
        f.OperationRate = c.operationRate;
        const auto r = f.apply(o);
        // On an account in the document's currency the amount is the document's 100, although
        // AmountAccountCurrency still says 1750; AmountRate is 100 in both situations.
        EXPECT_EQ(o.Amount, c.amount);
        EXPECT_EQ(o.AmountRate, 100);
        EXPECT_EQ(o.Rate, c.rate);
        EXPECT_EQ(r.Rate, c.rate);
        EXPECT_EQ(o.CurrencyID, c.account);
    }
}

TEST_F(Fill, SavedOperationHoldsItsChequeOrTransferAndChain) {
    f.DocRecipient = 2;
    f.DebitCreditCoef = -1;
    f.PaymentMethodID = 2;
    f.CheckNumber = "00042";
    f.Beneficiary = "Ferretería O'Hara";
    f.DateAffectation = rt::Variant("2024-03-02 00:00:00");
    clsFinancialOperation cheque = op;
    f.apply(cheque);
    cheque.Save();
    EXPECT_EQ(
        rows("SELECT CheckNumber, CheckTypeID, StatusID, LastStatusID, CheckRecipient, FinancialEntityID FROM docCheck "
             "WHERE FinancialOperationID = ?",
             {rt::Variant(cheque.FinancialOperationID)}),
        "00042/1/101/101/Ferretería O'Hara/10");

    // f keeps recipient 2 and sign -1 from the cheque, which is why the own account lands on the
    // paying side and the description says Pago.
    f.PaymentMethodID = 3;
    f.CounterpartAccountID = 77;
    f.TrackingNumber = "RASTREO1";
    f.PaymentTypeText = "01 - SPEI";
    f.Sello = "SELLO";
    clsFinancialOperation transfer = op;
    f.apply(transfer);
    transfer.Save();
    EXPECT_EQ(rows("SELECT BankNameOrigin, AccountNumberOrigin, FinancialEntityID, TrackingNumber FROM docBankTransfer "
                   "WHERE FinancialOperationID = ?",
                   {rt::Variant(transfer.FinancialOperationID)}),
              "BBVA/0011223344/77/RASTREO1");
    EXPECT_EQ(
        rows("SELECT TipoCadenaPago, XMLCEPSello FROM docDocumentCFD WHERE FinancialOperationID = ? AND DocumentID = 0",
             {rt::Variant(transfer.FinancialOperationID)}),
        "01/SELLO");
    // Amount is stored without the sign, 500, and FinancialEntityAmount with it, -500.
    EXPECT_EQ(rows("SELECT Description, Amount, FinancialEntityAmount, PaymentMethodID FROM docFinancialOperation "
                   "WHERE FinancialOperationID = ?",
                   {rt::Variant(transfer.FinancialOperationID)}),
              "Pago a Ferretería O'Hara - Factura 12/500/-500/3");
}

}  // namespace
