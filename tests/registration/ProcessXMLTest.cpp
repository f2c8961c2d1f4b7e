// Payment receipts booked as collections: the receiving account found, created or declined, the
// customer, method, currency and rate, the duplicate check (reference and account number empty
// or Null alike), the transfer row, one payment per known invoice, unknown invoices told, and a
// failure leaving nothing booked and the file in place.
#include <gtest/gtest.h>

#include <string>

#include "ReceiptFixture.h"
#include "registration/ProcessXML.h"
#include "registration/clsXMLCobros.h"

namespace {

using registration::ReceiptBooking;

// Runs a receipt through the whole booking: the XML is written to the receipts folder, loaded into
// a list, handed to ProcessXML, and the resulting rows are read back as text. A receipt that is
// booked, or was booked before, ends in the processed folder, while one that fails stays waiting.
// Several tests book more than one receipt in the same database, so the order of the calls and the
// amounts used matter.
class BookReceipt : public ReceiptDb {
protected:
    // Writes the receipt, loads it and books it.
    ReceiptBooking book(const std::string& name, const std::string& xml) {
        putReceipt(name, xml);
        return loadAndBook(name);
    }
    // Works on a file that is already in the folder. The retry tests call it directly, so that
    // what gets booked is the file the failure left behind and not a fresh copy.
    ReceiptBooking loadAndBook(const std::string& name) {
        // The list is new at each call, so nothing loaded by an earlier attempt can hide what is
        // now in the file or the database.
        registration::clsXMLCobros list;
        EXPECT_TRUE(list.Add(name)->LoadXML());
        return registration::ProcessXML(list, name);
    }
    // The columns of the last collection, as one text.
    std::string lastCollection() {
        // In SQLite, joining a Null to a text gives Null, so the columns that may be Null are
        // wrapped to show the word instead. Numbers are turned into text by the database here,
        // which is why 300 reads "300.0". The newest operation is sorted first.
        return text(
            "SELECT ModuleID || '|' || DocRecipientID || '|' || DocumentTypeID || '|' || OwnedBusinessEntityID || '|' "
            "|| BusinessEntityID || '|' || DateOperation || '|' || FinancialEntityID || '|' || DebitCreditCoef || '|' "
            "|| Amount || '|' || CurrencyID || '|' || FinancialEntityAmount || '|' || Rate || '|' || AmountRate || "
            "'|' || IFNULL(PaymentMethodID, 'Null') || '|' || Description || '|' || IFNULL(Reference, 'Null') || '|' "
            "|| IFNULL(DocumentNumber, 'Null') || '|' || RFC || '|' || RecipientName || '|' || CreatedBy FROM "
            "docFinancialOperation ORDER BY FinancialOperationID DESC");
    }
    // Gives one group per payment, ended by a semicolon, in the order the rows were written. The
    // values are turned into text outside SQL, so 100 reads "100" here and not "100.0", and dates
    // lose their time.
    std::string payments() {
        std::string out;
        auto rs = db->GetRecordset(
            "SELECT DocumentID, FinancialOperationID, DateOperation, Amount, Rate, AmountPaidCurrency, "
            "IFNULL(PartialityNumber, 'Null') FROM docDocumentPayment ORDER BY DocumentPaymentID");
        for (; !rs->eof(); rs->MoveNext()) {
            for (int i = 0; i < rs->fieldCount(); ++i) out += (i ? "," : "") + engine::textOf(rs->value(i));
            out += ";";
        }
        // The recordset is given back only after its last row has been read.
        db->Dispose(rs);
        return out;
    }
};

TEST_F(BookReceipt, BooksACollectionOnTheNamedBankAccount) {
    // Two concepts share the total of 300. The second is written by hand, without a partiality
    // number, to show that a missing one is stored as Null and not as 0 or 1.
    EXPECT_EQ(book("a.xml", receipt(header("300", R"(codigoRastreo="TRK-1")"), bbva(),
                                    paying(uuid(600), "100") + R"(<Concepto UUID=")" + uuid(601) +
                                        R"(" MontoAplicado="200" TipoDeCambio="1"/>)")),
              ReceiptBooking::Booked);
    EXPECT_EQ(messages.count(), 0u) << (messages.count() ? messages.last().text : "");
    // Among the values are module 248, account 20, currency 3 at rate 1 and payment method 3.
    // Reference REF-1 and number 77 come from the receipt's header.
    EXPECT_EQ(lastCollection(),
              "248|1|31|1|50|2021-06-01 12:30:00|20|1|300.0|3|300.0|1.0|300.0|3|Cobro de 'Mi Empresa'|REF-1|77|"
              "CLI010101AAA|"
              "Mi Empresa|7");
    EXPECT_EQ(text("SELECT TotalLetter FROM docFinancialOperation"), eng->GetTotalLetter(300, 3));
    // The payments do not carry the collection's date of 2021-06-01: invoice 600 gets 2021-05-03
    // here and in the other tests, and 601 gets 2021-05-10.
    EXPECT_EQ(payments(), "600,1,2021-05-03,100,1,100,1;601,1,2021-05-10,200,1,200,Null;");
    EXPECT_EQ(text("SELECT TrackingNumber FROM docBankTransfer WHERE FinancialOperationID=1"), "TRK-1");
    // The account named in the receipt was already there, so none was added.
    EXPECT_EQ(count("orgFinancialEntity"), 1);
    EXPECT_FALSE(waiting("a.xml"));
    EXPECT_TRUE(processed("a.xml"));
    // Nothing but the collection, its transfer and its payments.
    EXPECT_EQ(count("docDocumentPaymentEspejo"), 0);
    EXPECT_EQ(count("engTableLog"), 0);
    EXPECT_EQ(count("docDocumentCFD"), 3);
}

TEST_F(BookReceipt, TheReceivingAccountIsFoundCreatedOrLeftOut) {
    // A cash box of the company (type 3), which has to receive a collection whose receipt names no
    // bank.
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
        "FinancialEntityName, CurrencyID) VALUES (30, 1, 3, 'Caja chica', 3)");
    const std::string noBank = R"(rfc="AAA010101AAA" nombre="Mi Empresa")";
    struct Case {
        const char* name;
        std::string receiver;
        bool deleteCashBoxes;
        bool asked;
        ui::MsgResult answer;
        // Empty when no question is expected, and also in the case answered No, where the question
        // is asked but its text is not compared.
        const char* question;
        const char* account;  // the new account's columns, "" when none is made
        std::int32_t booked;  // FinancialEntityID of the collection; -1: the new account's
    };
    // The order of the cases matters. The third must find the account the second created, and the
    // last works only once the cash boxes are marked as deleted, so that none is left to receive
    // the money.
    const Case cases[] = {
        {"the company's cash box", noBank, false, false, ui::MsgResult::No, "", "", 30},
        {"a new bank account on Yes",
         R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="Banco Azul" cuenta="777" CLABE="00277")", false, true,
         ui::MsgResult::Yes,
         "No se encuentra la cuenta bancaria dónde se depositó este cobro:\r\nBanco: Banco Azul\r\nCuenta: 777\r\n"
         "CLABE: 00277\r\n\r\n¿Desea crearla?",
         "1|1|3|777|Banco Azul 777|0|Banco Azul|00277|7", -1},
        {"the same account found again",
         R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="Banco Azul" cuenta="777" CLABE="00277")", false, false,
         ui::MsgResult::No, "", "", -2},
        {"no account on No", R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="Banco Verde" cuenta="1")", false, true,
         ui::MsgResult::No, "", "", 0},
        {"a new cash box on Yes", noBank, true, true, ui::MsgResult::Yes,
         "No hay cuenta bancaria dónde depositar el monto especificado. \r\n\r\n¿Desea crear una caja?",
         "1|3|3|Null|CAJA|0|Null|Null|7", -1},
    };
    int n = 0;
    // Remembers the account created last, which the cases with booked -2 must be given again.
    std::int32_t made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Setting DeletedOn leaves the rows in the table, so the search for a cash box has to skip
        // rows with a deletion date.
        if (c.deleteCashBoxes)
            exec("UPDATE orgFinancialEntity SET DeletedOn='2021-01-01' WHERE FinancialEntityTypeID=3");
        // The highest id is taken before and after the booking: a larger one afterwards means that
        // an account was created.
        const std::int32_t before = rt::CLng(scalar("SELECT MAX(FinancialEntityID) FROM orgFinancialEntity"));
        if (c.asked) messages.queueAnswer(c.answer);
        // Totals run from 100 to 104. Being different, they keep a receipt from being taken for
        // one already booked, and they let the collection be found by its amount at the end of the
        // loop.
        const std::string total = std::to_string(100 + n++);
        ASSERT_EQ(book("c.xml", receipt(header(total), c.receiver, paying(uuid(600), total))), ReceiptBooking::Booked);
        ASSERT_EQ(messages.count(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(messages.last().title, "Cuenta bancaria no encontrada");
            if (*c.question) {
                EXPECT_EQ(messages.last().text, c.question);
            }
        }
        const std::int32_t after = rt::CLng(scalar("SELECT MAX(FinancialEntityID) FROM orgFinancialEntity"));
        if (*c.account) {
            ASSERT_GT(after, before);
            made = after;
            // For the bank this gives owner 1, type 1, currency 3, number 777, the name made of
            // bank and number, code 0, the bank, its CLABE and user 7. The cash box has type 3,
            // the name CAJA and Null for number, bank and CLABE.
            EXPECT_EQ(text("SELECT BusinessEntityID || '|' || FinancialEntityTypeID || '|' || CurrencyID || '|' || "
                           "IFNULL(FinancialEntityNumber, 'Null') || '|' || FinancialEntityName || '|' || BankCode || "
                           "'|' || IFNULL(BankName, 'Null') || '|' || IFNULL(CLABE, 'Null') || '|' || CreatedBy FROM "
                           "orgFinancialEntity WHERE FinancialEntityID=?",
                           {rt::Variant(after)}),
                      c.account);
        } else {
            EXPECT_EQ(after, before);
        }
        // Turns the marks into ids: -1 is the account just created, -2 the one remembered in made,
        // and any other value is the id itself. After a No the collection is still booked, with
        // account 0.
        EXPECT_EQ(rt::CLng(scalar("SELECT FinancialEntityID FROM docFinancialOperation WHERE Amount=?",
                                  {rt::Variant(rt::CDbl(rt::Variant(total)))})),
                  c.booked == -1   ? after
                  : c.booked == -2 ? made
                                   : c.booked);
    }
}

