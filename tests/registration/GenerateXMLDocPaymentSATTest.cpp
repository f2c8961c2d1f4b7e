// Payment complements booked as supplier payments: account or cash box, cheque or transfer, one
// application per related invoice found, the operation's CFDi row and the register link.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RegisterFixture.h"
#include "model/clsDoctoRelacionado.h"
#include "model/clsDoctoRelacionados.h"
#include "model/clsDocument.h"
#include "platform/ui/MessageService.h"
#include "registration/GenerateXMLDocPaymentSAT.h"

namespace {

// Owner of both invoices and of the issuer RFC below. The company's own accounts are seeded under
// BusinessEntityID 1 instead, so the two sides of a payment never share an id.
constexpr std::int32_t kPayee = 50;

// Fixture with one supplier, two invoices of that supplier and one unlinked register row. It
// creates no company account: a test that wants the payment to find one calls cashBox() or inserts
// its own, and the cash-box question depends on that absence.
class PaymentDoc : public RegisterDb {
protected:
    void SetUp() override {
        RegisterDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, 'Proveedor Uno')",
             {rt::Variant(kPayee)});
        // complement() carries this same RFC as RFCEmisor. The test with XXX010101XXX shows that
        // without a match here nothing is booked.
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, 'PRO010101AAA')",
             {rt::Variant(kPayee)});
        // Each invoice gets the fiscal folio "INV-" plus its id, so a related document INV-600
        // leads to DocumentID 600. INV-999, used further down, matches neither.
        for (int id : {600, 601}) {
            exec("INSERT INTO docDocument (DocumentID, BusinessEntityID, Total) VALUES (?, ?, 1000)",
                 {rt::Variant(id), rt::Variant(kPayee)});
            exec("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (?, ?)",
                 {rt::Variant(id), rt::Variant("INV-" + std::to_string(id))});
        }
        // DocumentID 0 means not linked yet. A booked payment puts its operation id here, while a
        // refused one must leave the 0.
        exec("INSERT INTO docDocumentCFDiSAT (UUID, DocumentID) VALUES ('PAY-1', 0)");
    }

    // Builds a complement of 500 MXN with the payment form to test: the tests use 01, 02 for a
    // cheque and 03 for a transfer. The list of related documents starts empty, and a complement
    // passed on like that is refused, so call relate() first unless the refusal is the point.
    std::shared_ptr<model::clsDocument> complement(const std::string& form = "02") {
        auto d = std::make_shared<model::clsDocument>();
        d->UUID = "PAY-1";
        d->Version = "3.3";
        d->RFCEmisor = "PRO010101AAA";
        d->RazonSocialEmisor = "Proveedor Uno";
        d->FechaPago = "2021-06-01T12:30:00";
        d->FormaDePagoP = form;
        d->MonedaP = "MXN";
        d->TipoCambioP = "1";
        d->Monto = "500";
        d->NumOperacion = "123";
        d->noCertificadoSAT = "SATCERT";
        d->NoCertificadoEmisor = "ISSUERCERT";
        d->DoctoRelacionados = std::make_shared<model::clsDoctoRelacionados>();
        return d;
    }
    // Needs the list that complement() creates: with a null or differently typed DoctoRelacionados
    // the cast gives a null pointer and the Add call would crash. A paid value of 0 plays the part
    // of a missing amount.
    static void relate(model::clsDocument& d, const std::string& uuid, double paid) {
        auto list = std::dynamic_pointer_cast<model::clsDoctoRelacionados>(d.DoctoRelacionados);
        auto r = list->Add(uuid);
        r->IdDocumento = uuid;
        r->ImpPagado = paid;
        r->NumParcialidad = 1;
    }
    void cashBox() {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
            "FinancialEntityName) VALUES (70, 1, 3, 'Caja chica')");
    }
    std::string text(const std::string& sql, const engine::Params& p = {}) { return engine::textOf(scalar(sql, p)); }
    std::int32_t count(const std::string& sql, const engine::Params& p = {}) { return rt::CLng(scalar(sql, p)); }
    // Gives the applications as one text, for example "600:200.0;601:300.0". The inner query sorts
    // by DocumentPaymentID, so the text follows the order in which the payments were stored, and
    // the amounts show a decimal because they are reals.
    std::string payments() {
        return text(
            "SELECT group_concat(DocumentID || ':' || Amount, ';') FROM (SELECT * FROM docDocumentPayment "
            "ORDER BY DocumentPaymentID)");
    }

    // Declared before the scoped service, which refers to it. Members are destroyed in reverse
    // order, so the service goes first and never outlives its recorder.
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};

