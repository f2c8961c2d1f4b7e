// The cash-flow projection: bank balances and pending instalments less what is paid, in the base
// currency, with a running balance per owned company, rebuilt for the current user only.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FinanceFixture.h"
#include "finance/CashFlowProjection.h"

namespace {

// Writes bank balances, documents and instalments, runs GenerateCashFlow, and compares the rows it
// leaves in docCashFlowTemp for user 7. Each projected amount is multiplied by its rate to give
// the base-currency amount, which feeds a running total that starts again for each owned company.
// A document has to be inserted before its instalments, which need its id, and all input has to be
// in place before the projection is generated.
class CashFlow : public FinanceDb {
protected:
    // The catalogue's own modules: invoices (21) bring money in, supplier invoices (32) take it out.
    static constexpr std::int32_t kInvoices = 21, kSupplierInvoices = 32;
    // The base SetUp comes first because the update needs its database. The rate 17 is what
    // currency 1 takes when a document has no rate of its own.
    void SetUp() override {
        FinanceDb::SetUp();
        exec("UPDATE engRefCurrency SET Rate = 17 WHERE CurrencyID = 1");
    }
    // The balance is not a column of the bank's row. It comes from one operation with coefficient
    // 1, so both rows are needed.
    void bank(const std::string& name, std::int32_t owned, std::int32_t currency, double balance) {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, CurrencyID) "
            "VALUES (?, 1, ?, ?)",
            {rt::Variant(name), L(owned), L(currency)});
        // Read before the next insert, which would replace the last id.
        const auto id = static_cast<std::int32_t>(db->lastInsertId());
        exec("INSERT INTO docFinancialOperation (FinancialEntityID, Amount, DebitCreditCoef) VALUES (?, ?, 1)",
             {L(id), rt::Variant(balance)});
    }
    // A commercialRate of 0 leaves the catalogue rate in force. In the first test, documents in
    // currency 1 project at 17 with 0, and at 20 with 20.
    std::int32_t doc(std::int32_t module, double total, double paid, std::int32_t currency = 3,
                     double commercialRate = 0, std::int32_t owned = 1) {
        exec(
            "INSERT INTO docDocument (DateDocument, ModuleID, OwnedBusinessEntityID, Total, TotalPaid, CurrencyID, "
            "CommercialRate) VALUES ('2024-03-01 00:00:00', ?, ?, ?, ?, ?, ?)",
            {L(module), L(owned), rt::Variant(total), rt::Variant(paid), L(currency), rt::Variant(commercialRate)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    void instalment(std::int32_t document, const std::string& date, double amount) {
        exec("INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, Total) VALUES (?, ?, ?, ?)",
             {L(document), rt::Variant(date + " 00:00:00"), rt::Variant(amount), rt::Variant(amount)});
    }
    // The condition is pasted into the SQL as text, and the default 1=1 keeps the AND valid. Bank
    // rows have neither document nor due date, so the IIf calls show them as 0 and '-'.
    std::string projection(const std::string& where = "1=1") {
        return rows(
            "SELECT TransactionOrderNumber, OwnedBusinessEntityID, DocumentType, IIf(DocumentID Is Null, 0, "
            "DocumentID), "
            "IIf(DueDatePayment Is Null, '-', DueDatePayment), Amount, Rate, DebitCreditCoef, AmountBaseCurrency, "
            "Total "
            "FROM docCashFlowTemp WHERE UserID = 7 AND " +
            where + " ORDER BY TransactionOrderNumber");
    }
};

TEST_F(CashFlow, ProjectionRowsRatesPaidAndRunningBalances) {
    workForCompany(*eng);
    bank("Pesos", 1, 3, 1000);
    bank("Dólares", 2, 1, 10);
    // The 150 paid is used up from the earliest instalment on: April's 100 is covered and shows 0,
    // May keeps 50, and June keeps its full 100.
    const std::int32_t thirds = doc(kInvoices, 300, 150);
    instalment(thirds, "2024-04-01", 100);
    instalment(thirds, "2024-05-01", 100);
    instalment(thirds, "2024-06-01", 100);
    // Of 300, 100 is paid, so 200 is left. The projected amount already carries the sign of its
    // coefficient, -200, and takes the balance from 1050 to 850.
    const std::int32_t supplier = doc(kSupplierInvoices, 300, 100);
    instalment(supplier, "2024-05-01", 300);
    const std::int32_t dollars = doc(kInvoices, 10, 0, 1, 0, 2);
    instalment(dollars, "2024-04-01", 10);
    // The agreed rate wins over the catalogue: 10 at 20 gives 200, where the invoice before it
    // gave 10 at 17, or 170. The second company's balance runs 170, 340, 540.
    const std::int32_t agreed = doc(kInvoices, 10, 0, 1, 20, 2);
    instalment(agreed, "2024-04-02", 10);

    finance::GenerateCashFlow();

    const std::string t = std::to_string(thirds), s = std::to_string(supplier), d = std::to_string(dollars),
                      a = std::to_string(agreed);
    // Rows go company by company, the bank balance first and then the instalments by due date. On
    // 1 May the customer's invoice comes before the supplier's. The order number runs on across
    // companies, but the running total restarts at row 6.
    EXPECT_EQ(projection(),
              "1/1/Saldo en Banco/0/-/1000/1/1/1000/1000 "
              "2/1/Facturas/" +
                  t +
                  "/2024-04-01 00:00:00/0/1/1/0/1000 "
                  "3/1/Facturas/" +
                  t +
                  "/2024-05-01 00:00:00/50/1/1/50/1050 "
                  "4/1/Facturas de proveedores/" +
                  s +
                  "/2024-05-01 00:00:00/-200/1/-1/-200/850 "
                  "5/1/Facturas/" +
                  t +
                  "/2024-06-01 00:00:00/100/1/1/100/950 "
                  "6/2/Saldo en Banco/0/-/10/17/1/170/170 "
                  "7/2/Facturas/" +
                  d +
                  "/2024-04-01 00:00:00/10/17/1/170/340 "
                  "8/2/Facturas/" +
                  a + "/2024-04-02 00:00:00/10/20/1/200/540");
    EXPECT_TRUE(messages.entries().empty());
}

// One unpaid instalment of 1,000 per document module of the catalogue that takes payments, after a
// bank balance of 3,000: what a customer owes comes in, what the store owes (a supplier invoice,
// a customer's credit note, a commission paid) goes out, and a supplier's credit note comes in.
TEST_F(CashFlow, EachCatalogueModuleMovesMoneyTheWayItsDocumentsDo) {
    struct Case {
        std::int32_t module;
        const char* row;  // amount, coefficient, running balance
    };
    const Case cases[] = {
        {21, "1000/1/4000"},    // Facturas
        {23, "-1000/-1/2000"},  // Notas de crédito
        {32, "-1000/-1/2000"},  // Facturas de proveedores
        {33, "1000/1/4000"},    // Notas de crédito de proveedores
        {44, "-1000/-1/2000"},  // Pago de comisiones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Removes the previous case's input, since its balances and instalments would add to this
        // case's totals. docCashFlowTemp needs no clearing, as GenerateCashFlow replaces the
        // user's rows.
        exec("DELETE FROM docDocumentPaymentAgenda");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docFinancialOperation");
        exec("DELETE FROM orgFinancialEntity");
        bank("Pesos", 1, 3, 3000);
        instalment(doc(c.module, 1000, 0), "2024-04-01", 1000);

        finance::GenerateCashFlow();

        // DocumentID > 0 drops the bank row, whose DocumentID is null, and leaves the single
        // instalment. For module 23 the balance is 3000 - 1000 = 2000.
        EXPECT_EQ(
            rows("SELECT Amount, DebitCreditCoef, Total FROM docCashFlowTemp WHERE UserID = 7 AND DocumentID > 0"),
            c.row);
    }
}

TEST_F(CashFlow, BaseCurrencyBankTakesRateOneWhateverTheCatalogueSays) {
    // With this rate the balance of 100 would be projected as 500. The base currency has to ignore
    // it and take 1.
    exec("UPDATE engRefCurrency SET Rate = 5 WHERE CurrencyID = 3");
    bank("Pesos", 1, 3, 100);
    finance::GenerateCashFlow();
    EXPECT_EQ(value("SELECT Rate FROM docCashFlowTemp WHERE UserID = 7"), "1");
}

TEST_F(CashFlow, EachUserRewritesOnlyItsOwnRows) {
    bank("Pesos", 1, 3, 100);
    // User 8's row has to stay and user 7's old row has to go. The row with user 0 goes as well,
    // as the expected text below shows.
    exec("INSERT INTO docCashFlowTemp (UserID, DocumentType) VALUES (8, 'otro'), (0, 'nadie'), (7, 'viejo')");

    finance::GenerateCashFlow();

    EXPECT_EQ(rows("SELECT UserID, DocumentType FROM docCashFlowTemp ORDER BY UserID"), "7/Saldo en Banco 8/otro");
}

TEST_F(CashFlow, AFailureKeepsThePreviousProjectionAndSaysSo) {
    bank("Pesos", 1, 3, 100);
    finance::GenerateCashFlow();
    // Without the view the second run fails, after the first has written one row. That row has to
    // be there afterwards, so clearing the old rows and writing the new ones must succeed or fail
    // together.
    exec("DROP VIEW vwQTVFinanceCashFlowDocumentAgenda");

    finance::GenerateCashFlow();

    EXPECT_EQ(count("SELECT COUNT(*) FROM docCashFlowTemp WHERE UserID = 7"), 1);
    // One message in all: the successful run was silent, and the failed one reported its error
    // instead of throwing it.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Generación de flujo");
}

}  // namespace