// A bank named without account number: the account made for it (number Null) is found again.
TEST_F(BookReceipt, AnAccountWithoutNumberIsAskedForOnce) {
    // There is no account number, so Null is stored for it. In SQL a plain comparison with Null
    // matches nothing, and a search that did not allow for that would ask again at each receipt.
    const std::string receiver = R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="Banamex")";
    messages.queueAnswer(ui::MsgResult::Yes);
    ASSERT_EQ(book("a.xml", receipt(header("10"), receiver, paying(uuid(600), "10"))), ReceiptBooking::Booked);
    ASSERT_EQ(messages.count(), 1u);
    ASSERT_EQ(book("b.xml", receipt(header("20"), receiver, paying(uuid(601), "20"))), ReceiptBooking::Booked);
    // Only one answer was queued and the count stays at one, so the second receipt found the
    // account without a question. The two accounts counted next are the fixture's and the new one.
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(count("orgFinancialEntity"), 2);
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(DISTINCT FinancialEntityID) FROM docFinancialOperation")), 1);
}

// A receipt booked again (the file put back) is not written twice, with or without reference;
// its file is moved all the same.
TEST_F(BookReceipt, AReceiptAlreadyBookedIsNotBookedTwice) {
    // The tables are emptied at each pass, so the counts below start from zero both with and
    // without a reference.
    for (const bool withReference : {true, false}) {
        SCOPED_TRACE(withReference ? "with reference" : "without reference");
        exec("DELETE FROM docFinancialOperation");
        exec("DELETE FROM docDocumentPayment");
        std::string head = header("250.004");
        // Cuts the whole attribute, which is 18 characters long, so the reference is missing and
        // not merely empty.
        if (!withReference) head.replace(head.find(R"(referencia="REF-1")"), 18, "");
        ASSERT_EQ(book("d.xml", receipt(head, bbva(), paying(uuid(600), "250"))), ReceiptBooking::Booked);
        // The same receipt again, its total written to another thousandth of a cent.
        head.replace(head.find("250.004"), 7, "250.001");
        // Amounts are compared to the cent: 250.004 and 250.001 both come to 250.00, so this
        // counts as the same receipt.
        EXPECT_EQ(book("d.xml", receipt(head, bbva(), paying(uuid(600), "250"))), ReceiptBooking::AlreadyBooked);
        EXPECT_EQ(count("docFinancialOperation"), 1);
        EXPECT_EQ(count("docDocumentPayment"), 1);
        // The processed folder already holds a d.xml from the first booking; the second one must
        // still leave the waiting folder.
        EXPECT_FALSE(waiting("d.xml"));
        EXPECT_TRUE(processed("d.xml"));
        // Another amount is another collection.
        head.replace(head.find("250.001"), 7, "250.010");
        // 250.010 comes to 250.01, one cent more, and is therefore a new collection. It also shows
        // that a receipt without concepts is booked.
        EXPECT_EQ(book("d.xml", receipt(head, bbva(), "")), ReceiptBooking::Booked);
        EXPECT_EQ(count("docFinancialOperation"), 2);
    }
}