TEST_F(PaymentDoc, ChequeOnTheCashBoxWithOneApplicationMirroredAndLogged) {
    cashBox();
    auto d = complement("02");
    relate(*d, "INV-600", 500);
    const std::int32_t op = registration::GenerateXMLDocPaymentSAT(*d);
    ASSERT_GT(op, 0) << (messages.count() ? messages.entries().back().text : "");
    EXPECT_EQ(messages.count(), 0u);
    // In SQLite a NULL operand makes the whole || expression NULL, so this one comparison also
    // fails when any of the six columns was left unset. The operation holds 500 as Amount and -500
    // on the account's side, and the T of FechaPago has become a space.
    EXPECT_EQ(text("SELECT FinancialEntityID || '|' || Amount || '|' || FinancialEntityAmount || '|' || "
                   "PaymentMethodID || '|' || DateOperation || '|' || Description FROM docFinancialOperation"),
              "70|500.0|-500.0|2|2021-06-01 12:30:00|Pago Proveedor 'Proveedor Uno'");
    // The cheque number comes from NumOperacion of the complement.
    EXPECT_EQ(text("SELECT CheckNumber FROM docCheck WHERE FinancialOperationID=?", {rt::Variant(op)}), "123");
    EXPECT_EQ(payments(), "600:500.0");
    // The mirror row must agree with its payment in both ids; a copy under another document would
    // drop out of the join and give 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentEspejo e JOIN docDocumentPayment p ON "
                    "p.DocumentPaymentID=e.DocumentPaymentID AND p.DocumentID=e.DocumentID"),
              1);
    // The payment's CFDi row hangs on the operation, not on a document, which is why DocumentID is
    // 0 here.
    EXPECT_EQ(text("SELECT CFDINumSerieCertificadoSAT || '|' || FormaPago || '|' || DocumentID FROM docDocumentCFD "
                   "WHERE FinancialOperationID=?",
                   {rt::Variant(op)}),
              "SATCERT|02|0");
    // For a payment the register's DocumentID column holds the id of the financial operation.
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='PAY-1'"), op);

    // A second complement with the same UUID, built afresh, must return the operation already
    // booked and add no other.
    auto again = complement("02");
    relate(*again, "INV-600", 500);
    EXPECT_EQ(registration::GenerateXMLDocPaymentSAT(*again), op);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 1);
}

TEST_F(PaymentDoc, RelatedDocumentsAppliedOnlyWhenTheyCanBe) {
    // Monto is 500 in every case. A single related invoice with no amount takes the whole 500;
    // with two invoices the share of the one without an amount is unknown, so it is skipped and
    // reported, as is an invoice that isn't found. The other invoice is still applied.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> related;
        const char* applied;
        bool reported;
    } const cases[] = {
        {"two", {{"INV-600", 200}, {"INV-601", 300}}, "600:200.0;601:300.0", false},
        {"single without amount", {{"INV-600", 0}}, "600:500.0", false},
        {"one of two without amount", {{"INV-600", 0}, {"INV-601", 300}}, "601:300.0", true},
        {"unmatched invoice", {{"INV-999", 100}, {"INV-601", 300}}, "601:300.0", true},
    };
    cashBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use UUID PAY-1, and a booked one is returned rather than booked again.
        // Clearing payments, stamps and operations makes each case a new booking, and clearing the
        // log keeps its count comparable with the payments.
        exec("DELETE FROM docDocumentPayment");
        exec("DELETE FROM engTableLog");
        // The received payments' stamps go before their operations (a stamp is a supplier's by its operation).
        exec("DELETE FROM docDocumentCFD WHERE FinancialOperationID>0");
        exec("DELETE FROM docFinancialOperation");
        // The recorder is not emptied between cases, so the messages of one case are the
        // difference from this count.
        const std::size_t before = messages.count();
        auto d = complement("01");
        for (const auto& [uuid, paid] : c.related) relate(*d, uuid, paid);
        ASSERT_GT(registration::GenerateXMLDocPaymentSAT(*d), 0);
        EXPECT_EQ(payments(), c.applied);
        EXPECT_EQ(messages.count() - before, c.reported ? 1u : 0u);
        // Each stored application must have its own log entry, also when a related invoice was
        // skipped.
        EXPECT_EQ(count("SELECT COUNT(*) FROM engTableLog WHERE WhereText LIKE 'DocumentPaymentID=%'"),
                  count("SELECT COUNT(*) FROM docDocumentPayment"));
    }
}