TEST_F(BookReceipt, ATransferKeepsItsTrackingCodeOrNull) {
    struct Case {
        const char* name;
        std::string more;
        const char* transfer;  // "" when no transfer row is expected
    };
    // The transfer row depends on the payment method and not on the code: a transfer without a
    // code still gets its row, with Null, while cash with a code gets none.
    const Case cases[] = {
        {"method 3 with tracking code", R"(codigoRastreo="BN-9")", "BN-9"},
        {"method 3 without tracking code", "", "Null"},
        {"cash", R"(codigoRastreo="X")", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Totals of 10, 11 and 12 keep the three receipts from being taken for one another.
        std::string head = header(std::to_string(10 + n++), c.more);
        // The length counts bytes: the method's name has 35 characters, but the accented letter
        // takes two bytes in UTF-8, which makes 36.
        if (!*c.transfer) head.replace(head.find("Transferencia electrónica de fondos"), 36, "Efectivo");
        ASSERT_EQ(book("t.xml", receipt(head, bbva(), paying(uuid(600), "1"))), ReceiptBooking::Booked);
        const std::string operation = text("SELECT MAX(FinancialOperationID) FROM docFinancialOperation");
        // The expected text ends in the user who booked, as in "BN-9|7"; for cash there is no row,
        // so the text is empty.
        EXPECT_EQ(text("SELECT IFNULL(TrackingNumber, 'Null') || '|' || CreatedBy FROM docBankTransfer WHERE "
                       "FinancialOperationID=?",
                       {rt::Variant(operation)}),
                  *c.transfer ? std::string(c.transfer) + "|7" : "");
        EXPECT_EQ(text("SELECT PaymentMethodID FROM docFinancialOperation WHERE FinancialOperationID=?",
                       {rt::Variant(operation)}),
                  *c.transfer ? "3" : "1");
    }
}

TEST_F(BookReceipt, ThreeConceptsGiveThreePaymentsAndThreePaidStatuses) {
    // The concepts add up to exactly the total, 1000 + 100 + 400 = 1500. They are listed out of
    // invoice order so that the payments can be seen to follow the receipt.
    ASSERT_EQ(book("t.xml", receipt(header("1500"), bbva(),
                                    paying(uuid(602), "1000", "1", "2") + paying(uuid(600), "100", "2", "3") +
                                        paying(uuid(601), "400"))),
              ReceiptBooking::Booked);
    // The amount is multiplied by the concept's own rate: 100 at rate 2 gives 200 for invoice 600,
    // while the others stay as they are at rate 1.
    EXPECT_EQ(payments(),
              "602,1,2021-05-17,1000,1,1000,2;600,1,2021-05-03,100,2,200,3;"
              "601,1,2021-05-10,400,1,400,1;");
    // The invoices are reduced by the amount applied, not by the converted one: 600 has 100 paid
    // and 900 left, although its payment reads 200 after the rate. Invoice 602 is settled in full
    // and gets status 1; the other two keep a balance and get status 2.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(DocumentID || ':' || TotalPaid || ':' || Balance || ':' || StatusPaidID, ';') "
                   "FROM (SELECT * FROM docDocument ORDER BY DocumentID)"),
              "600:100.0:900.0:2;601:400.0:600.0:2;602:1000.0:0.0:1");
    // The rate 2 of a concept does not reach the collection, which keeps the rate of the receipt's
    // currency.
    EXPECT_EQ(text("SELECT Rate FROM docFinancialOperation"), "1");
}

// A receipt brings positive money, and its concepts apply positive amounts within it, alone and
// together: otherwise nothing of the file is booked (no account asked for either) and it waits.
TEST_F(BookReceipt, AReceiptApplyingMoneyItDoesNotBringIsNotBooked) {
    const std::string concept600 = "F9 UUID " + uuid(600);
    struct Case {
        const char* name;
        std::string total;
        std::string concepts;
        std::string refusal;  // after "El cobro r.xml no se registró: "; "" when booked
    };
    // The total is judged before the concepts, so the negative total is the one reported although
    // its concept is larger too. Each concept is then held against the total alone, and at last
    // their sum: 300 + 300 = 600 is refused at 500, while 300 + 200 = 500 just fits.
    const Case cases[] = {
        {"a negative total", "-500", paying(uuid(600), "100"), "su total (-500.00) no es un monto positivo."},
        {"a total of nothing", "0", "", "su total (0.00) no es un monto positivo."},
        {"a concept beyond the total", "500", paying(uuid(600), "99999"),
         "el concepto " + concept600 + " aplica 99,999.00, más que el total del cobro (500.00)."},
        {"a negative concept", "500", paying(uuid(600), "-100"),
         "el concepto " + concept600 + " aplica -100.00, que no es un monto positivo."},
        {"a concept of nothing", "500", paying(uuid(600), "0"),
         "el concepto " + concept600 + " aplica 0.00, que no es un monto positivo."},
        {"concepts beyond the total together", "500", paying(uuid(600), "300") + paying(uuid(601), "300"),
         "sus conceptos aplican 600.00, más que el total del cobro (500.00)."},
        {"concepts within the total", "500", paying(uuid(600), "300") + paying(uuid(601), "200"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // The count is taken before the call, so a refused receipt can be shown to add no
        // operation whatever the earlier cases did.
        const std::string operations = text("SELECT COUNT(*) FROM docFinancialOperation");
        const ReceiptBooking booked = book("r.xml", receipt(header(c.total), bbva(), c.concepts));
        if (c.refusal.empty()) {
            EXPECT_EQ(booked, ReceiptBooking::Booked);
            // Checks that each amount went to its own invoice; the count after it shows that there
            // are no further payments.
            EXPECT_EQ(text("SELECT COUNT(*) FROM docDocumentPayment WHERE (DocumentID = 600 AND Amount = 300) OR "
                           "(DocumentID = 601 AND Amount = 200)"),
                      "2");
            EXPECT_EQ(count("docDocumentPayment"), 2);
            // The checks below are for refused receipts only. The accepted case comes last, since
            // they expect no payment in the table at all.
            continue;
        }
        EXPECT_EQ(booked, ReceiptBooking::Failed);
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().title, "ProcessXML");
        EXPECT_EQ(messages.last().text, "El cobro r.xml no se registró: " + c.refusal);
        EXPECT_EQ(text("SELECT COUNT(*) FROM docFinancialOperation"), operations);
        EXPECT_EQ(count("docDocumentPayment"), 0);
        EXPECT_EQ(text("SELECT COUNT(*) FROM docDocument WHERE TotalPaid <> 0"), "0");
        EXPECT_TRUE(waiting("r.xml"));
    }
}

TEST_F(BookReceipt, ConceptsOfUnknownInvoicesAreSkippedAndTold) {
    // The second UUID belongs to no invoice. That does not stop the booking: the known invoice
    // gets its 100, and the other concept is named in a message.
    ASSERT_EQ(book("u.xml", receipt(header("300"), bbva(), paying(uuid(600), "100") + paying("FFFFFFFF-9999", "200"))),
              ReceiptBooking::Booked);
    EXPECT_EQ(payments(), "600,1,2021-05-03,100,1,100,1;");
    EXPECT_EQ(count("docDocumentPayment"), 1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "ProcessXML");
    EXPECT_EQ(messages.last().text,
              "El cobro u.xml no se aplicó a estos conceptos, cuya factura no se encontró:\r\nF9 UUID FFFFFFFF-9999");
    EXPECT_TRUE(processed("u.xml"));
}

// A receipt in dollars is booked at the engine's rate of the dollar, in national money.
TEST_F(BookReceipt, AForeignReceiptTakesTheRateOfItsCurrency) {
    std::string head = header("100");
    // Only the currency code in the header changes; both codes have three letters.
    head.replace(head.find("MXN"), 3, "USD");
    ASSERT_EQ(book("usd.xml", receipt(head, bbva(), paying(uuid(600), "100", "17"))), ReceiptBooking::Booked);
    // The amount stays at 100 dollars and is converted with the engine's rate: 100 × 17 = 1700.
    // The account's amount remains 100.
    EXPECT_EQ(text("SELECT CurrencyID || '|' || Amount || '|' || Rate || '|' || AmountRate || '|' || "
                   "FinancialEntityAmount FROM docFinancialOperation"),
              "1|100.0|17.0|1700.0|100.0");
    // The concept brings its own rate of 17, so its payment also comes to 1700.
    EXPECT_EQ(payments(), "600,1,2021-05-03,100,17,1700,1;");
}

// A failure at the second payment leaves nothing booked and the file waiting; once the cause is
// gone the whole receipt is booked.
TEST_F(BookReceipt, AFailureLeavesNothingBookedAndARetryBooksItAll) {
    // The first payment finds the table empty and goes in; the second finds one row and is
    // aborted. The failure therefore comes when the collection and a payment have already been
    // written.
    exec(
        "CREATE TRIGGER failSecond BEFORE INSERT ON docDocumentPayment WHEN (SELECT COUNT(*) FROM "
        "docDocumentPayment) >= 1 BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    // This account is not known, so the booking also creates one after the Yes. That gives the
    // failure one more row to take back.
    const std::string other = R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="Banamex" cuenta="1")";
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_EQ(book("f.xml", receipt(header("300"), other, paying(uuid(600), "100") + paying(uuid(601), "200"))),
              ReceiptBooking::Failed);
    // The first message is the question about the account, the second the failure, which must
    // carry the database's own text.
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.last().title, "ProcessXML");
    EXPECT_NE(messages.last().text.find("disco lleno"), std::string::npos) << messages.last().text;
    // Everything must be undone together: the collection, its transfer, the first payment, the new
    // account and the sum paid on invoice 600. A row left behind could make the retry take the
    // receipt for one already booked.
    EXPECT_EQ(count("docFinancialOperation"), 0);
    EXPECT_EQ(count("docBankTransfer"), 0);
    EXPECT_EQ(count("docDocumentPayment"), 0);
    EXPECT_EQ(count("orgFinancialEntity"), 1);
    EXPECT_EQ(text("SELECT TotalPaid FROM docDocument WHERE DocumentID=600"), "0");
    EXPECT_TRUE(waiting("f.xml"));

    exec("DROP TRIGGER failSecond");
    // The account was undone with the rest, so the question comes again and needs another answer.
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_EQ(loadAndBook("f.xml"), ReceiptBooking::Booked);
    EXPECT_EQ(count("docDocumentPayment"), 2);
    // Each amount is counted once, with nothing left over from the failed attempt; the third
    // invoice was not in the receipt.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(TotalPaid, ';') FROM docDocument"), "100.0;200.0;0.0");
    EXPECT_TRUE(processed("f.xml"));
}