// Account 80 with number 111 belongs to the company and 81 with number 222 to the supplier. The
// fixture's cash box is left out on purpose, so that a payer's account that isn't found leads to
// the question.
TEST_F(PaymentDoc, TransferAccountsAndTheCashBoxQuestion) {
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
        "FinancialEntityNumber) VALUES (80, 1, 1, '111')");
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
        "FinancialEntityNumber, FinancialEntityName, BankName) VALUES (81, ?, 1, '222', 'Cuenta nómina', 'Banco A')",
        {rt::Variant(kPayee)});
    // "new" and "box" stand for ids that are unknown until the case has run; the other texts are
    // literal ids. Declining the question still books the operation, with account 0 on both sides.
    // Accounts made by a case stay in the table for the cases after it.
    struct Case {
        const char* name;
        std::string ordenante, beneficiario;
        ui::MsgResult answer;  // to the cash-box question, when asked
        bool asked;
        const char* account;      // the operation's account
        const char* destination;  // the transfer's account
    } const cases[] = {
        {"existing accounts", "111", "222", ui::MsgResult::No, false, "80", "81"},
        {"new supplier account", "111", "333", ui::MsgResult::No, false, "80", "new"},
        {"no company account, declined", "999", "", ui::MsgResult::No, true, "0", "0"},
        {"no company account, created", "999", "", ui::MsgResult::Yes, true, "box", "box"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below read one row without a WHERE, so operations and transfers of the
        // previous case have to be gone.
        exec("DELETE FROM docDocumentCFD WHERE FinancialOperationID>0");
        exec("DELETE FROM docFinancialOperation");
        exec("DELETE FROM docBankTransfer");
        const std::size_t before = messages.count();
        // An answer queued without a question would stay in the queue and could serve a later
        // case.
        if (c.asked) messages.queueAnswer(c.answer);
        auto d = complement("03");
        d->CtaOrdenante = c.ordenante;
        d->CtaBeneficiario = c.beneficiario;
        relate(*d, "INV-600", 500);
        ASSERT_GT(registration::GenerateXMLDocPaymentSAT(*d), 0);
        EXPECT_EQ(messages.count() - before, c.asked ? 1u : 0u);
        const std::string box =
            text("SELECT FinancialEntityID FROM orgFinancialEntity WHERE FinancialEntityName='CAJA'");
        const std::string fresh =
            text("SELECT FinancialEntityID FROM orgFinancialEntity WHERE FinancialEntityName='Cuenta Proveedor'");
        // Turns the placeholders into the ids just read. It must come after the call, because the
        // accounts named CAJA and Cuenta Proveedor may be created by it.
        auto expected = [&](const std::string& v) { return v == "box" ? box : v == "new" ? fresh : v; };
        EXPECT_EQ(text("SELECT FinancialEntityID FROM docFinancialOperation"), expected(c.account));
        EXPECT_EQ(text("SELECT FinancialEntityID FROM docBankTransfer"), expected(c.destination));
    }
    // An account the supplier already had keeps its name and bank.
    EXPECT_EQ(text("SELECT FinancialEntityName || '|' || BankName FROM orgFinancialEntity WHERE FinancialEntityID=81"),
              "Cuenta nómina|Banco A");
}

// The defaults are written back into the caller's document as well as into the operation, so code
// that reads the document afterwards sees MXN and 1 rather than empty texts.
TEST_F(PaymentDoc, MissingCurrencyAndRateDefaultAndTheDefaultIsStored) {
    cashBox();
    auto d = complement("01");
    d->MonedaP.clear();
    d->TipoCambioP.clear();
    relate(*d, "INV-600", 500);
    ASSERT_GT(registration::GenerateXMLDocPaymentSAT(*d), 0);
    EXPECT_EQ(d->MonedaP, "MXN");
    EXPECT_EQ(d->TipoCambioP, "1");
    // The inner join gives no row when CurrencyID points to no currency, so this also proves that
    // MXN was resolved. AmountRate is 500 / 1 = 500.
    EXPECT_EQ(text("SELECT f.Rate || '|' || f.AmountRate || '|' || c.IntlSymbol FROM docFinancialOperation f "
                   "JOIN engRefCurrency c ON c.CurrencyID=f.CurrencyID"),
              "1.0|500.0|MXN");
}

// Two refusals, each with one message: an issuer whose RFC no business entity has, and a known
// issuer whose complement relates to no document. Neither may leave an operation or touch the
// register row.
TEST_F(PaymentDoc, UnknownIssuerOrNoRelatedDocumentStopsBeforeWriting) {
    cashBox();
    auto unknown = complement("01");
    unknown->RFCEmisor = "XXX010101XXX";
    relate(*unknown, "INV-600", 500);
    EXPECT_EQ(registration::GenerateXMLDocPaymentSAT(*unknown), 0);
    auto none = complement("01");
    EXPECT_EQ(registration::GenerateXMLDocPaymentSAT(*none), 0);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.entries()[0].title, "Generar Documento");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 0);
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE UUID='PAY-1'"), 0);
}

TEST_F(PaymentDoc, AFailureAfterTheOperationLeavesNothing) {
    cashBox();
    // RAISE(ABORT) undoes just the failing INSERT. The operation, the cheque and the payment
    // stored before it vanish only if the whole booking is one transaction that gets rolled back,
    // which is what the three counts verify.
    exec("CREATE TRIGGER failMirror BEFORE INSERT ON docDocumentPaymentEspejo BEGIN SELECT RAISE(ABORT, 'no'); END");
    auto d = complement("02");
    relate(*d, "INV-600", 500);
    EXPECT_EQ(registration::GenerateXMLDocPaymentSAT(*d), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docCheck"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 0);
}

}  // namespace