// A file that cannot be moved after the booking is told as a failure; the retry finds the
// booking and only moves the file.
TEST_F(BookReceipt, AFileThatCannotBeMovedIsToldAndMovedByTheRetry) {
    // A plain file now has the name of the processed folder, so the receipt cannot be moved into
    // it.
    putReceipt("Procesado", "un archivo, no una carpeta");
    EXPECT_EQ(book("m.xml", receipt(header("90"), bbva(), paying(uuid(600), "90"))), ReceiptBooking::Failed);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "ProcessXML");
    // The result says failed, yet the collection is there: the file is moved after the booking is
    // complete, and a failed move does not undo it.
    EXPECT_EQ(count("docFinancialOperation"), 1);
    EXPECT_TRUE(waiting("m.xml"));

    std::filesystem::remove(receipts + "Procesado");
    // With the name free again, the duplicate check recognises the booking, so the retry adds no
    // rows and only the move is left to do.
    EXPECT_EQ(loadAndBook("m.xml"), ReceiptBooking::AlreadyBooked);
    EXPECT_EQ(count("docFinancialOperation"), 1);
    EXPECT_EQ(count("docDocumentPayment"), 1);
    EXPECT_TRUE(processed("m.xml"));
}

// Texts from the file reach the database as values: an apostrophe in the folio, reference, bank
// or RFC neither breaks a query nor changes it.
TEST_F(BookReceipt, TextsFromTheFileAreValuesNotSql) {
    // If these texts were pasted into the query, the added conditions would be true for any
    // account and the search would find the fixture's. The Yes queued below is for the question
    // that comes because it finds none.
    const std::string receiver =
        R"(rfc="AAA010101AAA" nombre="Mi Empresa" banco="O'Brien' OR ''='" cuenta="1' OR '1'='1")";
    std::string head = header("10", R"(codigoRastreo="x'1")");
    // The number in the header is replaced by a text that would end the quoted value and comment
    // out the rest of a pasted query.
    head.replace(head.find(R"(Folio="77")"), 10, R"(Folio="7' OR 1=1 --")");
    head.replace(head.find(R"(referencia="REF-1")"), 18, R"(referencia="a' OR ''='")");
    messages.queueAnswer(ui::MsgResult::Yes);
    // The UUID gets the same treatment: pasted into a query it would match every invoice, whereas
    // as a value it matches none and no payment is written.
    ASSERT_EQ(book("q.xml", receipt(head, receiver, paying(uuid(600) + "' OR ''='", "10"))), ReceiptBooking::Booked);
    EXPECT_EQ(text("SELECT DocumentNumber || '|' || Reference FROM docFinancialOperation"), "7' OR 1=1 --|a' OR ''='");
    EXPECT_EQ(text("SELECT FinancialEntityNumber FROM orgFinancialEntity WHERE FinancialEntityID=(SELECT "
                   "FinancialEntityID FROM docFinancialOperation)"),
              "1' OR '1'='1");
    EXPECT_EQ(count("docDocumentPayment"), 0);  // that folio is no invoice's
    // The duplicate check has to find the same odd texts again, so they must be stored and
    // compared exactly as they came.
    EXPECT_EQ(book("q.xml", receipt(head, receiver, "")), ReceiptBooking::AlreadyBooked);
}

}  // namespace
